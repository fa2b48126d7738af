#!/usr/bin/env bash
# The EPUB of the sample book, the manual and (when installed) the Python
# documentation, checked by epubcheck (the EPUB format's own validator): no
# error may be reported, and no warning but the two the README explains
# (pages keep their .html names; the start page opens the book).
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
  "$bin/folivo-cli" build "$work/$name.ebp" --format epub -o "$work/$name.epub" $force >/dev/null 2>"$work/$name.notes"
  if ! java -jar "$jar" "$work/$name.epub" >"$work/$name.log" 2>&1; then
    grep -E '^(ERROR|FATAL)' "$work/$name.log" | cut -c1-300 | head -20 >&2
    echo "epubcheck found errors in the EPUB of $folder" >&2
    exit 1
  fi
  # NAV-011: the spine starts at the start page, which the contents may
  # list further down.
  if grep '^WARNING' "$work/$name.log" | grep -v -e 'should have the extension ".xhtml"' -e '^WARNING(NAV-011)' | cut -c1-300 | head -20 | grep . >&2; then
    echo "epubcheck gave warnings the README does not explain on the EPUB of $folder" >&2
    exit 1
  fi
  echo "$name: $(grep -c '^WARNING' "$work/$name.log" || true) warnings, no errors"
}
force=
check sample "$src/samples/book" '"$bin/folivo-cli" toc "$work/sample.ebp" --auto >/dev/null'
check manual "$src/docs/manual" '"$bin/folivo-cli" toc "$work/manual.ebp" --import "$src/docs/manual-toc.txt" >/dev/null'
# The pages of a real documentation set, with what HTML5 dropped; --force:
# they link to a changelog Debian leaves out.
python=/usr/share/doc/python3.11/html
if [ -d "$python" ]; then
  force=--force
  check python "$python" '"$bin/folivo-cli" toc "$work/python.ebp" --auto >/dev/null'
fi
