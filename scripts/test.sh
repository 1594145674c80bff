#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for
# users, once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Lab tests build private network namespaces and need root.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

remove_lab_namespaces() {
    # Namespaces of lab tests that died before their own clean-up. A name
    # carries its owner's process id: a test or lab script still running
    # (another build folder's, say) keeps its namespaces.
    local ns owner
    for ns in $(ip netns list 2>/dev/null | awk '/^kvt[0-9]+-/ {print $1}'); do
        owner=${ns#kvt}
        owner=${owner%%-*}
        kill -0 "$owner" 2>/dev/null && continue
        ip netns delete "$ns" 2>/dev/null || true
    done
}
trap remove_lab_namespaces EXIT

# Most tests spend their time waiting for timers and time-outs, so four run
# at a time even on two cores.
bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j4

bash scripts/build.sh build-asan -DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure -j4

# The Zing datagram reader under libFuzzer (clang, ASan/UBSan) for 60 seconds;
# inputs it finds are kept in build-fuzz/fuzz-corpus for the next run.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target fuzz_parsedatagram
ctest --test-dir build-fuzz -L fuzz --output-on-failure
