#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in the tree build/fuzz and fuzzes one
# of them for a while, starting from its seeds in fuzz/corpus/TARGET.
#   tools/fuzz.sh TARGET [seconds]     targets: see fuzz_targets in fuzz/CMakeLists.txt
# New inputs that libFuzzer finds go to build/fuzz/corpus/TARGET, so the seeds
# stay hand-made; a crash leaves its input in build/fuzz/crashes/TARGET.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

target=${1:?usage: tools/fuzz.sh TARGET [seconds]}
seconds=${2:-60}
if [[ ! -d "fuzz/corpus/$target" ]]; then
    echo "unknown fuzz target '$target' (no fuzz/corpus/$target)" >&2
    exit 2
fi

tools/install-deps.sh tools/debian-packages-tests.txt
dir=build/fuzz
if [[ ! -f "$dir/build.ninja" ]]; then
    # fuzzer-no-link instruments the libraries too, so libFuzzer sees their coverage.
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOV_FUZZ=ON -DKOV_TESTS=OFF -DKOV_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build "$dir" --target "fuzz_$target"

mkdir -p "$dir/corpus/$target" "$dir/crashes/$target"
exec "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$dir/crashes/$target/" \
    "$dir/corpus/$target" "fuzz/corpus/$target"
