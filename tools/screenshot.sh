#!/usr/bin/env bash
# Captures the main window, signed in as the local service's demo user, to a PNG (default
# build/screenshot.png). Runs on a virtual display with a private session bus and keyring:
# builds the application and the local service, starts both as tools/run.sh does, presses
# "Sign in" and completes the service's sign-in page with curl in place of a browser.
# --signed-out captures the sign-in screen over its mosaic instead; --dark uses the dark
# appearance; --web opens articles in Web mode (the publisher's page) instead of Reader mode;
# SCREENSHOT_CLICK="x,y" clicks there (window coordinates) before the capture, and a list
# "x,y x,y ..." clicks each in turn, as when a sidebar row and then an article are opened.
# SCREENSHOT_PORT runs the local service on another port than 18081 (the application is
# pointed at it through its settings), so runs on one machine do not meet.
#   bash tools/screenshot.sh [--signed-out] [--dark] [--web] [--listen] [file.png]
#   SCREENSHOT_CLICK=60,142 bash tools/screenshot.sh highlights.png
# The first front-page article (it has a saved highlight) in Reader mode, then switched to Web
# mode with the toolbar's "Web" segment (a no-op click on the menu bar waits for sign-in):
# --listen gives the run a sound server with a silent output and captures the window twice,
# the second picture (name-later.png) five seconds after the first, as when an article is read
# aloud after SCREENSHOT_CLICK pressed its "Listen" button.
#   SCREENSHOT_CLICK="900,8 583,583 900,8 900,8" bash tools/screenshot.sh reader.png
#   SCREENSHOT_CLICK="900,8 583,583 761,48 900,8" bash tools/screenshot.sh web.png
#   SCREENSHOT_SEARCH=harbour bash tools/screenshot.sh search.png
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
  signed_out=0
  appearance=light
  mode=reader
  listen=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --signed-out) signed_out=1; shift ;;
      --dark) appearance=dark; shift ;;
      --web) mode=web; shift ;;
      --listen) listen=1; shift ;;
      *) break ;;
    esac
  done
  bash tools/setup.sh
  build=${QUENLARK_BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja
  cmake --build "$build" --target quenlark quenlark-local-service
  output=$(realpath -m "${1:-$build/screenshot.png}")
  unset DBUS_SESSION_BUS_ADDRESS
  exec xvfb-run -a -s "-screen 0 1440x960x24" \
    dbus-run-session -- bash "$0" --on-display "$(realpath "$build")" "$output" "$signed_out" "$appearance" "$mode" "$listen"
fi

build=$2
output=$3
signed_out=$4
appearance=$5
mode=$6
listen=$7
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
# The logs of the run when something failed.
trap 'status=$?; [ $status -eq 0 ] || tail -n 20 "$work"/*.log >&2; cleanup' EXIT

# A private home for the run: no settings, session, keyring or caches of the person are read or
# written. The keyring is created and unlocked with a throw-away password, so storing the
# session asks nobody.
mkdir -m 700 "$work/home" "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export QT_QPA_PLATFORM=xcb
# The web engine refuses its sandbox to root, as on a build machine.
[ "$(id -u)" != 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
printf %s throw-away | gnome-keyring-daemon --unlock --components=secrets > /dev/null
binary=$build/src/quenlark
mkdir -p "$XDG_CONFIG_HOME/Quenlark/quenlark"
port=${SCREENSHOT_PORT:-18081}
printf '{"appearance":"%s","readerMode":"%s","apiBaseURL":"http://127.0.0.1:%s/","issuerURL":"http://127.0.0.1:%s"}' \
  "$appearance" "$mode" "$port" "$port" > "$XDG_CONFIG_HOME/Quenlark/quenlark/defaults.json"

# The "browser": follows the authorization address to the one-button sign-in page, submits it
# and hands the callback it redirects to over to the running application.
cat > "$work/browser" <<EOF
#!/usr/bin/env bash
set -euo pipefail
exec 2>>"$work/browser.log"
authorize=\$1
login=\$(curl -sS -o /dev/null -w '%{redirect_url}' "\$authorize")
page=\$(curl -sS "\$login")
action=\$(sed -n 's/.*<form method="post" action="\([^"]*\)".*/\1/p' <<<"\$page")
field=\$(sed -n 's/.*<input type="hidden" name="\([^"]*\)" value="\([^"]*\)".*/\1=\2/p' <<<"\$page")
origin=\$(sed -n 's|^\(https\{0,1\}://[^/]*\).*|\1|p' <<<"\$login")
# curl names no redirect to a scheme it cannot follow: the callback is read from the header.
callback=\$(curl -sS -o /dev/null -D - --data-urlencode "\$field" "\$origin\$action" | sed -n 's/^[Ll]ocation: //p' | tr -d '\r')
exec "$binary" "\$callback"
EOF
chmod +x "$work/browser"
export BROWSER=$work/browser

"$build/local-service/quenlark-local-service" --port "$port" > "$work/service.log" 2>&1 &
pids+=($!)
if [ "$listen" = 1 ]; then
  # Speech plays into a sink that keeps time and makes no sound; the application finds it as
  # the session's default output.
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=silent" \
    > "$work/sound.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break
    sleep 0.2
  done
fi
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.2
done

"$binary" > "$work/app.log" 2>&1 &
pids+=($!)
# The window of the application, looked up before every use.
find_window() {
  for _ in $(seq 10); do
    window=$(xdotool search --sync --onlyvisible --name '^Quenlark$' 2>/dev/null | tail -n 1 || true)
    [ -n "$window" ] && xdotool getwindowgeometry "$window" > /dev/null 2>&1 && return
    sleep 1
  done
}
find_window
sleep 2
if [ "$signed_out" = 1 ]; then
  # The showcase fetched from the service, its pictures stored and drawn into the drifting
  # mosaic.
  sleep 10
  import -window "$window" "$output"
  echo "Saved $output"
  exit 0
fi
# Return on the sign-in screen is "Sign in".
xdotool windowfocus --sync "$window" key --window "$window" Return
# Signed in, the sidebar fills with the demo user's channels.
sleep 8
# SCREENSHOT_CLICK="x,y" clicks there first (window coordinates), such as a sidebar row:
# "60,142" shows the highlights library and "60,114" the bookmarks of the demo user.
for click in ${SCREENSHOT_CLICK:-}; do
  find_window
  xdotool mousemove --window "$window" "${click%,*}" "${click#*,}" click 1
  sleep 5
done
find_window
# SCREENSHOT_SEARCH="text" opens the search sheet with Ctrl+K and types the text (empty: types
# nothing); the whole screen is captured, so that the sheet over the window shows.
if [ -n "${SCREENSHOT_SEARCH+set}" ]; then
  xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+k
  sleep 3
  [ -z "$SCREENSHOT_SEARCH" ] || xdotool type --delay 60 "$SCREENSHOT_SEARCH"
  sleep 5
  import -window root "$output"
  echo "Saved $output"
  exit 0
fi
import -window "$window" "$output"
echo "Saved $output"
if [ "$listen" = 1 ]; then
  sleep 5
  find_window
  import -window "$window" "${output%.png}-later.png"
  echo "Saved ${output%.png}-later.png"
fi
