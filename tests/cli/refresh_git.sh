#!/usr/bin/env bash
# The maintainer's loop on a docs tree kept in git: a project in its JSON
# form beside the docs, rules for the files it leaves out, then a page added
# and one removed, "refresh", "build", and the book's entries compared with
# what the rules say. Also: the JSON diff of the change is those two lines,
# and a second checkout in another folder builds the same book entries.
#   refresh_git.sh PROGRAM_DIR
set -euo pipefail
bin="${1:?usage: refresh_git.sh PROGRAM_DIR}"
cli="$bin/folivo-cli"
[ -x "$cli" ] || { echo "no folivo-cli in $bin" >&2; exit 1; }
command -v git >/dev/null || { echo "git is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
mkdir -p "$repo/docs/guide" "$repo/docs/drafts" "$repo/book"
stub="$work/reader"
head -c 20000 /dev/zero | tr '\0' 'R' >"$stub"
page() { printf '<html><head><title>%s</title></head><body>%s</body></html>\n' "$2" "$2" >"$repo/docs/$1"; }
page index.html Home
page guide/one.html One
page guide/two.html Two
page drafts/wip.html Draft
echo 'body {}' >"$repo/docs/style.css"
cd "$repo"
git init -q
git config user.email ci@example.invalid
git config user.name CI

fail() { echo "FAIL: $*" >&2; exit 1; }
"$cli" new docs -o book/book.json --output "$repo/book/Book" --auto-toc >/dev/null
# Drafts stay out, and so does any page called scratch.html wherever it appears later.
"$cli" files book/book.json exclude 'drafts/**' '**/scratch.html' 2>"$work/err" >/dev/null
grep -q 'matches no file now' "$work/err" || fail "no warning for a rule that matches nothing yet"
grep -q '"folder": "../docs/"' book/book.json || fail "the source folder is not relative to the JSON file"
git add -A && git commit -qm one

# The docs change: a page added, one removed, a new draft and a scratch page.
page guide/three.html Three
rm docs/guide/two.html
page drafts/next.html Next
page guide/scratch.html Scratch
"$cli" refresh book/book.json >"$work/out" 2>"$work/err"
grep -q '"guide/two.html" is gone from the folder' "$work/err" || fail "the removed page is not named: $(cat "$work/err")"
grep -q 'names a page that is gone' "$work/err" || fail "the contents entry of the removed page is not reported"
grep -q '3 files added, 1 gone' "$work/out" || fail "refresh said: $(cat "$work/out")"

# The JSON diff is the change in the docs, line by line: 3 added and 1 removed entries.
added=$(git diff -U0 -- book/book.json | grep -c '^+ ' || true)
removed=$(git diff -U0 -- book/book.json | grep -c '^- ' || true)
git diff -U0 -- book/book.json | grep -q '^+    {"path": "guide/three.html", "include": true, "search": true' \
  || fail "the new page is not one line: $(git diff -- book/book.json)"
git diff -U0 -- book/book.json | grep -q '^+    {"path": "guide/scratch.html", "include": false, "search": false' \
  || fail "the rule did not leave scratch.html out"
[ "$added" -le 4 ] && [ "$removed" -le 2 ] || fail "the diff is $added added and $removed removed lines"

"$cli" check book/book.json >/dev/null 2>&1 || true
"$cli" build book/book.json --stub "$stub" >/dev/null
# The book's files are what the rules say: not the drafts nor the scratch page, the new page, not the removed one.
"$cli" info "$repo/book/Book" >"$work/info"
for want in index.html 'guide\one.html' 'guide\three.html' style.css; do
  grep -qF "$want" "$work/info" || fail "the book lacks $want"
done
for unwanted in 'guide\two.html' 'drafts\' 'scratch.html'; do
  ! grep -qF "$unwanted" "$work/info" || fail "the book holds $unwanted"
done
git add -A && git commit -qm two

# Another checkout in another folder: the same entries, no edits by hand.
git clone -q "$repo" "$work/elsewhere"
"$cli" get "$work/elsewhere/book/book.json" folder | grep -qx "$work/elsewhere/docs/" || fail "the clone's folder is not its own"
"$cli" build "$work/elsewhere/book/book.json" --stub "$stub" >/dev/null
[ -f "$work/elsewhere/book/Book" ] || fail "the clone's book is not built beside its JSON file"
names() { "$cli" info --json "$1" | grep -o '"name": "[^"]*"' | sort; }
[ "$(names "$repo/book/Book")" = "$(names "$work/elsewhere/book/Book")" ] || fail "the clone's book has other entries"
echo "ok"
