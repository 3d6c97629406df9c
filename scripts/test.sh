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

# Fails if any test of the last run in a build folder skipped: CTest counts a QSKIP as passed,
# and no test that CI runs may pass that way. QtTest prints "SKIP   : Class::function() why".
check_no_skips() { # build-dir
  local log="$1/Testing/Temporary/LastTest.log"
  if grep -n '^SKIP   :' "$log"; then
    echo "test.sh: the tests above skipped in $1; a skipped test counts as failed" >&2
    exit 1
  fi
}

# The names of the tests of a configured build folder (each test's target has its name).
test_names() { # build-dir [ctest args...]
  local dir=$1
  shift
  (cd "$dir" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p')
}

# Runs ctest in a build folder, then fails if any test skipped.
run_tests() { # build-dir [ctest args...]
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@")
  check_no_skips "$dir"
}

# The plain build: every target, every test. The tests that run the real programs start
# a display of their own (Xvfb).
configure build-test
cmake --build build-test -j"$jobs"
run_tests build-test

# AddressSanitizer + UndefinedBehaviorSanitizer: every test, including the ones that run the
# real programs (they are instrumented too). Only the tests' targets are built, and the programs
# that tests start (the all_tests target). Leaks are checked. No strict_string_checks: libxkbcommon-x11 (under Qt's xcb
# plugin) hands strndup a name that is not zero-terminated, which is legal, and the strict check
# reports it as an overflow.
# Every instrumented process writes its reports into sanitizer-logs (log_path) rather than to its
# error output, the programs that tests start included: a report of one whose output or exit
# nobody reads (the updater that the end-to-end test's client starts, a client that a test
# kills) is found there. After the run the log and that folder are searched, so that any
# finding fails the stage and is named, whatever the tests' exit codes said. Each log file's name
# carries the program's name (log_exe_name). A leak that a suppression matched is listed under
# "Suppressions used" in that process's log, so a suppressed leak can still be traced to the
# program that had it.
configure build-asan -DTARNVIK_SANITIZE="address;undefined"
mapfile -t asan_tests < <(test_names build-asan)
if [ ${#asan_tests[@]} -eq 0 ]; then
  echo "test.sh: no tests in build-asan" >&2
  exit 1
fi
cmake --build build-asan -j"$jobs" --target all_tests
asan_reports="$repo/build-asan/sanitizer-logs"
rm -rf "$asan_reports"
mkdir -p "$asan_reports"
asan_status=0
(cd build-asan &&
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:log_exe_name=1:log_path=$asan_reports/asan" \
  LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=1:log_exe_name=1:log_path=$asan_reports/lsan" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$asan_reports/ubsan" \
  ctest --output-on-failure -j"$jobs") || asan_status=$?
asan_log=build-asan/Testing/Temporary/LastTest.log
if ! bash scripts/find-sanitizer-reports.sh "$asan_log" "$asan_reports" >&2; then
  echo "test.sh: a sanitizer reported in the AddressSanitizer run (full reports: $asan_reports, $asan_log)" >&2
  exit 1
fi
if [ "$asan_status" -ne 0 ]; then
  echo "test.sh: a test failed under AddressSanitizer" >&2
  exit 1
fi
check_no_skips build-asan

# ThreadSanitizer: only the tests labelled "threads", and only their targets are built
# (the threaded_tests target).
configure build-tsan -DTARNVIK_SANITIZE=thread
mapfile -t threaded < <(test_names build-tsan -L threads)
if [ ${#threaded[@]} -eq 0 ]; then
  echo "test.sh: no test carries the label threads" >&2
  exit 1
fi
cmake --build build-tsan -j"$jobs" --target threaded_tests
# QT_NO_GLIB=1: Qt's own event dispatcher in place of glib's, whose main loop (not built for
# ThreadSanitizer either) locks in ways it cannot see. The tests behave the same on both.
# A report fails its test (halt_on_error); the reports are also looked for in the log, so that
# a finding is named as such and not mistaken for an ordinary failure.
tsan_status=0
(cd build-tsan &&
  QT_NO_GLIB=1 \
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$repo/scripts/tsan.supp" \
  ctest --output-on-failure -j"$jobs" -L threads) || tsan_status=$?
tsan_log=build-tsan/Testing/Temporary/LastTest.log
if grep -q 'WARNING: ThreadSanitizer' "$tsan_log"; then
  grep 'SUMMARY: ThreadSanitizer' "$tsan_log" >&2 || true
  echo "test.sh: ThreadSanitizer reported in the threaded tests (full reports: $tsan_log)" >&2
  exit 1
fi
if [ "$tsan_status" -ne 0 ]; then
  echo "test.sh: a threaded test failed under ThreadSanitizer" >&2
  exit 1
fi
check_no_skips build-tsan
