#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree and runs the program on
# its built-in defaults: the market-data service stand-in on a free loopback
# port, the futures edition logged in to its simulated futures broker, the
# forex edition to its simulated forex runtime (the stocks edition, or
# --simulator, log in to the simulator) and one daily chart. Without a display the
# program runs on a virtual one, saves a picture of its main window, prints
# the picture's path and ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

edition=futures
symbol=
simulator=no
screenshot=build/run/kov-live.png
account=demo:demo
usage() {
    cat <<USAGE
usage: ./run.sh [--edition=futures|forex|stocks] [--simulator] [--symbol=SYMBOL] [--screenshot=PATH] [-- PROGRAM SWITCHES...]

  --edition=E        the edition to start (default: futures)
  --simulator        the futures or forex edition logs in to the simulator, not to its broker
  --symbol=SYMBOL    the symbol of the daily chart it opens (default: the front
                     E-mini contract with the futures broker, EUR/USD with the
                     forex broker, else EURUSD)
  --screenshot=PATH  where the picture goes when there is no display (default: build/run/kov-live.png)
  --help             this text
Switches after "--" go to KOV_Live as they are (see: build/release/src/app/KOV_Live --help).
USAGE
}
extra=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --edition=*) edition=${1#*=} ;;
        --symbol=*) symbol=${1#*=} ;;
        --simulator) simulator=yes ;;
        --screenshot=*) screenshot=${1#*=} ;;
        --help | -h) usage; exit 0 ;;
        --) shift; extra=("$@"); break ;;
        *) echo "run.sh: unknown switch $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
case "$edition" in
    futures) edition_argument=KOV_FUT.exe ;;
    forex) edition_argument=KOV_FX.exe ;;
    stocks) edition_argument=KOV_STK.exe ;;
    *) echo "run.sh: the edition is futures, forex or stocks" >&2; exit 2 ;;
esac

tools/install-deps.sh
tools/build.sh release

program=build/release/src/app/KOV_Live
source tools/market-data-session.sh
start_market_data build/release/tools/market-data-stand-in/kov-market-data "$account"
echo "market-data stand-in on 127.0.0.1:$market_data_port"

# The quarterly E-mini contract trading now: the first of March, June,
# September and December whose third Friday (its expiry) is still ahead.
front_emini() {
    local today year month weekday third letters=([3]=H [6]=M [9]=U [12]=Z)
    today=$(date +%Y%m%d)
    for year in $(date +%Y) $(($(date +%Y) + 1)); do
        for month in 3 6 9 12; do
            weekday=$(date -d "$year-$month-01" +%u)
            third=$((1 + (12 - weekday) % 7 + 14))
            if [[ $(printf '%04d%02d%02d' "$year" "$month" "$third") -ge $today ]]; then
                echo "ES${letters[$month]}${year: -1}"
                return
            fi
        done
    done
}
if [[ $edition == futures && $simulator == no ]]; then
    login=("--futures-broker=demo:demo" "--simulator=$account")
    symbol=${symbol:-$(front_emini)}
elif [[ $edition == forex && $simulator == no ]]; then
    login=("--forex-broker=demo:demo" "--simulator=$account")
    symbol=${symbol:-EUR/USD}
    # The forex runtime registers itself in the machine registry, which
    # only root may write in its usual place: this run keeps its own.
    export KOV_MACHINE_REGISTRY=${KOV_MACHINE_REGISTRY:-$PWD/build/run/machine-registry}
    mkdir -p "$KOV_MACHINE_REGISTRY"
else
    login=("--simulator=$account")
    symbol=${symbol:-EURUSD}
fi
arguments=("$edition_argument" "${login[@]}" "--data-service=127.0.0.1:$market_data_port"
           "--chart=$symbol" "${extra[@]}")
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    "$program" "${arguments[@]}"
else
    mkdir -p "$(dirname "$screenshot")"
    screenshot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
    xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "${arguments[@]}" --accept-licence \
        "--screenshot=$screenshot" --exit-after-first-chart >/dev/null
    echo "screenshot of the main window: $screenshot"
fi
