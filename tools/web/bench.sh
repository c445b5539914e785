#!/usr/bin/env bash
# The browser build's figures, each against the desktop build measured in the same run:
# 1. headless passes under node against build/velmora, on the built-in world and on a
#    heavy one (tools/web/heavy_layout.py): wall time and processor time of all threads,
#    a pass apart from the start-up;
# 2. the site's size, gzipped (with the sample data);
# 3. the page in headless chromium: load to first frame (median of LOADS), and passes per
#    second against the desktop window under Xvfb (both counted by --record, over the same
#    seconds).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
PASSES=${PASSES:-5000}
SECONDS_SHOWN=${SECONDS_SHOWN:-12}
LOADS=${LOADS:-5}
work=$(mktemp -d /tmp/velmora-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
tools/web/npm_deps.sh >/dev/null

fresh() {  # a data directory for one run; the heavy world as its layout
  local dir=$work/$1
  rm -rf "$dir"; mkdir -p "$dir"
  cp data/trainini.txt data/*.bmp "$dir/"
  if [ "$2" = heavy ]; then python3 tools/web/heavy_layout.py > "$dir/traindat.txt"; fi
  echo "$dir"
}

# Prints "wall cpu" seconds of a headless run of N passes.
headless() {  # program world N
  local dir; dir=$(fresh run "$2")
  printf 'pass %d\n' "$3" > "$work/script.txt"
  local where=(--data-dir "$dir/"); [ "$2" = heavy ] && where=("$dir/")  # the layout's own directory
  /usr/bin/time -f '%e %U %S' -o "$work/time" $1 "${where[@]}" --headless --seed 1 \
    --script "$work/script.txt" >/dev/null
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}

# A pass is a run of PASSES passes less a run of one (the start-up: for node also the
# wasm's compile and its thread), over PASSES - 1.
echo "== headless passes: ms a pass (wall, cpu of all threads), start-up s apart"
for world in builtin heavy; do
  line="$world"
  for program in build/velmora "node build-web/velmora-node.js"; do
    read -r w1 c1 < <(headless "$program" $world 1)
    read -r wn cn < <(headless "$program" $world "$PASSES")
    line="$line $w1 $c1 $wn $cn"
  done
  echo "$line"
done | awk -v n=$PASSES '{
  dw = ($4 - $2) / (n - 1) * 1000; dc = ($5 - $3) / (n - 1) * 1000
  nw = ($8 - $6) / (n - 1) * 1000; nc = ($9 - $7) / (n - 1) * 1000
  printf "%-8s desktop %.3f ms (cpu %.3f)  node %.3f ms (cpu %.3f)  ratio %.2fx wall, %.2fx cpu;" \
         "  start-up desktop %.2f s, node %.2f s (cpu %.2f)\n", $1, dw, dc, nw, nc, nw / dw, nc / dc, $2, $6, $7 }'

echo "== the site"
size=0
for f in $(find build-web/site -type f); do size=$((size + $(gzip -9c "$f" | wc -c))); done
echo "gzipped: $size bytes ($(awk -v s=$size 'BEGIN { printf "%.2f", s / 1048576 }') MB), raw $(du -sb build-web/site | cut -f1) bytes"

echo "== the page against the desktop window"
dir=$(fresh window builtin)
XDG_CONFIG_HOME=$work xvfb-run -a -s '-screen 0 1280x1024x24' sh -c \
  "build/velmora --scale 1 --seed 1 --data-dir $dir/ --record $dir/record.txt & pid=\$!; sleep $SECONDS_SHOWN; kill -TERM \$pid; wait \$pid" \
  >/dev/null 2>&1 || true
desktop=$(awk '$1 == "pass" { n += $2 } END { print n + 0 }' "$dir/record.txt")
NODE_PATH=$root/build-web/npm/node_modules node tools/web/page_test.js build-web/site build/velmora --bench \
  --seconds "$SECONDS_SHOWN" > "$work/page.json"
cat "$work/page.json"
# The load again on fresh browser profiles (a first visit each): its median, as a browser
# starting up on this machine moves it by a second from one load to the next.
for i in $(seq 2 "$LOADS"); do
  NODE_PATH=$root/build-web/npm/node_modules node tools/web/page_test.js build-web/site build/velmora --bench \
    --seconds 3 >> "$work/page.json"
done
node -e '
  const runs = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map((l) => JSON.parse(l));
  const p = runs[0], d = +process.argv[2], s = +process.argv[3];
  const firsts = runs.map((r) => r.firstFrameMs).sort((a, b) => a - b);
  console.log(`load to first frame: median ${firsts[firsts.length >> 1]} ms of ${firsts.length} loads (${firsts.join(", ")} ms;` +
              ` first seen in a screenshot after ${p.firstShotMs} ms in the first)`);
  console.log(`passes per second: page ${(p.passes / s).toFixed(1)}, desktop window ${(d / s).toFixed(1)}` +
              ` (page/desktop ${(p.passes / d).toFixed(3)})`);' "$work/page.json" "$desktop" "$SECONDS_SHOWN"
