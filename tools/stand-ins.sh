# Sourced by run.sh and tools/bench-startup.sh: starts the stand-ins of the
# outside servers on free loopback ports and stops them when the script ends.
#   start_market_data PROGRAM USER:PASSWORD   sets market_data_port and
#                                             futures_data_url (the futures
#                                             data host it also runs)
#   start_stock_broker PROGRAM CA_FILE        sets stock_trading_host and
#                                             stock_streaming_host (HOST:PORT);
#                                             its users are the stand-in's own
#                                             (demo, password demo)
stand_in_pids=()
stop_stand_ins() {
    local pid
    for pid in "${stand_in_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

start_market_data() {
    local program=$1 account=$2 attempt port listing
    listing=$(mktemp)
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        port=$((20000 + RANDOM % 40000))
        # A port something already answers on is taken.
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            continue
        fi
        "$program" "$port" "$account" >"$listing" 2>&1 &
        market_data_pid=$!
        stand_in_pids+=("$market_data_pid")
        trap stop_stand_ins EXIT
        local wait
        for wait in $(seq 1 50); do
            futures_data_url=$(sed -n 's|^futures data host *\(http://[^ ]*\)$|\1|p' "$listing")
            if [[ -n $futures_data_url ]] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
                market_data_port=$port
                rm -f "$listing"
                return 0
            fi
            kill -0 "$market_data_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$market_data_pid" 2>/dev/null || true
    done
    echo "could not start the market-data stand-in on a free port:" >&2
    cat "$listing" >&2
    rm -f "$listing"
    return 1
}

# The stock broker's stand-in picks its own ports, writes the certificate of
# its trading interface to CA_FILE (the authority the program is to trust
# for it) and prints where its two servers listen.
start_stock_broker() {
    local program=$1 ca_file=$2 listing wait
    listing=$(mktemp)
    rm -f "$ca_file"
    "$program" "$ca_file" >"$listing" 2>&1 &
    stock_broker_pid=$!
    stand_in_pids+=("$stock_broker_pid")
    trap stop_stand_ins EXIT
    for wait in $(seq 1 100); do
        stock_trading_host=$(sed -n 's|^trading interface *https://\([^ ]*\) .*|\1|p' "$listing")
        stock_streaming_host=$(sed -n 's|^streaming service *http://\([^ ]*\).*|\1|p' "$listing")
        if [[ -n $stock_trading_host && -n $stock_streaming_host && -s $ca_file ]]; then
            rm -f "$listing"
            return 0
        fi
        kill -0 "$stock_broker_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "could not start the stock broker's stand-in:" >&2
    cat "$listing" >&2
    rm -f "$listing"
    return 1
}
