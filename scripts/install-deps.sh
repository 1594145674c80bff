#!/usr/bin/env bash
# Installs exactly what building, running and testing the wizard needs on
# Debian 12. Safe to run again: apt only acts on what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  iproute2 iputils-ping tshark libcap2-bin
  network-manager dbus-daemon
  dnsmasq-base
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
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
