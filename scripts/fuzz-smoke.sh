#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each a fixed number of times
# from its seed file, so that the targets keep compiling and their checks
# keep holding. TINTLATHE_FUZZ_RUNS sets the runs per target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/fuzz
runs=${TINTLATHE_FUZZ_RUNS:-5000}
# target:seed files in fuzz/corpus
targets=(binary_stream:object_stream.bin indexed_style:indexed_style.bin
         legacy_style:legacy_style*.bin text_style:text_style.style)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DTINTLATHE_FUZZ=ON -DTINTLATHE_TESTS=OFF -DTINTLATHE_BENCH=OFF "${launcher[@]}"
names=("${targets[@]%%:*}")
cmake --build "$build" --target "${names[@]/#/fuzz_}"

# libFuzzer adds what it finds to the corpus folder: a scratch copy of the seeds.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for pair in "${targets[@]}"; do
    target=fuzz_${pair%%:*}
    mkdir "$work/$target"
    cp fuzz/corpus/${pair#*:} "$work/$target/"
    echo "== $target: $runs runs"
    "$build/fuzz/$target" -runs="$runs" -seed=1 -dict=fuzz/styles.dict "$work/$target"
done
