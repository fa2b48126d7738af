#!/usr/bin/env bash
# Takes the manual's pictures of our own programs under Xvfb: the desktop
# program on a project of samples/book (each page, Check Book, German) and
# the compiled sample book in the reader. Writes docs/manual/images/*.png
# (small palette PNGs, committed) and full-size copies of every language
# under BUILD/screenshots/manual/ for people to look at.
#
#   docs/screenshots.sh [BUILD_DIR]     (default: build; needs folivo, folivo-cli, interface.dll)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [[ "${1:-}" != --inner ]]; then
    build="$(cd "${1:-$root/build}" && pwd)"
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" --inner "$build"
fi
build=$2
work="$build/screenshots/manual"
images="$root/docs/manual/images"
rm -rf "$work"
mkdir -p "$work/program" "$images"

# A program folder and settings of the script's own: choosing a language
# here leaves build/bin alone, and no user's settings are read or changed.
cp -a "$build/bin/folivo" "$build/bin/folivo-cli" "$build/bin/interface.dll" "$build/bin/splash.bmp" \
      "$build/bin/languages" "$work/program/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/Tarnel"
printf '[Settings]\nCheckNewVersion=0\n' > "$XDG_CONFIG_HOME/Tarnel/Folivo.conf"
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
cli="$work/program/folivo-cli"

# The sample book, with one broken link so that Check Book has something to
# say, in a short folder of its own: its paths show in the pictures.
books=$(mktemp -d /tmp/books-XXXXXX)
trap 'rm -rf "$books"' EXIT
cp -a "$root/samples/book" "$books/sample"
cp "$root/samples/splash.jpg" "$books/"
sed -i 's|<li><a href="about.html">|<li><a href="appendix.html">Appendix</a></li>\n  <li><a href="about.html">|' \
    "$books/sample/index.html"
"$cli" new "$books/sample" -o "$books/sample.ebp" --start-page index.html --enable-toc --show-toc \
    --title "Folivo Sample Book" \
    --author "The Folivo developers" --splash "$books/splash.jpg" --output "$books/sample-book" \
    --book-id "{0b6f3c1a-2d4e-4f60-8a7b-9c0d1e2f3a4b}" --build-time 2026-12-14 >/dev/null
"$cli" toc "$books/sample.ebp" --from index.html >/dev/null 2>&1
"$cli" build "$books/sample.ebp" >/dev/null

# Saves a window as a small palette PNG; the full picture stays in $work.
shoot() { # WINDOW NAME [KEEP_IN_MANUAL]
    import -window "$1" "$work/$2.png"
    if [[ "${3:-}" == manual ]]; then
        convert "$work/$2.png" -strip +dither -colors 128 "PNG8:$images/$2.png"
    fi
}
wait_window() { # NAME_PATTERN
    local id=""
    for _ in $(seq 1 120); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [[ -n "$id" ]] && break
        sleep 0.5
    done
    [[ -n "$id" ]] || { echo "screenshots: no window \"$1\"" >&2; return 1; }
    echo "$id"
}
# The navigation bar's rows, in window coordinates (below the menu and toolbar).
nav_click() { # WINDOW ROW
    xdotool mousemove --window "$1" 60 $((NAV_TOP + 34 + 26 * $2 + 8)) click 1
    sleep 0.7
}
NAV_TOP=${NAV_TOP:-60}

desktop() { # LANGUAGE_TAG MANUAL(yes|no)
    "$work/program/folivo" "$books/sample.ebp" &
    local pid=$! win
    win=$(wait_window "Folivo")
    xdotool windowmove "$win" 0 0
    sleep 2
    local keep=""
    [[ "$2" == yes ]] && keep=manual
    if [[ "$1" == en ]]; then
        shoot "$win" basic-settings manual
        nav_click "$win" 1; shoot "$win" about-dialog manual
        nav_click "$win" 2; shoot "$win" viewer-options manual
        nav_click "$win" 3; shoot "$win" viewer-style manual
        xdotool key --window "$win" F7
        sleep 3
        import -window root -crop 1280x900+0+0 "$work/check-root.png"
        local check
        check=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do
                    [[ "$w" != "$win" ]] && echo "$w"; done | tail -1)
        [[ -n "$check" ]] && shoot "$check" check-book manual
    else
        shoot "$win" "desktop-$1-basic" "$keep"
        nav_click "$win" 1; shoot "$win" "desktop-$1-about"
        nav_click "$win" 2; shoot "$win" "desktop-$1-options"
        nav_click "$win" 3; shoot "$win" "desktop-$1-style"
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

reader() { # LANGUAGE_TAG MANUAL(yes|no)
    "$cli" build "$books/sample.ebp" >/dev/null
    "$books/sample-book" &
    local pid=$! win
    win=$(wait_window "Folivo Sample Book")
    xdotool windowmove "$win" 0 0
    sleep 6
    local name=reader
    [[ "$1" != en ]] && name="reader-$1"
    if [[ "$2" == yes ]]; then shoot "$win" "$name" manual; else shoot "$win" "$name"; fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

desktop en yes
reader en yes
# The manual itself, as Help > Help Topics shows it (not a picture of the manual).
if [[ -x "$build/bin/docs/help.exe" ]]; then
    "$build/bin/docs/help.exe" &
    help=$!
    win=$(wait_window "Folivo Help")
    xdotool windowmove "$win" 0 0
    sleep 6
    shoot "$win" help
    kill "$help"; wait "$help" 2>/dev/null || true
fi
"$cli" language German >/dev/null
desktop de no
cp "$work/desktop-de-basic.png" "$work/german.png"
convert "$work/german.png" -strip +dither -colors 128 "PNG8:$images/german.png"
reader de no
"$cli" language SimplifiedChinese >/dev/null
desktop zh no
reader zh no
ls -l "$images"
