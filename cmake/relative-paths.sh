#!/usr/bin/env bash
# relative-paths.sh SOURCE_DIR COMPILER ARG...: runs the compiler with every
# argument under SOURCE_DIR (the source file, include folders, the output)
# written relative to the folder it runs in. The compiler keeps the source
# file's name as given in what it emits where no prefix map reaches (the
# sanitizers' module and check locations), and there a path of the clone
# would make two clones build different programs.
set -euo pipefail
src="${1%/}"
shift
args=()
for arg in "$@"; do
  for flag in "" -I -isystem -iquote; do
    if [[ "$arg" == "$flag$src"/* || "$arg" == "$flag$src" ]]; then
      arg="$flag$(realpath -m --relative-to=. "${arg#"$flag"}")"
      break
    fi
  done
  args+=("$arg")
done
exec "${args[@]}"
