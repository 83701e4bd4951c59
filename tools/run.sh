#!/usr/bin/env bash
# Installs what is missing, builds the application and the local service, starts the service
# on 127.0.0.1:18081 with its demo data and opens the application against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${QUENLARK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target quenlark quenlark-local-service

# The browser hands the sign-in callback to this build through the quenlark:// scheme.
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|^Exec=.*|Exec=$PWD/$build/src/quenlark %u|" "$build/src/quenlark.desktop" > "$apps/quenlark-dev.desktop"
update-desktop-database "$apps" >/dev/null 2>&1 || true
xdg-mime default quenlark-dev.desktop x-scheme-handler/quenlark >/dev/null 2>&1 || true

"$build/local-service/quenlark-local-service" --port 18081 &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
"$build/src/quenlark" "$@"
