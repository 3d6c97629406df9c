#!/bin/sh
# Builds the benchmarks in Release and runs the transfer benchmark at full size (256 MiB),
# printing its figures. BUILD_DIR chooses the build folder (default: build-bench beside the
# sources); arguments are passed on to bench_transfer, e.g. --size-mib 32 for a quick run.
set -eu
sources=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$sources/build-bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$sources" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target bench_transfer --parallel "$(nproc 2>/dev/null || echo 2)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
fi
"$build/bench/transfer/bench_transfer" "$@"
