#!/usr/bin/env bash
# The browser build's proof of sameness and its page test:
# 1. every end-to-end test runs each of its program runs twice, with build/velmora and
#    with the node build, and fails on any byte of difference (output, log, saved
#    files, screenshots);
# 2. the page in Debian's chromium (tools/web/page_test.js).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
tools/web/npm_deps.sh
log=$(mktemp /tmp/velmora-twin-XXXXXX.log)
export VELMORA_TWIN="node $root/build-web/velmora-node.js" VELMORA_TWIN_LOG=$log
status=0
for t in build/e2e_*_test build/world_roundtrip_test; do
  echo "== $(basename "$t") (desktop and node)"
  (cd build && "$root/$t" --gtest_brief=1) || status=1
done
unset VELMORA_TWIN VELMORA_TWIN_LOG
echo "Runs compared: $(grep -c '^same ' "$log" || true) the same, $(grep -c '^DIFFERENT ' "$log" || true) different," \
     "$(grep -c '^skipped' "$log" || true) skipped (random without --seed, or PNG/PDF plans: desktop only)"
grep -A20 '^DIFFERENT ' "$log" | head -60 || true
rm -f "$log"
echo "== node without --headless"
# No screen under node: the program says to run it headless, it does not fail inside SDL.
empty=$(mktemp -d /tmp/velmora-node-XXXXXX)
if out=$(node build-web/velmora-node.js --data-dir "$empty/" 2>&1) || ! grep -q "run it with --headless" <<<"$out"; then
  echo "FAILED: node without --headless said: $out"
  status=1
fi
rm -rf "$empty"
echo "== the page in chromium"
NODE_PATH=$root/build-web/npm/node_modules node tools/web/page_test.js build-web/site build/velmora || status=1
exit $status
