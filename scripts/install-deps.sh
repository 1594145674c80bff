#!/usr/bin/env bash
# Installs exactly what building, running and testing the wizard needs on
# Debian 12. Safe to run again: apt only acts on what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # the build
  qt6-base-dev qt6-svg-dev libgl-dev             # Qt 6: Core, Network, DBus, Gui, Widgets, Svg, Test
  clang libclang-rt-14-dev                       # the libFuzzer build of the datagram reader
  fonts-liberation2 fonts-dejavu-core            # Arial-metric fonts for the pages
  iproute2 tshark                                # lab tests: namespaces, veth, packet captures
  libcap2-bin                                    # setcap, to grant the right to ping (README)
  network-manager dbus-daemon dnsmasq-base       # lab tests against a private NetworkManager
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $EUID -ne 0 ]]; then
    echo "install-deps: run as root (missing: ${missing[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # NetworkManager only ever runs inside the lab tests' own namespaces: keep
  # apt from starting the machine's copy, which could take over its network.
  policy=/usr/sbin/policy-rc.d
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod +x "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
