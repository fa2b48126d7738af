#!/usr/bin/env bash
# A book whose start page is a huge HTML page, opened in the real reader
# program under Xvfb: the reader must stay responsive enough to close. The
# page is made here (MEGABYTES of varied paragraphs), compiled with
# folivo-cli, and the book is started; once its window shows and the page
# has had LOAD seconds, Ctrl+Q (the reader's Exit) goes to the window and
# the program must end, with status 0, within CLOSE seconds. Prints the
# build time, the reader's time to show its window and to close, and the
# peak resident memory of the reader and of its largest engine process.
#   huge_page.sh PROGRAM_DIR [MEGABYTES] [SHOTS_DIR]
# Environment: HUGE_PAGE_REPEAT=1 makes the page one short paragraph again
# and again (deflate packs it hundreds to one); HUGE_PAGE_LOAD (seconds,
# default 8); HUGE_PAGE_CLOSE (seconds, default 20); HUGE_PAGE_LIMIT_MB (a
# bound on the reader's own peak memory, default 1024).
# Exits 77 (skipped) where there is no reader program, Xvfb or xdotool.
set -euo pipefail
bin="${1:?usage: huge_page.sh PROGRAM_DIR [MEGABYTES] [SHOTS_DIR]}"
megabytes="${2:-1024}"
shots="${3:-}"
load="${HUGE_PAGE_LOAD:-8}"
close_limit="${HUGE_PAGE_CLOSE:-20}"
memory_limit_mb="${HUGE_PAGE_LIMIT_MB:-1024}"
cli="$bin/folivo-cli"
stub="$bin/interface.dll"
[ -x "$cli" ] || { echo "no folivo-cli in $bin" >&2; exit 1; }
[ -f "$stub" ] || { echo "SKIPPED: no reader program in $bin"; exit 77; }

