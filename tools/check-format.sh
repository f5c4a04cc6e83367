#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes
# of it with the root .clang-format. Fix with: tools/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (deps/debian-packages.txt)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Formatting differs: run tools/check-format.sh --fix" >&2
  exit 1
fi
echo "Formatting: every file as clang-format makes it."
