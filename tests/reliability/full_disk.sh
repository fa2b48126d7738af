#!/usr/bin/env bash
# A full disk and a read-only folder, for real: a small tmpfs mounted in a
# mount namespace of this script's own (nothing outside sees it). A book and
# a project are written into it, then written again with less and less room
# left until the disk runs out (ENOSPC), and again once the folder is read
# only. Every failure must name the file and the system's reason, leave the
# earlier book or project byte for byte, and leave nothing beside it;
# extract must remove what it wrote.
#   full_disk.sh PROGRAM_DIR
# Exits 77 (skipped) where a mount namespace cannot be made.
set -euo pipefail
bin="${1:?usage: full_disk.sh PROGRAM_DIR}"
cli="$bin/folivo-cli"
[ -x "$cli" ] || { echo "no folivo-cli in $bin" >&2; exit 1; }

if [ "${FOLIVO_IN_NAMESPACE:-}" != 1 ]; then
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIPPED: this system does not allow a mount namespace here (unshare -m needs root or user namespaces)"
    exit 77
  fi
  FOLIVO_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi

work="$(mktemp -d)"
disk="$work/disk"
mkdir -p "$disk"
cleanup() { umount "$disk" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=4m,mode=0755 tmpfs "$disk" 2>/dev/null; then
  echo "SKIPPED: cannot mount a tmpfs in the mount namespace"
  exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

# The source folders lie outside the small disk; only outputs go there.
small="$work/small"
src="$work/src"
mkdir -p "$small" "$src/pages"
echo '<html><head><title>Home</title></head><body>home</body></html>' | tee "$small/index.html" >"$src/index.html"
for i in $(seq 0 49); do
  { echo "<html><head><title>Page $i</title></head><body>"; seq "$i" $((i + 3000)); echo "</body></html>"; } \
    >"$src/pages/p$i.htm"
done
head -c 400000 /dev/urandom >"$src/pages/noise.bin"
head -c 20000 /dev/zero | tr '\0' 'S' >"$work/stub"
stub="$work/stub"
project="$disk/book.ebp"
book="$disk/Book"

# The earlier book is a small one; the project that is then written again
# and again makes a much larger one.
"$cli" new "$small" -o "$project" --output "$book" >/dev/null || fail "saving the first project"
"$cli" build "$project" --stub "$stub" >/dev/null || fail "building the first book"
"$cli" new "$src" -o "$work/large.ebp" --output "$book" >/dev/null
"$cli" build "$work/large.ebp" --stub "$stub" -o "$work/large-book" >/dev/null
need=$(stat -c %s "$work/large-book")
cp "$work/large.ebp" "$project"
cp "$project" "$work/project.before"
cp "$book" "$work/book.before"

avail() { df -B1 --output=avail "$disk" | tail -1 | tr -d ' '; }

# Leaves about `room` bytes free on the disk.
fill_to() {
  rm -f "$disk/filler"
  local free
  free=$(avail)
  if [ "$free" -gt "$1" ]; then
    fallocate -l $((free - $1)) "$disk/filler" 2>/dev/null || head -c $((free - $1)) /dev/zero >"$disk/filler" 2>/dev/null || true
  fi
}

# The disk holds the book, the project and the filler, nothing else.
expect_nothing_beside() {
  local extra
  extra=$(find "$disk" -mindepth 1 -maxdepth 1 ! -name Book ! -name book.ebp ! -name filler -printf '%f ' )
  [ -z "$extra" ] || fail "$1: left beside the target: $extra"
}

# Runs a command that must fail with the system's reason and the file named.
expect_failure() {
  local what="$1" target="$2" reason="$3"
  shift 3
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "$what: exit status $status, expected 1: $(cat "$work/err")"
  grep -q "\"$target" "$work/err" || fail "$what: the error does not name $target: $(cat "$work/err")"
  grep -q "$reason" "$work/err" || fail "$what: the error does not say \"$reason\": $(cat "$work/err")"
}

trials=0
# ---- the book, with less and less room ----------------------------------------
for room in 0 4096 16384 65536 131072 262144 $((need / 2)) $((need - 65536)) $((need - 8192)); do
  fill_to "$room"
  expect_failure "build with $room bytes free" "$book" "No space left on device" \
    "$cli" build "$project" --stub "$stub"
  cmp -s "$book" "$work/book.before" || fail "build with $room bytes free: the earlier book changed"
  expect_nothing_beside "build with $room bytes free"
  trials=$((trials + 1))
done
fill_to $((need + 262144))
"$cli" build "$project" --stub "$stub" >/dev/null || fail "the build with room enough"
"$cli" info "$book" >/dev/null || fail "the book built with room enough is not whole"
cp "$book" "$work/book.before"
echo "book: $trials builds on a full disk failed cleanly; with room they succeed"

# ---- the project, with less room than it needs ----------------------------------
size=$(stat -c %s "$project")
trials=0
for room in 0 4096 $(( size / 2 / 4096 * 4096 )) $(( (size - 1) / 4096 * 4096 )); do
  [ "$room" -lt "$size" ] || continue
  # The temporary file needs the whole size while the earlier file is still there.
  fill_to "$room"
  expect_failure "save with $room bytes free" "$project" "No space left on device" \
    "$cli" set "$project" title="Full $room"
  cmp -s "$project" "$work/project.before" || fail "save with $room bytes free: the earlier project changed"
  expect_nothing_beside "save with $room bytes free"
  trials=$((trials + 1))
done
echo "project: $trials saves on a full disk failed cleanly"

# ---- extract onto the full disk ----------------------------------------------
fill_to 65536
expect_failure "extract onto a full disk" "$disk/pages" "No space left on device" \
  "$cli" extract "$book" "$disk/pages"
[ ! -e "$disk/pages" ] || fail "extract onto a full disk left $(find "$disk/pages" | head -5)"
echo "extract: a full disk fails cleanly and leaves nothing"

# ---- a read-only folder -------------------------------------------------------
rm -f "$disk/filler"
mount -o remount,ro "$disk"
expect_failure "build into a read-only folder" "$book" "Read-only file system" "$cli" build "$project" --stub "$stub"
expect_failure "save into a read-only folder" "$project" "Read-only file system" "$cli" set "$project" title="RO"
expect_failure "extract into a read-only folder" "$disk/pages" "Read-only file system" \
  "$cli" extract "$book" "$disk/pages"
cmp -s "$book" "$work/book.before" || fail "read-only: the book changed"
cmp -s "$project" "$work/project.before" || fail "read-only: the project changed"
expect_nothing_beside "read-only folder"
echo "read-only folder: build, save and extract fail cleanly"
mount -o remount,rw "$disk"
echo "nothing lost"
