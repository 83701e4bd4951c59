#!/usr/bin/env bash
# Checks that the desktop entry tools/run.sh writes starts the build it names with the sign-in
# callback, through the openers that read it: the generic xdg-open of sessions without a
# desktop environment (i3, openbox, a bare X session), and GLib's launcher for the paths that
# one cannot run. A recorder stands at the binary's place and writes down its arguments.
# Usage: tools/desktop-entry-test.sh <built quenlark.desktop>
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
template=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_DIRS=/usr/share
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
# The generic opener: no desktop named or detectable, a display to hand the address to.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
  MATE_DESKTOP_SESSION_ID LXQT_SESSION_CONFIG DBUS_SESSION_BUS_ADDRESS BROWSER
export DISPLAY=:7319

scheme=$(sed -n 's/^MimeType=x-scheme-handler\/\([^;]*\);.*/\1/p' "$template")
callback="$scheme://oauth/callback?code=a%20b&state=x"
id=$(sed -n 's/^Icon=//p' "$template")
entry="$XDG_DATA_HOME/applications/$id.desktop"
xdg-mime default "$id.desktop" "x-scheme-handler/$scheme"

failures=0
fail() { echo "FAIL [$folder]: $*" >&2; failures=$((failures + 1)); }

# folder of the build | the Exec line's path as written | the opener that starts it
# (the generic xdg-open splits at spaces and reads no escapes: it can only run a bare path;
# no opener runs a path with a %: GLib looks for the program before it reads the %%)
cases=(
  'build|@/build/quenlark|xdg-open'
  'build-2.1_x+y,z=w|@/build-2.1_x+y,z=w/quenlark|xdg-open'
  'my builds|"@/my builds/quenlark"|gio'
  'cost$5|"@/cost\\$5/quenlark"|gio'
  'a"quote|"@/a\\"quote/quenlark"|gio'
  'back\slash|"@/back\\\\slash/quenlark"|gio'
  'tick`s|"@/tick\\`s/quenlark"|gio'
  "it's (new)|\"@/it's (new)/quenlark\"|gio"
  '100%|@/100%%/quenlark|-'
  'a;b&c|"@/a;b&c/quenlark"|gio'
)
for row in "${cases[@]}"; do
  IFS='|' read -r folder written opener <<<"$row"
  mkdir -p "$scratch/$folder"
  binary="$scratch/$folder/quenlark"
  export RECORD="$scratch/$folder.args"
  record=$RECORD
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "$RECORD.part" && mv "$RECORD.part" "$RECORD"\n' > "$binary"
  chmod +x "$binary"

  bash "$tools/desktop-entry.sh" "$template" "$binary" > "$entry"
  expected="Exec=${written//@/$scratch} %u"
  actual=$(grep '^Exec=' "$entry")
  [ "$actual" = "$expected" ] || fail "wrote $actual, expected $expected"
  cmp -s <(grep -v '^Exec=' "$entry") <(grep -v '^Exec=' "$template") || fail "other lines changed"

  case $opener in
    -) continue ;;
    xdg-open) xdg-open "$callback" >"$scratch/opener.log" 2>&1 || fail "xdg-open: $(cat "$scratch/opener.log")" ;;
    gio)
      if ! command -v gio >/dev/null; then
        echo "note [$folder]: gio is not installed; only the written line is checked" >&2
        continue
      fi
      gio launch "$entry" "$callback" >"$scratch/opener.log" 2>&1 || fail "gio: $(cat "$scratch/opener.log")" ;;
  esac
  # GLib's launcher does not wait for the program.
  for _ in $(seq 100); do [ -e "$record" ] && break; sleep 0.1; done
  if [ ! -e "$record" ]; then
    fail "$opener did not start the binary"
  elif [ "$(cat "$record")" != "$callback" ]; then
    fail "started with $(cat "$record"), expected $callback"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "desktop entry: every case started the build with the callback"
