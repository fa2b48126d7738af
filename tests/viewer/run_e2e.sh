#!/usr/bin/env bash
# End-to-end test of the reader program: compiles the sample folder with
# folivo-cli, verifies the book with its own --check, starts the compiled book
# under Xvfb until its start page has loaded (with a screenshot for people to
# look at), then drives a reader window in-process with the Qt Test driver.
#
#   run_e2e.sh FOLIVO_CLI INTERFACE_DLL DRIVER SAMPLE_FOLDER WORK_FOLDER
#
# A second book, from e2e-files/ beside this script, holds files a page view
# may not show (PDF, zip, gzip), a JSON file for fetch(), a long page with
# places to bookmark and enough pages for a long table of contents.
set -euo pipefail

if [[ "${1:-}" == --inner ]]; then
    shift
    book=$1 driver=$2 source=$3 work=$4 files_book=$5
    # The compiled book itself: it must show its start page.
    FOLIVO_READER_TRACE=1 "$book" >"$work/reader-trace.txt" 2>"$work/reader-stderr.txt" &
    reader=$!
    for _ in $(seq 1 120); do
        grep -q $'^page-loaded\tbook://ebook/.*\tok$' "$work/reader-trace.txt" && break
        sleep 0.5
    done
    sleep 1
    import -window root "$work/reader.png" || true
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    cat "$work/reader-trace.txt"
    grep -q $'^window-title\t.' "$work/reader-trace.txt"
    if [[ -f "$source/../splash.jpg" ]]; then
        grep -q $'^splash-shown\t[1-9][0-9]*x[1-9][0-9]*$' "$work/reader-trace.txt"
    fi
    grep -q $'^page-loaded\tbook://ebook/.*\tok$' "$work/reader-trace.txt"

    FOLIVO_E2E_BOOK="$book" FOLIVO_E2E_SOURCE="$source" FOLIVO_E2E_SHOTS="$work" \
        FOLIVO_E2E_FILES_BOOK="$files_book" FOLIVO_E2E_FILES_SOURCE="$work/files-src" "$driver"
    exit
fi

cli=$1 stub=$2 driver=$3 source=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
book="$work/sample-book"
splash=()
[[ -f "$source/../splash.jpg" ]] && splash=(--splash "$source/../splash.jpg")
"$cli" new "$source" -o "$work/sample.ebp" --auto-toc "${splash[@]}" --output "$book"
"$cli" build "$work/sample.ebp" --stub "$stub" -o "$book"

files="$work/files-src"
cp -r "$(dirname "$0")/e2e-files" "$files"
(cd "$files" && printf 'packed notes\n' >notes.txt && gzip -9n notes.txt && zip -q -X data.zip data.json long.html)
# In a folder, so the contents list them above the start page, which must not scroll the list down.
mkdir -p "$files/more"
for i in $(seq -w 1 60); do
    printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>More %s</title></head><body><p>Page %s.</p></body></html>\n' \
        "$i" "$i" >"$files/more/page-$i.html"
done
"$cli" new "$files" -o "$work/files.ebp" --auto-toc --show-toc --start-page index.html --allow-print --no-splash \
    --output "$work/files-book"
# Two contents entries that name places on one page.
"$cli" toc "$work/files.ebp" --export "$work/files-toc.txt"
printf '  Part five | long.html#part-5\n  Part two | long.html#part-2\n' >>"$work/files-toc.txt"
"$cli" toc "$work/files.ebp" --import "$work/files-toc.txt" >/dev/null
"$cli" build "$work/files.ebp" --stub "$stub" -o "$work/files-book"

"$book" --check | tee "$work/check.txt"
grep -q '^Verified [1-9][0-9]* entries, [0-9]* bytes.$' "$work/check.txt"
# A reader with no book says so and fails.
if "$stub" --check 2>"$work/no-book.txt"; then
    echo "the bare reader program claimed to hold a book" >&2
    exit 1
fi
grep -q 'No e-book is attached' "$work/no-book.txt"

export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
xvfb-run -a -s "-screen 0 1280x860x24" "$0" --inner "$book" "$driver" "$source" "$work" "$work/files-book"
