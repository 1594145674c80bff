#!/usr/bin/env bash
# A private LAN of network namespaces with simulated KV5300 units, for people
# and shell-driven checks. Nothing it sends leaves the namespaces it makes.
#
# usage (as root):
#   kv5300-lab.sh [--bin DIR] [--keep DIR] --unit ADDRESS [SIM OPTIONS...] [--unit ...] -- COMMAND [ARGS...]
#
#   --bin DIR      folder of kv5300-sim, kv5300ctl and kv5300-wizard (default: build/bin)
#   --keep DIR     keep each unit's log and state file in DIR (default: a temporary folder)
#   --unit ADDRESS one unit host at ADDRESS on 192.168.0.0/24 running kv5300-sim with the
#                  options up to the next --unit or --; the unit's MAC is 02:00:00:00:00:NN
#                  with NN its position (01 is the PC)
#
# The PC host is 192.168.0.1/24 (MAC 02:00:00:00:00:01). COMMAND runs in the PC
# host with PATH starting at the --bin folder and KV_LAB_DIR naming the folder
# with unitN.log and unitN.json. The namespaces (kvt<pid>-*) are removed on
# every exit. Example:
#
#   tests/lab/kv5300-lab.sh --unit 192.168.0.2 --unit 192.168.0.3 --serial 20070002 \
#       --model 'KV5300 GPRS' -- kv5300ctl query
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin="$here/../../build/bin"
keep=""
unit_addresses=()
unit_options=()

usage() {
    sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while (($#)); do
    case "$1" in
    --bin) bin=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --unit)
        [[ $# -ge 2 ]] || usage
        unit_addresses+=("$2")
        shift 2
        options=()
        while (($#)) && [[ $1 != --unit && $1 != -- ]]; do
            options+=("$(printf '%q' "$1")")
            shift
        done
        unit_options+=("${options[*]:-}")
        ;;
    --) shift; break ;;
    *) usage ;;
    esac
done
(($#)) || usage
((${#unit_addresses[@]})) || usage
if [[ $EUID -ne 0 ]]; then
    echo "kv5300-lab: network namespaces need root" >&2
    exit 77
fi
bin=$(cd "$bin" && pwd)
[[ -x $bin/kv5300-sim ]] || { echo "kv5300-lab: no kv5300-sim in $bin" >&2; exit 2; }

prefix="kvt$$"
namespaces=()
pids=()
labdir=${keep:-$(mktemp -d)}
mkdir -p "$labdir"

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    for ns in "${namespaces[@]}"; do ip netns delete "$ns" 2>/dev/null || true; done
    [[ -n $keep ]] || rm -rf "$labdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

add_host() {
    ip netns add "$prefix-$1"
    namespaces+=("$prefix-$1")
    ip -n "$prefix-$1" link set lo up
}

# The LAN is a bridge in a namespace of its own; every host gets a veth
# created straight inside its namespace.
add_host lan
ip -n "$prefix-lan" link add br0 type bridge
ip -n "$prefix-lan" link set br0 up
port=0
attach() { # host ifname mac address
    port=$((port + 1))
    ip link add "$2" netns "$prefix-$1" address "$3" type veth peer name "p$port" netns "$prefix-lan"
    ip -n "$prefix-lan" link set "p$port" master br0 up
    ip -n "$prefix-$1" addr add "$4" dev "$2"
    ip -n "$prefix-$1" link set "$2" up
}

add_host pc
attach pc eth0 02:00:00:00:00:01 192.168.0.1/24

for i in "${!unit_addresses[@]}"; do
    n=$((i + 1))
    add_host "unit$n"
    attach "unit$n" eth0 "$(printf '02:00:00:00:00:%02x' $((n + 1)))" "${unit_addresses[$i]}/24"
    eval "options=(${unit_options[$i]})"
    ip netns exec "$prefix-unit$n" "$bin/kv5300-sim" --state-file "$labdir/unit$n.json" \
        "${options[@]}" >"$labdir/unit$n.log" 2>&1 &
    pids+=($!)
done

# Each simulator says when it listens.
for n in $(seq 1 ${#unit_addresses[@]}); do
    for _ in $(seq 1 50); do
        grep -q listening "$labdir/unit$n.log" 2>/dev/null && break
        sleep 0.1
    done
    grep -q listening "$labdir/unit$n.log" || { cat "$labdir/unit$n.log" >&2; exit 1; }
done

status=0
ip netns exec "$prefix-pc" env PATH="$bin:$PATH" KV_LAB_DIR="$labdir" "$@" || status=$?
exit $status