# On a display of its own, whatever display the caller has.
if [ "${FOLIVO_UNDER_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
  done
  FOLIVO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x860x24" bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
now_ms() { date +%s%3N; }

work="$(mktemp -d)"
reader=""
cleanup() {
  [ -n "$reader" ] && kill -KILL "$reader" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ---- the book ---------------------------------------------------------------
# One megabyte of paragraphs of random words (about 3.4 to 1 under deflate,
# as prose is), repeated: the page compresses as a real one would.
src="$work/src"
mkdir -p "$src"
awk 'BEGIN {
  srand(7)
  n = split("the a book page large reader window text line of and to in is it that was for on are with as his" \
            " they be at one have this from or had by word but what some we can out other were all there when" \
            " up use your how said an each she which do their time if will way about many then them write", w, " ")
  size = 0
  while (size < 1048576) {
    line = "<p id=\"p" NR++ "\">"
    k = 8 + int(rand() * 20)
    for (i = 0; i < k; i++) line = line w[1 + int(rand() * n)] " "
    line = line "</p>"
    print line
    size += length(line) + 1
  }
}' >"$work/chunk"
if [ "${HUGE_PAGE_REPEAT:-}" = 1 ]; then
  yes '<p>The same short paragraph, again and again.</p>' | head -c 1048576 >"$work/chunk" || true
fi
{
  printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Huge</title></head><body>\n'
  for _ in $(seq "$megabytes"); do cat "$work/chunk"; done
  printf '</p></body></html>\n'
} >"$src/index.html"
echo '<!DOCTYPE html><html><head><title>Small</title></head><body><p>A small page.</p></body></html>' >"$src/small.html"
rm "$work/chunk"
page_bytes=$(stat -c %s "$src/index.html")

"$cli" new "$src" -o "$work/book.ebp" --output "$work/Book" >/dev/null
start=$(now_ms)
"$cli" build "$work/book.ebp" --stub "$stub" >/dev/null || fail "the build failed"
build_ms=$(( $(now_ms) - start ))
rm -rf "$src" # the disk space goes back before the reader runs
echo "book: a start page of $page_bytes bytes; built in $build_ms ms into $(stat -c %s "$work/Book") bytes"

# ---- the reader ---------------------------------------------------------------
# A home of its own, so that the reader's settings and state go nowhere else.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$HOME"
# Chromium refuses its sandbox as root; the software renderer suits Xvfb.
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"

"$work/Book" >"$work/reader.out" 2>&1 &
reader=$!
started=$(now_ms)

# Peak memory, sampled: the kernel's high-water mark (VmHWM) of the reader
# and of each process below it (the engine's), read while they live.
reader_peak_kb=0 engine_peak_kb=0 total_peak_kb=0
descendants() {
  local pid child
  for pid in "$@"; do
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
      echo "$child"
      descendants "$child"
    done
  done
}
status_kb() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" /proc/"$1"/status 2>/dev/null || true; }
sample() {
  local hwm rss total=0 pid
  hwm=$(status_kb "$reader" VmHWM)
  [ -n "$hwm" ] && [ "$hwm" -gt "$reader_peak_kb" ] && reader_peak_kb=$hwm
  rss=$(status_kb "$reader" VmRSS)
  total=$(( total + ${rss:-0} ))
  for pid in $(descendants "$reader"); do
    hwm=$(status_kb "$pid" VmHWM)
    [ -n "$hwm" ] && [ "$hwm" -gt "$engine_peak_kb" ] && engine_peak_kb=$hwm
    rss=$(status_kb "$pid" VmRSS)
    total=$(( total + ${rss:-0} ))
  done
  [ "$total" -gt "$total_peak_kb" ] && total_peak_kb=$total
  return 0
}
# Samples for about $1 seconds while the reader lives; answers false once it has ended.
watch_for() {
  local until=$(( $(now_ms) + $1 * 1000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    kill -0 "$reader" 2>/dev/null || return 1
    sample
    sleep 0.2
  done
}

# The main window, not the splash: the widest visible window of the reader.
# (Qt may make the window anew once the page view is in it: look it up again
# before each use.)
main_window() {
  local candidate width found=""
  for candidate in $(xdotool search --onlyvisible --pid "$reader" 2>/dev/null || true); do
    width=$(xdotool getwindowgeometry "$candidate" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [ "${width:-0}" -gt 500 ] && found=$candidate
  done
  echo "$found"
}
deadline=$(( $(now_ms) + 60000 ))
while [ -z "$(main_window)" ]; do
  [ "$(now_ms)" -lt "$deadline" ] || fail "no reader window after 60 s: $(cat "$work/reader.out")"
  watch_for 1 || fail "the reader ended before its window showed: $(cat "$work/reader.out")"
done
shown_ms=$(( $(now_ms) - started ))
watch_for "$load" || fail "the reader ended by itself while the page loaded: $(cat "$work/reader.out")"
title=$(xdotool getwindowname "$(main_window)" 2>/dev/null || true)
echo "reader: the window's title once the page had $load s: $title"
if [ -n "$shots" ] && command -v import >/dev/null; then
  mkdir -p "$shots"
  import -window root "$shots/huge-page-${megabytes}mb.png" 2>/dev/null || true
fi

# ---- closing ------------------------------------------------------------------
# As a person would: the window takes the keyboard focus, then the keys go
# through the X server.
window=$(main_window)
[ -n "$window" ] || fail "the reader's window went away before it was asked to close"
timeout 10 xdotool windowfocus --sync "$window" || fail "the reader's window did not take the keyboard focus"
xdotool key ctrl+q
asked=$(now_ms)
closed=0
while [ $(( $(now_ms) - asked )) -lt $(( close_limit * 1000 )) ]; do
  if ! kill -0 "$reader" 2>/dev/null; then
    closed=1
    break
  fi
  sample
  sleep 0.1
done
close_ms=$(( $(now_ms) - asked ))
if [ "$closed" = 0 ]; then
  kill -KILL "$reader" 2>/dev/null || true
  fail "the reader did not close within $close_limit s of Ctrl+Q"
fi
status=0
wait "$reader" || status=$?
reader=""
echo "reader: window after $shown_ms ms; closed $close_ms ms after Ctrl+Q; peak memory: reader" \
     "$(( reader_peak_kb / 1024 )) MB, largest engine process $(( engine_peak_kb / 1024 )) MB," \
     "all together $(( total_peak_kb / 1024 )) MB"
[ "$status" = 0 ] || fail "the reader ended with status $status: $(cat "$work/reader.out")"
[ "$(( reader_peak_kb / 1024 ))" -le "$memory_limit_mb" ] ||
  fail "the reader's own peak memory $(( reader_peak_kb / 1024 )) MB passes $memory_limit_mb MB"
echo "the reader stayed responsive and closed"
