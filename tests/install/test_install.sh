#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# there, from a folder without fare data, under Xvfb: it must find its demo
# route under share/ and show the first stop's fares after the lamp test.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/386 bin/hy3tool share/applications/milnea.desktop \
         share/icons/hicolor/scalable/apps/milnea.svg \
         share/milnea/demo/12.hy3 share/milnea/demo/12tp.csv share/milnea/demo/sounds/key.wav; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
grep -q '^Categories=Education;Simulation;$' "$prefix/share/applications/milnea.desktop" \
  || fail "desktop entry categories"
grep -q '^Name\[ja\]=' "$prefix/share/applications/milnea.desktop" || fail "Japanese name"
"$prefix/bin/386" --version | grep -q '^386 ' || fail "--version"
# The voices go with the install where they were fetched; the installed
# program lists them, without a display.
if [ -d "$build/voices" ]; then
  [ -f "$prefix/share/milnea/voices/mei/mei_normal.htsvoice" ] || fail "not installed: the voices"
  [ -f "$prefix/share/milnea/voices/mei/COPYRIGHT.txt" ] || fail "not installed: the voices' licence"
  if command -v open_jtalk >/dev/null; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/386" --voices | grep -q '^mei_normal' \
      || fail "the installed program does not list its voices"
  fi
fi

# A display of its own; the program starts where there is no fare data.
# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 150); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(head -1 "$work/display")"
mkdir "$work/home" && cd "$work/home"
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$prefix/bin/386" --route 12 --section 1 &
app_pid=$!

# The lamp test lasts 3 s; then cell 1 shows the first stop's fare, lit.
board=""
for _ in $(seq 100); do
  board="$(DISPLAY="$display" xdotool search --onlyvisible --name '^ミルネア - 型番:386$' 2>/dev/null | head -1 || true)"
  [ -n "$board" ] && break
  sleep 0.1
done
[ -n "$board" ] || fail "the board did not show"
sleep 5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
DISPLAY="$display" import -window "$board" "$work/board.png"
# Cell 1 at 100 %: 52 x 20 pixels at (121, 45); lit segments are 0xF8D272.
convert "$work/board.png" -crop 52x20+121+45 -format %c histogram:info:- | grep -qi 'F8D272' \
  || fail "the first stop's fare is not on the board (demo route not found?)"
[ -f "$work/home/12.hy3" ] && fail "the test folder had fare data"
echo "installed program found its demo route"
