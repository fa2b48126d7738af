#!/bin/sh
# The web help in a real browser, from file://: the script builds the
# contents tree and marks the start page, a search finds words, phrases and
# Chinese text but not a page left out of the search, and the frame page's
# address opens a page of the help by its spaced, non-ASCII name.
# Usage: webhelp_browser.sh FOLIVO_CLI [SCREENSHOT_FOLDER]
set -eu
cli=$1
shots=${2:-}
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed; skipped"
    exit 77
fi
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/book/sub dir"
cat > "$t/book/index.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>Start &amp; more</title></head>
<body><p>Welcome. <a href="sub%20dir/%C3%BCber%20uns.html#part">next</a></p></body></html>
HTML
cat > "$t/book/sub dir/über uns.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>Über uns</title></head>
<body><p>The zebrafish swims.</p><p id="part">搜索引擎 is Chinese.</p></body></html>
HTML
cat > "$t/book/secret.html" <<'HTML'
<!DOCTYPE html><html><head><title>Secret</title></head><body><p>hushword</p></body></html>
HTML
"$cli" new "$t/book" -o "$t/p.ebp" --auto-toc --enable-toc > /dev/null
"$cli" files "$t/p.ebp" nosearch secret.html > /dev/null
"$cli" build "$t/p.ebp" --format web -o "$t/site" > /dev/null
frame="file://$t/site/help.html"

dom() {
    profile=$(mktemp -d "$t/profile.XXXXXX")
    timeout 60 "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$profile" $(test "$(id -u)" = 0 && echo --no-sandbox) \
        --virtual-time-budget=5000 --dump-dom "$frame$1" 2>/dev/null
}
shot() {
    [ -n "$shots" ] || return 0
    profile=$(mktemp -d "$t/profile.XXXXXX")
    timeout 60 "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$profile" $(test "$(id -u)" = 0 && echo --no-sandbox) \
        --window-size=1000,600 --virtual-time-budget=5000 --screenshot="$shots/$2.png" "$frame$1" > /dev/null 2>&1
}
failed=0
expect() { # what, text, pattern
    if printf '%s' "$2" | grep -q -- "$3"; then echo "ok: $1"; else echo "FAILED: $1 (no $3)"; failed=1; fi
}
refuse() {
    if printf '%s' "$2" | grep -q -- "$3"; then echo "FAILED: $1 ($3)"; failed=1; else echo "ok: $1"; fi
}

page=$(dom "")
expect "the script builds the tree" "$page" 'class="twisty"'
expect "the start page is marked" "$page" 'class="current" aria-current="page">Start &amp; more</a>'
expect "the page is linked by its encoded name" "$page" 'href="sub%20dir/%C3%BCber%20uns.html"'
shot "" contents

found=$(dom "#search=zebrafish")
expect "a word is found" "$found" 'Pages found: 1<'
expect "the result links the page" "$found" '<a href="sub%20dir/%C3%BCber%20uns.html" target="page">Über uns</a>'
shot "#search=zebrafish" search
expect "a phrase is found" "$(dom '#search=%22the%20zebrafish%20swims%22')" 'Pages found: 1<'
expect "words out of order are no phrase" "$(dom '#search=%22swims%20zebrafish%22')" 'Pages found: 0<'
expect "Chinese text is found as a phrase" "$(dom '#search=%E6%90%9C%E7%B4%A2')" 'Pages found: 1<'
expect "a typed word is a prefix only while typed" "$(dom '#search=zebra')" 'Pages found: 0<'
expect "a page left out of the search is not found" "$(dom '#search=hushword')" 'Pages found: 0<'

opened=$(dom "#sub%20dir/%C3%BCber%20uns.html#part")
expect "the address opens a page" "$opened" 'src="sub%20dir/%C3%BCber%20uns.html#part"'
expect "the opened page is marked" "$opened" 'class="current" aria-current="page">Über uns</a>'
refuse "an address outside the help is not opened" "$(dom '#javascript:alert(1)')" 'src="javascript'
exit $failed
