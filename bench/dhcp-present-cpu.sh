#!/usr/bin/env bash
# What a 30-second wait costs: runs "kv5300ctl dhcp-present" against a
# simulated unit that never answers "dhcpcli discover eth 0", so the tool
# waits its full 30 s, and reports the CPU time (user + system) it used
# against the wall time. A wait lets the process sleep in its event loop;
# the budget is below 1% of the wall time.
#
#   sudo bench/dhcp-present-cpu.sh [BIN_DIR]      (default: build/bin)
#
# Needs root: the PC and the unit live in network namespaces made here (and
# removed on exit), joined by a veth pair, so no datagram leaves this script's
# own namespaces.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin}")
for program in kv5300ctl kv5300-sim; do
    [[ -x $bin/$program ]] || { echo "no $bin/$program; build first" >&2; exit 2; }
done
[[ $(id -u) == 0 ]] || { echo "needs root (network namespaces)" >&2; exit 2; }

pc=kvb$$-pc
unit=kvb$$-unit
serial=20070001
work=$(mktemp -d)
sim_pid=
cleanup() {
    set +e
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    ip netns delete "$pc" 2>/dev/null
    ip netns delete "$unit" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$pc"
ip netns add "$unit"
ip link add eth0 netns "$pc" type veth peer name eth0 netns "$unit"
ip -n "$pc" addr add 192.168.78.1/24 dev eth0
ip -n "$unit" addr add 192.168.78.2/24 dev eth0
for ns in "$pc" "$unit"; do
    ip -n "$ns" link set lo up
    ip -n "$ns" link set eth0 up
done

ip netns exec "$unit" "$bin/kv5300-sim" --serial "$serial" --silent "dhcpcli" \
    >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/sim.log" && break
    sleep 0.1
done
grep -q "listening on" "$work/sim.log" || { cat "$work/sim.log" >&2; exit 1; }

# Bash's time keyword: wall, user and system seconds of the command and its children.
TIMEFORMAT='%R %U %S'
{ time ip netns exec "$pc" "$bin/kv5300ctl" dhcp-present "$serial" >"$work/answer" ; } \
    2>"$work/time" || true
read -r wall user sys <"$work/time"
answer=$(cat "$work/answer")
grep -q "dhcpcli discover eth 0" "$work/sim.log" || { echo "the unit heard nothing" >&2; exit 1; }

awk -v wall="$wall" -v user="$user" -v sys="$sys" -v answer="$answer" 'BEGIN {
    cpu = user + sys
    share = 100 * cpu / wall
    printf "dhcp-present answered \"%s\" after %.2f s wall; CPU %.3f s (user %.3f, system %.3f) = %.3f%% of the wall time\n",
           answer, wall, cpu, user, sys, share
    if (wall < 29.5) { print "FAIL: the wait was shorter than its 30 s"; exit 1 }
    if (share >= 1) { print "FAIL: 1% or more"; exit 1 }
    print "OK: below 1%"
}'
