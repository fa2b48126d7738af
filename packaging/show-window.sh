#!/usr/bin/env bash
# Starts a program on the X display of the caller (xvfb-run), waits for its
# main window (a visible window of the given name, wider than a splash),
# writes a screenshot of the screen and ends the program. Prints the pid of
# the window's program, the pid started and the window's geometry.
#   show-window.sh NAME_REGEX SCREENSHOT.png PROGRAM [ARG...]
set -u
name="$1" shot="$2"
shift 2
"$@" &
pid=$!
for _ in $(seq 120); do
  for window in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    if [ "${geometry%%x*}" -gt 500 ] 2>/dev/null; then
      sleep 1
      import -window root "$shot"
      echo "$(xdotool getwindowpid "$window") $pid $geometry"
      kill "$pid"
      wait "$pid" 2>/dev/null
      exit 0
    fi
  done
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
  sleep 0.5
done
echo "no window named $name after 60 s" >&2
kill "$pid"
exit 1
