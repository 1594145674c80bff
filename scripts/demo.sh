#!/usr/bin/env bash
# Installs what is missing, builds, and starts the wizard against the
# simulated demo LAN with one simulated KV5300 in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec ./build/bin/kv5300-wizard --demo "$@"
