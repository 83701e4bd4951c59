#!/usr/bin/env bash
# Runs the settings-portal tests (appearance, reduce motion) on a private session bus that
# activates nothing, so the tests' fake portal is the only one and the desktop's own is never
# touched. Works headless and as root.
# The portal runs once in the test's own process and once as a process of its own, as on a
# desktop; the latter in a test process of its own too, so that nothing the in-process portal
# sets up helps the application's side.
# Usage: tools/portal-test.sh <path of tests_Platform> <path of fake-settings-portal>
set -euo pipefail
binary=$(realpath "$1")
export QUENLARK_FAKE_PORTAL=$(realpath "$2")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DBUS_SESSION_BUS_ADDRESS
export QUENLARK_PORTAL_TEST=1

# A session bus without service folders: no name on it can be activated.
cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

run() {
  local output
  output=$(dbus-run-session --config-file="$scratch/bus.conf" -- "$binary" --gtest_filter="$1" 2>&1) \
    || { printf "%s\n" "$output"; exit 1; }
  printf "%s\n" "$output"
  # A skipped or missing test must not pass for a working portal client.
  if grep -q "^\[  SKIPPED \]" <<<"$output" || ! grep -q "^\[  PASSED  \] [1-9]" <<<"$output"; then
    echo "the settings portal test did not run" >&2
    exit 1
  fi
}
run "DesktopPortalTest.*"
run "PortalColorSchemeTest.*:ReduceMotionTest.*"
