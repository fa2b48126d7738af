#!/usr/bin/env bash
# Kills folivo-cli with SIGKILL at random moments while it builds a book and
# while it saves a project, TRIALS times each, and checks after every kill:
#   - the book or project is byte for byte the one before the trial, or else
#     a whole new one (for a book: "folivo-cli info" and the book's own
#     "--check" both accept it; for a project: "get" reads the new value);
#   - nothing lies beside it but at most the one temporary file the killed
#     run left, recognisable by its name; the next write removes it.
# At the end one undisturbed run leaves no temporary file at all.
#   kill_loop.sh PROGRAM_DIR [TRIALS] [SECONDS]
# SECONDS bounds each half (default 30): a slow machine runs fewer trials
# rather than running long; at least a tenth of TRIALS must run.
set -euo pipefail
bin="${1:?usage: kill_loop.sh PROGRAM_DIR [TRIALS] [SECONDS]}"
trials="${2:-100}"
budget="${3:-30}"
cli="$bin/folivo-cli"
stub="$bin/interface.dll"
[ -x "$cli" ] || { echo "no folivo-cli in $bin" >&2; exit 1; }
if [ -f "$stub" ]; then
  reader_check=1
else
  # The command line alone was built: a stand-in reader, whose books cannot check themselves.
  reader_check=0
  echo "note: no reader program in $bin; books are checked with folivo-cli info only"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
src="$work/src"
out="$work/out"
mkdir -p "$src/pages" "$out"
if [ "$reader_check" = 0 ]; then
  stub="$work/stub"
  head -c 20000 /dev/zero | tr '\0' 'S' >"$stub"
fi

# A book of a few hundred files, a part of them incompressible, so that a
# build takes long enough to be caught at every stage.
echo '<html><head><title>Home</title></head><body><a href="pages/p0.htm">p0</a></body></html>' >"$src/index.html"
for i in $(seq 0 99); do
  { echo "<html><head><title>Page $i</title></head><body>"; seq "$i" $((i + 400)); echo "</body></html>"; } \
    >"$src/pages/p$i.htm"
done
head -c 200000 /dev/urandom >"$src/pages/noise.bin"
# Changed by every trial, so that a new book differs from the one before.
echo "<html><head><title>Changing</title></head><body>first</body></html>" >"$src/pages/changing.htm"

project="$out/book.ebp"
book="$out/Book"
"$cli" new "$src" -o "$project" --output "$book" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

now_ms() { date +%s%3N; }

# The names in the output folder other than the book and the project.
others() { find "$out" -mindepth 1 -maxdepth 1 ! -name Book ! -name book.ebp -printf '%f\n' | sort; }

# Checks the folder after a kill: nothing but temporary files of the target.
check_leftovers() {
  local target="$1" name
  local count=0
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    case "$name" in
      ".$target.folivo-tmp-"??????) count=$((count + 1)) ;;
      *) fail "unexpected file beside the $target: $name" ;;
    esac
  done < <(others)
  [ "$count" -le 1 ] || fail "$count temporary files of $target: the next write did not remove the stale one"
  echo "$count"
}

book_is_whole() {
  "$cli" info "$book" >/dev/null 2>&1 || return 1
  if [ "$reader_check" = 1 ]; then
    "$book" --check >/dev/null 2>&1 || return 1
  fi
}

# A random moment in [0, limit] milliseconds, as seconds for sleep.
random_moment() {
  local ms=$(( (RANDOM * 32768 + RANDOM) % ($1 + 1) ))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

# ---- the build -------------------------------------------------------------
run_build() { "$cli" build "$project" --stub "$stub" --threads 2 >/dev/null 2>&1; }
start=$(now_ms)
run_build || fail "the first build failed"
run_build || fail "the second build failed"
duration=$(( ($(now_ms) - start) / 2 ))
book_is_whole || fail "an undisturbed build is not whole"
# Kill moments cover the run as measured; on a busy machine some runs take
# longer and some less, so both outcomes occur.
window=$(( duration + 5 ))
echo "build takes about ${duration} ms; killing at random moments up to ${window} ms"

kept=0 whole=0 temps=0 done_trials=0
deadline=$(( $(now_ms) + budget * 1000 ))
for trial in $(seq 1 "$trials"); do
  [ "$(now_ms)" -lt "$deadline" ] || break
  echo "<html><head><title>Changing</title></head><body>trial $trial $RANDOM</body></html>" >"$src/pages/changing.htm"
  cp "$book" "$work/before"
  "$cli" build "$project" --stub "$stub" --threads 2 >/dev/null 2>&1 &
  pid=$!
  sleep "$(random_moment "$window")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if cmp -s "$book" "$work/before"; then
    kept=$((kept + 1))
  elif book_is_whole; then
    whole=$((whole + 1))
  else
    cp "$book" "$work/damaged-book"
    fail "trial $trial: the book is neither the earlier one nor whole"
  fi
  left=$(check_leftovers Book)
  temps=$((temps + left))
  done_trials=$trial
done
[ "$done_trials" -ge $(( (trials + 9) / 10 )) ] || fail "only $done_trials build trials ran in ${budget} s"
run_build || fail "the build after the kills failed"
book_is_whole || fail "the book after the kills is not whole"
[ -z "$(others)" ] || fail "temporary files remain after an undisturbed build: $(others | tr '\n' ' ')"
echo "build: $done_trials kills; earlier book kept $kept times, a whole new book $whole times;" \
     "$temps temporary files left by kills, each removed by the next build"

# ---- the project save --------------------------------------------------------
start=$(now_ms)
for i in 1 2 3 4 5; do "$cli" set "$project" title="Warm $i" >/dev/null; done
duration=$(( ($(now_ms) - start) / 5 ))
window=$(( duration + 2 ))
echo "set takes about ${duration} ms; killing at random moments up to ${window} ms"

kept=0 whole=0 temps=0 done_trials=0
deadline=$(( $(now_ms) + budget * 1000 ))
for trial in $(seq 1 "$trials"); do
  [ "$(now_ms)" -lt "$deadline" ] || break
  cp "$project" "$work/before"
  "$cli" set "$project" title="Trial $trial" >/dev/null 2>&1 &
  pid=$!
  sleep "$(random_moment "$window")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if cmp -s "$project" "$work/before"; then
    kept=$((kept + 1))
  elif [ "$("$cli" get "$project" title 2>/dev/null)" = "Trial $trial" ] && "$cli" info "$project" >/dev/null 2>&1; then
    whole=$((whole + 1))
  else
    cp "$project" "$work/damaged-project"
    fail "trial $trial: the project is neither the earlier one nor whole"
  fi
  left=$(check_leftovers book.ebp)
  temps=$((temps + left))
  done_trials=$trial
done
[ "$done_trials" -ge $(( (trials + 9) / 10 )) ] || fail "only $done_trials save trials ran in ${budget} s"
"$cli" set "$project" title="Last" >/dev/null || fail "the save after the kills failed"
[ -z "$(others)" ] || fail "temporary files remain after an undisturbed save: $(others | tr '\n' ' ')"
echo "save: $done_trials kills; earlier project kept $kept times, the new project $whole times;" \
     "$temps temporary files left by kills, each removed by the next save"
echo "nothing lost"
