#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --asan, build-fuzz/
# with --fuzz: clang, the libFuzzer harnesses, no tests).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/build"
opts=()
case "${1:-}" in
  --asan)
    dir="$here/build-asan"
    opts=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF)
    ;;
  --fuzz)
    command -v clang++ >/dev/null || { echo "--fuzz needs clang++ (deps/debian-packages.txt)" >&2; exit 1; }
    dir="$here/build-fuzz"
    opts=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON
          -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF)
    ;;
esac
cmake -S "$here" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
