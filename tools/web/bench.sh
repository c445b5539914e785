#!/usr/bin/env bash
# The browser build's figures, each against the desktop build measured in the same run:
# 1. headless passes under node against build/velmora, on the built-in world and on a
#    heavy one (tools/web/heavy_layout.py): wall time and processor time of all threads;
# 2. the site's size, gzipped (with the sample data);
# 3. the page in headless chromium: load to first frame, and passes per second against
#    the desktop window under Xvfb (both counted by --record, over the same seconds).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
PASSES=${PASSES:-5000}
SECONDS_SHOWN=${SECONDS_SHOWN:-12}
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

# Prints "wall cpu" seconds of PASSES headless passes.
headless() {  # program world
  local dir; dir=$(fresh run "$2")
  printf 'pass %d\n' "$PASSES" > "$work/script.txt"
  local where=(--data-dir "$dir/"); [ "$2" = heavy ] && where=("$dir/")  # the layout's own directory
  /usr/bin/time -f '%e %U %S' -o "$work/time" $1 "${where[@]}" --headless --seed 1 \
    --script "$work/script.txt" >/dev/null
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

echo "== headless, $PASSES passes (wall s, cpu s of all threads)"
for world in builtin heavy; do
  read -r dw dc < <(headless build/velmora $world)
  read -r nw nc < <(headless "node build-web/velmora-node.js" $world)
  awk -v w=$world -v dw=$dw -v dc=$dc -v nw=$nw -v nc=$nc 'BEGIN {
    printf "%-8s desktop %6.2f s (cpu %6.2f)  node %6.2f s (cpu %6.2f)  ratio %.2fx wall, %.2fx cpu\n",
           w, dw, dc, nw, nc, nw / dw, nc / dc }'
done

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
node -e '
  const p = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")), d = +process.argv[2], s = +process.argv[3];
  console.log(`load to first frame: ${p.firstFrameMs} ms (first seen in a screenshot after ${p.firstShotMs} ms)`);
  console.log(`passes per second: page ${(p.passes / s).toFixed(1)}, desktop window ${(d / s).toFixed(1)}` +
              ` (page/desktop ${(p.passes / d).toFixed(3)})`);' "$work/page.json" "$desktop" "$SECONDS_SHOWN"
