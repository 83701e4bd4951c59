#!/usr/bin/env bash
# Prints the application's desktop entry with its Exec line starting the given binary, so that
# the browser hands the sign-in callback to that build.
# Usage: tools/desktop-entry.sh <built quenlark.desktop> <binary>
set -euo pipefail
template=$1
binary=$2

# The path as one argument of an Exec line. Bare when it holds no reserved character: the
# generic xdg-open of bare X sessions splits the line at spaces and takes quotes as part of the
# name. Otherwise in double quotes, inside which ", `, $ and \ take a backslash. The line is a
# string value too, whose own escapes come on top (a backslash doubles, a newline is \n), and a
# % is doubled everywhere, quoted or not, so that it is not read as a field code.
exec_argument() {
  local argument=$1
  case $argument in
    *[[:space:]\"\'\\\<\>~\|\&\;\$\*\?\#\(\)\`]*)
      argument=${argument//\\/\\\\}
      argument=${argument//\"/\\\"}
      argument=${argument//\`/\\\`}
      argument=${argument//\$/\\\$}
      argument="\"$argument\""
      ;;
  esac
  argument=${argument//\\/\\\\}
  argument=${argument//$'\n'/\\n}
  argument=${argument//$'\t'/\\t}
  argument=${argument//$'\r'/\\r}
  printf '%s' "${argument//%/%%}"
}

while IFS= read -r line; do
  case $line in
    Exec=*) printf 'Exec=%s %%u\n' "$(exec_argument "$binary")" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$template"
