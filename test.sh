#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer trees and runs every test:
# all of them under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# tests of threaded code again under ThreadSanitizer.
# Extra arguments go to both ctest runs (for example: ./test.sh -R Archive).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
tools/install-deps.sh tools/debian-packages-tests.txt
tools/build.sh test
tools/build.sh tsan
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$(nproc)" "$@"
ctest --test-dir build/tsan --output-on-failure --no-tests=ignore -j "$(nproc)" "$@"
