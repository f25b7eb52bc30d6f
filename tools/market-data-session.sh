# Sourced by run.sh and tools/bench-startup.sh: starts the market-data
# service stand-in on a free loopback port and stops it when the script ends.
#   start_market_data PROGRAM USER:PASSWORD   sets market_data_port
start_market_data() {
    local program=$1 account=$2 attempt port
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        port=$((20000 + RANDOM % 40000))
        # A port something already answers on is taken.
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            continue
        fi
        "$program" "$port" "$account" >/dev/null 2>&1 &
        market_data_pid=$!
        trap 'kill "$market_data_pid" 2>/dev/null; wait "$market_data_pid" 2>/dev/null || true' EXIT
        local wait
        for wait in $(seq 1 50); do
            if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
                market_data_port=$port
                return 0
            fi
            kill -0 "$market_data_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$market_data_pid" 2>/dev/null || true
    done
    echo "could not start the market-data stand-in on a free port" >&2
    return 1
}
