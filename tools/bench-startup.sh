#!/usr/bin/env bash
# Measures KOV_Live from its start to its first chart drawn, with a warm
# cache: the program of the release tree (build it first with
# tools/build.sh release; this script only measures), logged in to the
# simulator against the market-data stand-in, on Qt's off-screen platform, in
# a folder of its own. A first run fills the cache; the next runs are
# measured. A run that has not ended after KOV_BENCH_TIMEOUT seconds (60 by
# default) is stopped and the measurement fails.
#   tools/bench-startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-5}
limit=${KOV_BENCH_TIMEOUT:-60}
goal_ms=700

program=build/release/bin/KOV_Live
stand_in=build/release/tools/market-data-stand-in/kov-market-data
for needed in "$program" "$stand_in"; do
    if [[ ! -x $needed ]]; then
        echo "$needed is missing: build the release tree first (tools/build.sh release)" >&2
        exit 1
    fi
done
home=$(mktemp -d)
source tools/stand-ins.sh
start_market_data "$stand_in" demo:demo
trap 'stop_stand_ins; rm -rf "$home"' EXIT

# Prints the milliseconds the program reports; nothing when it drew no chart
# or was stopped.
run_once() {
    local output status=0
    output=$(XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        KOV_MACHINE_REGISTRY="$home/machine" QT_QPA_PLATFORM=offscreen \
        timeout --kill-after=5 "$limit" \
        "$program" KOV_FX.exe --simulator=demo --simulator-password-fd=3 "--data-service=127.0.0.1:$market_data_port" \
        --chart=EURUSD --accept-licence --exit-after-first-chart 2>/dev/null 3<<<demo) || status=$?
    if [[ $status -eq 124 || $status -eq 137 ]]; then
        echo "the program did not end within $limit s and was stopped" >&2
        return 0
    fi
    sed -n 's/^first chart drawn after \([0-9]*\) ms$/\1/p' <<<"$output"
}

run_once >/dev/null  # fills the cache
total=0
for i in $(seq 1 "$runs"); do
    ms=$(run_once)
    [[ -n "$ms" ]] || { echo "run $i drew no chart" >&2; exit 1; }
    echo "run $i: $ms ms"
    total=$((total + ms))
done
echo "start to first chart drawn, warm cache: $((total / runs)) ms (mean of $runs runs; goal < $goal_ms ms)"
