#!/usr/bin/env bash
# Installs what is missing, builds the application and the local service, starts the service
# on 127.0.0.1:18081 with its demo data and opens the application against it. The service keeps
# the sign-in and the changes in ${XDG_DATA_HOME:-~/.local/share}/quenlark-local-service/state.json.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${QUENLARK_BUILD_DIR:-build}
# Configured once: the build runs CMake again by itself when a list of sources changes, and
# builds nothing when no source did.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target quenlark quenlark-local-service

# The browser hands the sign-in callback to this build through the callback scheme. The entry
# and its icon carry the application's desktop id (the entry's icon name), which the window
# gives the desktop: the window list finds the entry and its icon by it.
data="${XDG_DATA_HOME:-$HOME/.local/share}"
id=$(sed -n 's/^Icon=//p' "$build/src/quenlark.desktop")
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
cp src/Resources/Icons/QuenlarkApplication.svg "$data/icons/hicolor/scalable/apps/$id.svg"
bash tools/desktop-entry.sh "$build/src/quenlark.desktop" "$(realpath "$build/src/quenlark")" \
  > "$data/applications/$id.desktop"
update-desktop-database "$data/applications" >/dev/null 2>&1 || true
handler=$(sed -n 's/^MimeType=\(x-scheme-handler\/[^;]*\);.*/\1/p' "$build/src/quenlark.desktop")
xdg-mime default "$id.desktop" "$handler" >/dev/null 2>&1 || true

coproc service { exec "$build/local-service/quenlark-local-service" --port 18081; }
service_pid=$service_PID
# Stopped by SIGTERM, the service writes its last changes; waiting for it frees the port for the
# next run.
trap 'kill $service_pid 2>/dev/null && wait $service_pid || true' EXIT
# The service names its address once it listens: the application starts only then, so that a
# refresh of the session at launch finds it.
if ! read -r _ <&"${service[0]}"; then
  echo "run.sh: the local service did not start" >&2
  exit 1
fi
# The web engine (reader extraction, Web mode) refuses its sandbox to root, as on a fresh
# machine set up as root; without this the first article opened ends the application.
[ "$(id -u)" != 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
"$build/src/quenlark" "$@"
