#!/usr/bin/env bash
# Installs what the build and the tests need, then builds with warnings as errors and runs the
# tests three times: a plain build (every test), AddressSanitizer with UndefinedBehaviorSanitizer
# (every test), and ThreadSanitizer (the tests labelled "threads", where threads meet).
# Fails when a build fails, a test fails, a sanitizer reports, or a test skips.
# Run as root on Debian 12 from anywhere inside the checkout. JOBS sets the parallelism
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

packages=(cmake g++ make qt6-base-dev qt6-5compat-dev zlib1g-dev
          xvfb xauth xdotool fonts-noto-cjk libgl-dev)
bash scripts/install-packages.sh "${packages[@]}"

jobs=${JOBS:-$(nproc)}

configure() { # build-dir [cmake args...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNVIK_WERROR=ON "$@"
}

# Runs ctest in a build folder, then fails if any test skipped: CTest counts a QSKIP as passed,
# and no test that CI runs may pass that way. QtTest prints "SKIP   : Class::function() why".
run_tests() { # build-dir [ctest args...]
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@")
  local log="$dir/Testing/Temporary/LastTest.log"
  if grep -n '^SKIP   :' "$log"; then
    echo "test.sh: the tests above skipped in $dir; a skipped test counts as failed" >&2
    exit 1
  fi
}

# The plain build: every target, every test. The tests that run the real programs start
# a display of their own (Xvfb).
configure build-test
cmake --build build-test -j"$jobs"
run_tests build-test

# AddressSanitizer + UndefinedBehaviorSanitizer: every test, including the ones that run the
# real programs (they are instrumented too). Leaks are checked. No strict_string_checks:
# libxkbcommon-x11 (under Qt's xcb plugin) hands strndup a name that is not zero-terminated,
# which is legal, and the strict check reports it as an overflow.
configure build-asan -DTARNVIK_SANITIZE="address;undefined"
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1" \
LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  run_tests build-asan

# ThreadSanitizer: only the tests labelled "threads", and only their targets are built.
configure build-tsan -DTARNVIK_SANITIZE=thread
mapfile -t threaded < <(cd build-tsan && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ ${#threaded[@]} -eq 0 ]; then
  echo "test.sh: no test carries the label threads" >&2
  exit 1
fi
cmake --build build-tsan -j"$jobs" --target "${threaded[@]}"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$repo/scripts/tsan.supp" \
  run_tests build-tsan -L threads
