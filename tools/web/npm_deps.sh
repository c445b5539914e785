#!/usr/bin/env bash
# puppeteer-core from npm into build-web/npm (it drives /usr/bin/chromium; it downloads
# no browser of its own).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -d build-web/npm/node_modules/puppeteer-core ] && exit 0
mkdir -p build-web/npm
cd build-web/npm
[ -f package.json ] || echo '{"private": true}' > package.json
npm install --no-audit --no-fund --loglevel=error puppeteer-core@23
