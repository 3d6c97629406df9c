#!/usr/bin/env bash
# Looks for reports of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer in a test
# run's log and in the folders where the sanitizers wrote their own log files: there land the
# reports of every instrumented process, also of a program a test starts and whose output and
# exit nobody reads. Prints each finding with the file and line it was found at; exits 1 when
# there is one, 0 when there is none. Places that do not exist are passed over.
#
#   scripts/find-sanitizer-reports.sh build-asan/Testing/Temporary/LastTest.log build-asan/sanitizer-logs
set -uo pipefail

pattern='ERROR: AddressSanitizer|runtime error:|LeakSanitizer'
found=0
for place in "$@"; do
  [ -e "$place" ] || continue
  if grep -rnHE -- "$pattern" "$place"; then
    found=1
    # The summaries name what was found in a few words each.
    grep -rhE -- '^SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer)' "$place" || true
  fi
done
exit "$found"
