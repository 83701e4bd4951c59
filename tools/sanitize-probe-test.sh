#!/usr/bin/env bash
# Checks the sanitizer run itself: a leak planted in a slot, a timer, a coroutine resumed by a
# network reply and a web page's script callback must each be reported with the environment
# and suppressions of tools/sanitize.sh, which runs this as one of its tests.
# Usage: tools/sanitize-probe-test.sh <path of leak-probe>
set -uo pipefail
probe=$1
# Drawn off screen, as the tests are.
export QT_QPA_PLATFORM=offscreen
failed=0
for where in slot timer reply script; do
  output=$("$probe" "$where" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] && grep -q "plantLeak" <<<"$output" && grep -q "ERROR: LeakSanitizer" <<<"$output"; then
    echo "$where: reported"
  else
    printf "%s\n" "$output" | tail -40
    echo "$where: the planted leak was not reported (exit status $status)" >&2
    failed=1
  fi
done
exit $failed
