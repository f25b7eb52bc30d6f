#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree and runs the program on
# its built-in defaults: the market-data service stand-in on a free loopback
# port, the futures edition logged in to its simulated futures broker, the
# forex edition to its simulated forex runtime, the stocks edition to the
# stock broker's stand-in servers through the broker's library (--simulator
# logs any edition in to the simulator instead) and one daily chart. Without
# a display the program runs on a virtual one, saves a picture of its main
# window, prints the picture's path and ends.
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
  --simulator        the edition logs in to the simulator, not to its broker
  --symbol=SYMBOL    the symbol of the daily chart it opens (default: the front
                     E-mini contract with the futures broker, EUR/USD with the
                     forex broker, IBM with the stock broker, else EURUSD)
  --screenshot=PATH  where the picture goes when there is no display (default: build/run/kov-live.png)
  --help             this text
Switches after "--" go to KOV_Live as they are (see: build/release/bin/KOV_Live --help).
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

program=build/release/bin/KOV_Live
source tools/stand-ins.sh
start_market_data build/release/tools/market-data-stand-in/kov-market-data "$account"
echo "market-data stand-in on 127.0.0.1:$market_data_port, futures data host $futures_data_url"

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
    login=("--futures-broker=demo" "--futures-broker-password-fd=3")
    symbol=${symbol:-$(front_emini)}
elif [[ $edition == forex && $simulator == no ]]; then
    login=("--forex-broker=demo" "--forex-broker-password-fd=3")
    symbol=${symbol:-EUR/USD}
    # The forex runtime registers itself in the machine registry, which
    # only root may write in its usual place: this run keeps its own.
    export KOV_MACHINE_REGISTRY=${KOV_MACHINE_REGISTRY:-$PWD/build/run/machine-registry}
    mkdir -p "$KOV_MACHINE_REGISTRY"
elif [[ $edition == stocks && $simulator == no ]]; then
    # The broker's stand-in speaks HTTPS with a certificate of its own: the
    # program trusts the authority file the stand-in writes, and only it.
    mkdir -p build/run
    ca_file=$PWD/build/run/stock-broker-ca.pem
    start_stock_broker build/release/tools/stock-broker-stand-in/kov-stock-broker "$ca_file"
    echo "stock broker stand-in: trading https://$stock_trading_host, streaming http://$stock_streaming_host"
    login=("--stock-broker=demo@$stock_trading_host,$stock_streaming_host,$ca_file" "--stock-broker-password-fd=3")
    symbol=${symbol:-IBM}
else
    login=()
    symbol=${symbol:-EURUSD}
fi
# Passwords reach the program on descriptors of their own, never as arguments,
# which every user of the machine can read: 3 the broker's, 4 the data
# service's.
arguments=("$edition_argument" "${login[@]}" "--simulator=${account%%:*}" "--simulator-password-fd=4"
           "--data-service=127.0.0.1:$market_data_port"
           "--futures-data=$futures_data_url"
           "--chart=$symbol" "${extra[@]}")
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    "$program" "${arguments[@]}" 3<<<demo 4<<<"${account#*:}"
else
    mkdir -p "$(dirname "$screenshot")"
    screenshot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
    xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "${arguments[@]}" --accept-licence \
        "--screenshot=$screenshot" --exit-after-first-chart >/dev/null 3<<<demo 4<<<"${account#*:}"
    echo "screenshot of the main window: $screenshot"
fi
