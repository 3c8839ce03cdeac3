#!/usr/bin/env bash
# Drives the real program as a screen reader does: through the accessibility
# bus (AT-SPI), with the buttons' own accessible actions, under Xvfb. Exits 77
# (skipped) with a message where the bus or the display cannot start.
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work="$(mktemp -d)"
export WORK="$work" PROGRAM="$program"
trap 'rm -rf "$work"' EXIT
# A session bus of its own; the accessibility bus is started on it when first asked for.
exec dbus-run-session -- bash -c '
  set -euo pipefail
  xvfb_pid="" app_pid=""
  cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  }
  trap cleanup EXIT
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 150); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { echo "SKIPPED: Xvfb did not start"; exit 77; }
  export DISPLAY=":$(head -1 "$WORK/display")"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1 \
    || { echo "SKIPPED: the accessibility bus does not start"; exit 77; }
  mkdir "$WORK/home" && cd "$WORK/home"
  HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" &
  app_pid=$!
  /usr/bin/python3 "'"$here"'/atspi_actions.py" "$app_pid"
'
