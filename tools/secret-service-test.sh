#!/usr/bin/env bash
# Runs the keychain test against a real Secret Service: a private session bus with GNOME
# Keyring, whose "login" keyring is created and unlocked with a throw-away password in a
# temporary home, so the user's own keyrings are never touched; then the test of a private
# session bus without any keyring. Works headless and as root.
# Usage: tools/secret-service-test.sh <path of tests_Platform>
set -euo pipefail
binary=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
unset DBUS_SESSION_BUS_ADDRESS
export QUENLARK_SECRET_SERVICE_TEST=1
# The keyring library answers through GLib's main loop, which only Qt's GLib dispatcher runs
# (the sanitizer run turns it off for the other tests).
unset QT_NO_GLIB

dbus-run-session -- bash -c '
  set -euo pipefail
  # --unlock reads the password from standard input; the first unlock creates the keyring,
  # which then serves as the default collection.
  printf %s throw-away | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      break
    fi
    sleep 0.1
  done
  output=$("$0" --gtest_filter="SecretServiceStore.*" 2>&1) || { printf "%s\n" "$output"; exit 1; }
  printf "%s\n" "$output"
  # A skipped or missing test must not pass for a working keychain.
  if grep -q "^\[  SKIPPED \]" <<<"$output" || ! grep -q "^\[  PASSED  \] [1-9]" <<<"$output"; then
    echo "the Secret Service test did not run" >&2
    exit 1
  fi
' "$binary"

# The same calls on a session bus that has no Secret Service: they fail at once.
QUENLARK_SECRET_SERVICE_TEST=0 QUENLARK_NO_SECRET_SERVICE_TEST=1 dbus-run-session -- bash -c '
  set -euo pipefail
  output=$("$0" --gtest_filter="SecretServiceStoreWithoutService.*" 2>&1) || { printf "%s\n" "$output"; exit 1; }
  printf "%s\n" "$output"
  if grep -q "^\[  SKIPPED \]" <<<"$output" || ! grep -q "^\[  PASSED  \] [1-9]" <<<"$output"; then
    echo "the test without a Secret Service did not run" >&2
    exit 1
  fi
' "$binary"
