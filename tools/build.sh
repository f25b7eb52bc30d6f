#!/usr/bin/env bash
# Configures (once) and builds one of the build trees:
#   release  optimised, the programs and the stand-ins they run with
#   bench    the benchmarks, in the release tree
#   test     AddressSanitizer + UndefinedBehaviorSanitizer, with the tests
#   tsan     ThreadSanitizer, with the tests of threaded code only
# The two test trees compile with clang, which builds them in half the time
# GCC takes with the sanitizers; the release tree with GCC, as the system ships.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tree=${1:?usage: tools/build.sh release|bench|test|tsan}
target=()
case "$tree" in
    release) options=(-DCMAKE_BUILD_TYPE=Release -DKOV_TESTS=OFF -DKOV_SANITIZE=OFF) ;;
    bench) options=(-DCMAKE_BUILD_TYPE=Release -DKOV_TESTS=OFF -DKOV_SANITIZE=OFF) tree=release target=(--target benchmarks) ;;
    test) options=(-DCMAKE_BUILD_TYPE=Debug -DKOV_TESTS=ON -DKOV_SANITIZE=ON) ;;
    tsan) options=(-DCMAKE_BUILD_TYPE=Debug -DKOV_TESTS=ON -DKOV_TSAN=ON) target=(--target threaded_tests) ;;
    *) echo "unknown build tree '$tree' (release, bench, test or tsan)" >&2; exit 2 ;;
esac

dir=build/$tree
compiler=()
case "$tree" in
    test|tsan) compiler=(CC=clang CXX=clang++) ;;
esac
if [[ ! -f "$dir/build.ninja" ]]; then
    env "${compiler[@]}" cmake -S . -B "$dir" -G Ninja "${options[@]}"
fi
cmake --build "$dir" "${target[@]}"
