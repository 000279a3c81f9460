#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
# TINTLATHE_SANITIZE=1 builds and runs them under ASan and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${TINTLATHE_SANITIZE:-0}" = 1 ]; then
    build=build/sanitize
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTINTLATHE_SANITIZE=ON)
    # Debian 12's LeakSanitizer can crash itself while it scans the dynamic
    # thread-local storage of the image plugins, so thread-local storage is
    # not scanned; GLib's per-thread data, reachable only from there, is then
    # suppressed.
    export LSAN_OPTIONS="use_tls=0:print_suppressions=0:suppressions=$PWD/tests/lsan.supp"
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
