#!/usr/bin/env bash
# Runs a command on a private X server with the openbox window manager, as a
# student's desktop has one: window placement, activation and real key events
# (xdotool) go through the window manager and the X keyboard map.
# Usage: run-x11.sh <command> [arguments...]
set -euo pipefail

work="$(mktemp -d)"
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 "${GMS_X11_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 5>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

XDG_CONFIG_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
setxkbmap us 2>/dev/null || true

export QT_QPA_PLATFORM=xcb
"$@"
