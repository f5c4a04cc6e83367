#!/usr/bin/env bash
# Fails when an include points up the order of the libraries
#   platform < archive < engine < controls < documents < games < launcher
# or from one game into another beyond the units the games share: the frame,
# end-of-game dialog and records in hidden_words, the board in figure_count.
# Every folder's include path is the project root, so the compiler cannot
# tell; this script can. tools/, fuzz/, bench/ and tests/ stand outside.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform archive engine controls documents games launcher)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
shared_game_units=(
  hidden_words/uGameFrame hidden_words/uEndGame hidden_words/uRecords hidden_words/uGameProgram
  figure_count/uBoardFrame figure_count/uGamePole figure_count/uListRect
)

bad=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
  to=${target%%/*}
  [[ -n "${rank[$to]:-}" ]] || continue
  if ((rank[$to] > rank[$from])); then
    echo "$file:$line: $from includes $target, from a library above it" >&2
    bad=1
  elif [[ $from == games && $to == games ]]; then
    from_game=$(cut -d/ -f2 <<<"$file")
    to_game=$(cut -d/ -f2 <<<"$target")
    unit=$(sed -E 's#^games/([^/]+/[^./]+).*#\1#' <<<"$target")
    if [[ $from_game != "$to_game" && ! " ${shared_game_units[*]} " =~ " $unit " ]]; then
      echo "$file:$line: $from_game includes $target, another game's own unit" >&2
      bad=1
    fi
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${layers[@]}" \
           --include='*.h' --include='*.cpp')
if ((bad)); then
  echo "Include order broken: see the lines above." >&2
  exit 1
fi
echo "Include order: every include points down the library order."
