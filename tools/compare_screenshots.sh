#!/bin/sh
# Usage: tools/compare_screenshots.sh BEFORE_BINARY AFTER_BINARY [WORKDIR]
#
# Runs two builds of the program headless on the same input scripts and compares every
# screenshot byte for byte: a change that should not alter a pixel shows here if it does.
# Two worlds: the built-in one, and one near the segment budget (990 tracks of 1000
# straight segments, 300 trains of 10 cars).
# Prints one line per screenshot; the exit status is 1 when any differs.
set -e
before=$1
after=$2
work=${3:-$(mktemp -d)}
[ -x "$before" ] && [ -x "$after" ] || { echo "usage: $0 BEFORE_BINARY AFTER_BINARY [WORKDIR]" >&2; exit 2; }
mkdir -p "$work"

python3 - "$work/near_budget.traindat.txt" <<'PY'
import sys
lines = ["version", "  0.34"]
desc = " ".join(["f*99"] * 10) + " f*10"  # 1000 straight segments
for i in range(1, 991):
    lines += ["track", f"  T{i}", "  999900000", f"  {1000000000 + (i - 1) * 20000}", "  0", "  0", f"  {desc}",
              "trackend"]
for i in range(1, 301):  # model, track, size, segment, position, speed, control
    lines += ["Train", "  Blue Train", f"  T{i}", "  10", "  40", "  0", f"  {60 + i % 40}", "  0"]
lines += ["place", "  House", "  1000100000", "  999900000", "  0", "  1000120000", "  999900000", "  0",
          "  0xC00000", "  4"]
lines += ["view", "  0", "  0", "  0", "  0", "  0", "  1000", "  -999760", "  -999760", "  0", "  1", "  0"]
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
PY

# @ stands for the data directory. Drive, click near a track root and press Delete, undo
# the last step (the load, in the near-budget world), redo it, follow a train, zoom out,
# debug view and grid.
steps='screenshot @a.png
pass 40
screenshot @b.png
mouse 141 241 1
pass 2
mouse 141 241 0
pass 2
screenshot @c.png
key Delete
key y
pass 3
screenshot @d.png
key Ctrl+Z
pass 3
screenshot @e.png
key Ctrl+Y
pass 3
screenshot @f.png
key 1
key Tab
pass 30
screenshot @g.png
key PageDown
key PageDown
pass 5
screenshot @h.png
key d
key g
pass 3
screenshot @i.png
key Esc
pass 1'
printf 'pass 3\n%s\n' "$steps" > "$work/builtin.txt"
# Empty the built-in world, then load the near-budget one.
printf 'pass 2\nkey Delete\nkey y\npass 2\nkey f\nkey y\npass 3\n%s\n' "$steps" > "$work/near.txt"

status=0
for world in builtin near; do
  for which in before after; do
    bin=$before
    [ "$which" = after ] && bin=$after
    # The same directory for both runs: the status line may show its path.
    d=$work/run
    rm -rf "$d" "$work/$world-$which"
    mkdir -p "$d"
    : > "$d/trainini.txt"
    [ "$world" = near ] && cp "$work/near_budget.traindat.txt" "$d/traindat.txt"
    sed "s|@|$d/|g" "$work/$world.txt" > "$d/script.txt"
    "$bin" --headless --seed 7 --data-dir "$d/" --script "$d/script.txt" > "$d/out.txt" 2>&1 || true
    mv "$d" "$work/$world-$which"
  done
  for f in "$work/$world-before"/*.png; do
    n=$(basename "$f")
    if cmp -s "$f" "$work/$world-after/$n"; then
      echo "$world $n same"
    else
      echo "$world $n DIFFERS"
      status=1
    fi
  done
done
exit $status
