#!/bin/sh
# Builds the benchmarks in Release and runs one, printing its figures. The first argument names
# it: transfer (the default: a 256 MiB upload and download between the transfer code and the
# server double), submission (20 files of 10 MiB submitted through the submission window) or
# submittedlist (10,000 to 200,000 rows filled into and sorted in the submitted-files list, and
# 10,000 in the review list, with the peak memory of each).
# The other arguments are passed on, e.g. "transfer --size-mib 32" for a quick run. BUILD_DIR
# chooses the build folder (default: build-bench beside the sources).
set -eu
sources=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$sources/build-bench}
bench=transfer
case "${1:-}" in
  transfer|submission|submittedlist) bench=$1; shift ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$sources" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target "bench_$bench" --parallel "$(nproc 2>/dev/null || echo 2)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
fi
"$build/bench/$bench/bench_$bench" "$@"
