#!/usr/bin/env bash
# A compiled book started where there is no display: one line that says so
# and status 1, never the toolkit's abort; --help, --version and --check work.
#
#   run_no_display.sh FOLIVO_CLI INTERFACE_DLL SAMPLE_FOLDER WORK_FOLDER
set -euo pipefail
cli=$1 stub=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
book="$work/book"
"$cli" new "$source" -o "$work/book.ebp" --output "$book" >/dev/null
"$cli" build "$work/book.ebp" --stub "$stub" >/dev/null

fail() { echo "run_no_display.sh: $*" >&2; exit 1; }
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# No display named, and a display named that nobody serves.
for how in unset unreachable; do
  status=0
  if [[ $how == unset ]]; then
    bare timeout 60 "$book" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  else
    bare DISPLAY=:4711 timeout 60 "$book" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  fi
  [[ $status == 1 ]] || fail "$how: status $status, not 1: $(cat "$work/err.txt")"
  [[ $(wc -l <"$work/err.txt") == 1 ]] || fail "$how: not one line: $(cat "$work/err.txt")"
  grep -q 'needs a graphical display' "$work/err.txt" || fail "$how: $(cat "$work/err.txt")"
  echo "$how: $(cat "$work/err.txt")"
done

bare "$book" --help >"$work/help.txt" || fail "--help failed"
grep -q -- '--check' "$work/help.txt" || fail "--help does not list --check"
bare "$book" --version >"$work/version.txt" || fail "--version failed"
grep -q '^Folivo Reader [0-9]' "$work/version.txt" || fail "--version: $(cat "$work/version.txt")"
bare "$book" --check >"$work/check.txt" || fail "--check failed"
grep -q '^Verified ' "$work/check.txt" || fail "--check: $(cat "$work/check.txt")"
echo "no display: one line and status 1; --help, --version and --check work"
