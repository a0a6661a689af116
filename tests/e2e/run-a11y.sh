#!/usr/bin/env bash
# Starts the program on a private X server with a private session bus and
# accessibility bus, then runs a screen-reader-like driver against it.
# Usage: run-a11y.sh <program> <documents folder> <driver.py>
set -euo pipefail
program="$1"
documents="$2"
driver="$3"

work="$(mktemp -d)"
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=""
for n in $(seq 70 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
bus_pid=$!
sleep 1

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
(cd "$documents" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

status=0
/usr/bin/python3 "$driver" || status=$?
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "the program is no longer running"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "--- program output"
  cat "$work/program.log"
fi
exit "$status"
