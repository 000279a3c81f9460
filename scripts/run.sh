#!/usr/bin/env bash
# Builds the program (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTLATHE_TESTS=OFF -DTINTLATHE_BENCH=OFF
cmake --build build/release --target tintlathe
exec build/release/app/tintlathe "$@"
