#!/usr/bin/env bash
# Measures KOV_Live from its start to its first chart drawn, with a warm
# cache: the program of the release tree, logged in to the simulator against
# the market-data stand-in, on Qt's off-screen platform, in a folder of its
# own. A first run fills the cache; the next runs are measured.
#   tools/bench-startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-5}

tools/build.sh release >/dev/null
program=build/release/src/app/KOV_Live
home=$(mktemp -d)
source tools/market-data-session.sh
start_market_data build/release/tools/market-data-stand-in/kov-market-data demo:demo
trap 'kill "$market_data_pid" 2>/dev/null; wait "$market_data_pid" 2>/dev/null || true; rm -rf "$home"' EXIT

run_once() {
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        KOV_MACHINE_REGISTRY="$home/machine" QT_QPA_PLATFORM=offscreen \
        "$program" KOV_FX.exe --simulator=demo:demo "--data-service=127.0.0.1:$market_data_port" \
        --chart=EURUSD --accept-licence --exit-after-first-chart 2>/dev/null |
        sed -n 's/^first chart drawn after \([0-9]*\) ms$/\1/p'
}

run_once >/dev/null  # fills the cache
total=0
for i in $(seq 1 "$runs"); do
    ms=$(run_once)
    [[ -n "$ms" ]] || { echo "run $i drew no chart" >&2; exit 1; }
    echo "run $i: $ms ms"
    total=$((total + ms))
done
echo "start to first chart drawn, warm cache: $((total / runs)) ms (mean of $runs runs)"
