#!/usr/bin/env bash
# Runs the settings-portal tests (appearance, reduce motion) on a private session bus that
# activates nothing, so the tests' fake portal is the only one and the desktop's own is never
# touched. Works headless and as root.
# Usage: tools/portal-test.sh <path of tests_Platform>
set -euo pipefail
binary=$(realpath "$1")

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

output=$(dbus-run-session --config-file="$scratch/bus.conf" -- "$binary" --gtest_filter="PortalColorSchemeTest.*:ReduceMotionTest.*" 2>&1) \
  || { printf "%s\n" "$output"; exit 1; }
printf "%s\n" "$output"
# A skipped or missing test must not pass for a working portal client.
if grep -q "^\[  SKIPPED \]" <<<"$output" || ! grep -q "^\[  PASSED  \] [1-9]" <<<"$output"; then
  echo "the settings portal test did not run" >&2
  exit 1
fi
