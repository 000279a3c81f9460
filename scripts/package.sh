#!/usr/bin/env bash
# Builds the Debian package of both programs and prints its path.
# Usage: scripts/package.sh [BUILD-FOLDER]
# Without a folder it configures a release build in build/release; given one
# that is already configured (build/test, as the tests do), it reuses it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    scripts/deps.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTLATHE_TESTS=OFF -DTINTLATHE_BENCH=OFF
fi
cmake --build "$build" >&2
rm -f "$build"/package/tintlathe_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$(realpath "$build")"/package/tintlathe_*.deb
