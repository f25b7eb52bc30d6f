#!/usr/bin/env bash
# Configures (once) and builds one of the two build trees:
#   release  optimised, for running the program and the benchmarks
#   test     AddressSanitizer + UndefinedBehaviorSanitizer, with the tests
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tree=${1:?usage: tools/build.sh release|test}
case "$tree" in
    release) options=(-DCMAKE_BUILD_TYPE=Release -DKOV_TESTS=OFF -DKOV_SANITIZE=OFF) ;;
    test) options=(-DCMAKE_BUILD_TYPE=Debug -DKOV_TESTS=ON -DKOV_SANITIZE=ON) ;;
    *) echo "unknown build tree '$tree' (release or test)" >&2; exit 2 ;;
esac

dir=build/$tree
if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S . -B "$dir" -G Ninja "${options[@]}"
fi
cmake --build "$dir"
