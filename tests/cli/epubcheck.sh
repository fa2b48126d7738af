#!/usr/bin/env bash
# The EPUB of the sample book and of the manual, checked by epubcheck (the
# EPUB format's own validator): no error may be reported. Its warnings are
# the ones the README explains (pages keep their .html names).
#   epubcheck.sh PROGRAM_DIR SOURCE_DIR
set -euo pipefail
bin="${1:?usage: epubcheck.sh PROGRAM_DIR SOURCE_DIR}"
src="${2:?usage: epubcheck.sh PROGRAM_DIR SOURCE_DIR}"
# Debian's /usr/bin/epubcheck is the jar itself, run through binfmt_misc,
# which a container may not have; java runs it everywhere.
jar=/usr/share/java/epubcheck.jar
[ -f "$jar" ] && command -v java >/dev/null || { echo "epubcheck is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
check() {
  local name="$1" folder="$2"
  shift 2
  "$bin/folivo-cli" new "$folder" -o "$work/$name.ebp" >/dev/null
  for step in "$@"; do eval "$step"; done
  "$bin/folivo-cli" build "$work/$name.ebp" --format epub -o "$work/$name.epub" >/dev/null
  if ! java -jar "$jar" "$work/$name.epub" >"$work/$name.log" 2>&1; then
    grep -E '^(ERROR|FATAL)' "$work/$name.log" | head -20 >&2
    echo "epubcheck found errors in the EPUB of $folder" >&2
    exit 1
  fi
  echo "$name: $(grep -c '^WARNING' "$work/$name.log" || true) warnings, no errors"
}
check sample "$src/samples/book" '"$bin/folivo-cli" toc "$work/sample.ebp" --auto >/dev/null'
check manual "$src/docs/manual" '"$bin/folivo-cli" toc "$work/manual.ebp" --import "$src/docs/manual-toc.txt" >/dev/null'
