#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer tree and runs every test.
# Extra arguments go to ctest (for example: ./test.sh -R Archive).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
tools/build.sh test
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$(nproc)" "$@"
