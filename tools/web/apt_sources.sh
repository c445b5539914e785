#!/usr/bin/env bash
# Adds Debian's source entries (deb-src) beside the binary ones, with the same URIs,
# suites, components and Signed-By, so `apt-get source` can fetch SDL2, zlib and libpng.
set -euo pipefail
list=/etc/apt/sources.list.d/velmora-deb-src.sources
grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "No deb-src entry for apt-get source. Please run as root: $0"
  exit 1
fi
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ && /deb\.debian\.org\/debian\n|deb\.debian\.org\/debian$|debian-security/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
} > "$list.new"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/velmora-deb-src.list
fi
mv "$list.new" "$list"
apt-get update
