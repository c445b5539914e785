#!/usr/bin/env bash
# The browser build into build-web/: the libraries from Debian's sources (kept once
# built; a second set for node's threads), then the program for the page
# (build-web/site/) and for node (build-web/velmora-node.js).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc's own node modules
tools/web/build_deps.sh build-web/deps
VELMORA_DEPS_SRC=$PWD/build-web/deps/src tools/web/build_deps.sh build-web/deps-threads threads  # node's
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_WEB_DEPS="$PWD/build-web/deps" \
  "${launcher[@]}" >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}"
echo "The site: build-web/site/ ($(du -sh build-web/site | cut -f1)); headless for node: build-web/velmora-node.js"
