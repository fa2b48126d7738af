#!/usr/bin/env bash
# A program started through a link finds its program folder: folivo-cli,
# reached through a link to a link from another folder, builds a book with
# the folder's reader (interface.dll) and current language file.
#   test-program-dir-link.sh PATH/TO/folivo-cli BOOK_FOLDER
set -euo pipefail
cli="$1"
pages="$2"
programs="$(dirname "$(readlink -f "$cli")")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/bin" "$tmp/elsewhere"
ln -s "$cli" "$tmp/elsewhere/folivo-cli"
ln -s ../elsewhere/folivo-cli "$tmp/bin/fcli"
cd "$tmp"
bin/fcli new "$pages" -o project.ebp --output "$tmp/book" >/dev/null
bin/fcli build project.ebp >/dev/null
bin/fcli extract book out >/dev/null

current="$(sed -n 's/^[[:space:]]*[Cc]urrent[[:space:]]*=[[:space:]]*\([^[:space:]]*\).*/\1/p' \
  "$programs/languages/language.ini" | tr -d '\r' | head -1)"
[ -n "$current" ] || { echo "no current language in $programs/languages/language.ini"; exit 1; }
cmp "$programs/languages/$current" out/language.ini ||
  { echo "the book does not carry the program folder's language file $current"; exit 1; }
# The book is the folder's reader, its icon picture (2,216 bytes at most)
# replaced, with the book appended.
reader_size=$(stat -c %s "$programs/interface.dll")
[ "$(stat -c %s book)" -gt "$reader_size" ] || { echo "the book is smaller than the reader"; exit 1; }
changed=$(cmp -l -n "$reader_size" "$programs/interface.dll" book | wc -l || true)
[ "$changed" -le 2216 ] || { echo "the book does not start with the folder's reader ($changed bytes differ)"; exit 1; }
echo "folivo-cli through two links found $programs (interface.dll, languages/$current)"
