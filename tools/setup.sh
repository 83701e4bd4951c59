#!/usr/bin/env bash
# Installs every Debian package the project needs, skipping what is already present.
# Safe to run again; needs root or sudo when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-declarative-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
  gnome-keyring dbus dbus-x11 xvfb xdg-utils desktop-file-utils
  qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev fonts-inter fonts-vollkorn fonts-noto-color-emoji nodejs
  libssl-dev tzdata libsimdjson-dev
  qt6-multimedia-dev libespeak-ng-dev libexttextcat-dev libexttextcat-data
  # The native audio and video players: Qt Multimedia plays through GStreamer.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # A sound server with a silent output for screenshots of listening on a virtual display.
  pulseaudio
  curl xdotool imagemagick
  # Faces for the scripts the bundled ones lack (Arabic, Hebrew, Japanese and the other
  # CJK scripts): the reader's text falls back to them.
  fonts-noto-core fonts-noto-cjk
)

# One query for the whole list, so that a machine with everything returns at once.
declare -A installed=()
while read -r status name; do
  [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm comes with some Node.js builds and is a package of its own in Debian's.
if ! command -v npm >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
fi

# The icon sets and the monospaced face, unpacked at pinned versions into third_party/npm
# (ignored by git). The build picks the files it needs from there.
npm_assets=(boxicons@2.1.4 @fortawesome/fontawesome-free@6.7.2 geist@1.10.0)
root="$(cd "$(dirname "$0")/.." && pwd)/third_party/npm"
for spec in "${npm_assets[@]}"; do
  name=${spec%@*}
  dir="$root/$name"
  [ "$(cat "$dir/.pinned" 2>/dev/null)" = "$spec" ] && continue
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "$spec" >/dev/null)
  rm -rf "$dir"
  mkdir -p "$dir"
  tar -xzf "$work"/*.tgz -C "$dir" --strip-components=1
  echo "$spec" > "$dir/.pinned"
  rm -rf "$work"
done

# The reader script's page-extraction library, at the version package-lock.json pins, into
# tools/reader-script/node_modules (ignored by git). The build bundles it into the script.
reader_script="$(cd "$(dirname "$0")" && pwd)/reader-script"
if ! [ "$(cat "$reader_script/node_modules/.installed" 2>/dev/null)" = "$(sha256sum < "$reader_script/package-lock.json")" ]; then
  (cd "$reader_script" && npm ci --silent --no-audit --no-fund --ignore-scripts)
  sha256sum < "$reader_script/package-lock.json" > "$reader_script/node_modules/.installed"
fi
