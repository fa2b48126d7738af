# Shared by bench/compile and bench/compile-growth (sourced, not run).
# Needs: $work (a scratch folder) and a fail function.

# measure LABEL OUTPUT COMMAND...: runs COMMAND once, its standard output
# dropped, and appends "seconds peak-RSS-kB output-bytes" to $work/LABEL.
# OUTPUT (a file or a folder) is removed first; "-" when the command writes
# to its standard output only (the size is then 0). The peak is that of the
# largest single process (for a pipeline, its largest member).
measure() {
  local label="$1" output="$2" start end size=0
  shift 2
  [ "$output" = - ] || rm -rf "$output"
  # What earlier runs wrote goes to the disk first, so that its writing
  # does not fall into this run's time.
  sync
  start=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"; then
    cat "$work/stderr" >&2
    fail "$label failed"
  fi
  end=$EPOCHREALTIME
  [ "$output" = - ] || size=$(du -sb "$output" | cut -f1)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(tail -n 1 "$work/rss") $size" >>"$work/$label"
}

# median FILE COLUMN / largest FILE COLUMN: over the runs recorded by measure.
median() {
  cut -d' ' -f"$2" "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
largest() { cut -d' ' -f"$2" "$1" | sort -g | tail -n 1; }

# mib KILOBYTES or bytes BYTES -> MiB with one decimal.
kib_to_mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
bytes_to_mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
# ratio A B -> A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# The memory goal for a folder: 64 MiB plus four times its largest file, in kB.
memory_goal_kb() {
  local biggest
  biggest=$(find -L "$1" -type f -printf '%s\n' | sort -n | tail -n 1)
  echo $((64 * 1024 + 4 * ${biggest:-0} / 1024))
}

# The reader program to build on: STUB, the build's interface.dll, or a
# 2 MB stand-in (the reader is only built with the Qt programs).
pick_stub() {
  local stub="${STUB:-$build/bin/interface.dll}"
  if [ ! -f "$stub" ]; then
    echo "note: $stub not built; a 2 MB stand-in takes its place" >&2
    stub="$work/stand-in.dll"
    head -c $((2 * 1024 * 1024)) /dev/urandom >"$stub"
  fi
  echo "$stub"
}
