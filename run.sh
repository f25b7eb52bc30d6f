#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree and runs the program on
# its built-in defaults.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
tools/build.sh release

program=build/release/src/app/KOV_Live
if [[ ! -x "$program" ]]; then
    echo "Everything is built; there is no program KOV_Live to run."
    exit 0
fi
exec "$program" "$@"
