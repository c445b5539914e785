#!/usr/bin/env bash
# Builds SDL2, zlib and libpng for the browser from Debian's source packages, with the
# emscripten compiler, into OUT (default build-web/deps): OUT/include and OUT/lib. The
# sources are fetched once (apt-get source) into OUT/src; a library already built is kept.
set -euo pipefail
OUT=$(realpath -m "${1:-build-web/deps}")
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$OUT/src" "$OUT/lib" "$OUT/include" "$OUT/obj"
cd "$OUT/src"

# Debian's source of one package, unpacked with its patches; prints the directory.
unpack() {
  local pkg=$1 dir
  if ! ls -d "$pkg"-*/ >/dev/null 2>&1 && ! ls "$pkg"_*.dsc >/dev/null 2>&1; then
    apt-get source --download-only "$pkg" >&2
  fi
  dir=$(ls -d */ 2>/dev/null | grep -E "^(lib)?${2}-" | head -n1 || true)
  if [ -z "$dir" ]; then
    dpkg-source -x "$(ls "$pkg"_*.dsc | head -n1)" >&2
    dir=$(ls -d */ | grep -E "^(lib)?${2}-" | head -n1)
  fi
  echo "$OUT/src/${dir%/}"
}

# Compiles the C files given on stdin into OUT/obj/NAME and archives them as OUT/lib/libNAME.a.
archive() {
  local name=$1; shift
  mkdir -p "$OUT/obj/$name"
  xargs -P "$JOBS" -I{} sh -c 'f="{}"; o="'"$OUT/obj/$name"'/$(echo "$f" | tr / _).o"; emcc -O2 '"$*"' -c "$f" -o "$o"'
  rm -f "$OUT/lib/lib$name.a"
  emar rcs "$OUT/lib/lib$name.a" "$OUT/obj/$name"/*.o
}

if [ ! -f "$OUT/lib/libz.a" ]; then
  src=$(unpack zlib zlib)
  (cd "$src" && ls adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
     infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c | sed "s|^|$src/|") |
    archive z -DHAVE_UNISTD_H
  cp "$src/zlib.h" "$src/zconf.h" "$OUT/include/"
fi

if [ ! -f "$OUT/lib/libpng16.a" ]; then
  src=$(unpack libpng1.6 png1.6)
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  (cd "$src" && ls png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
     pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c | sed "s|^|$src/|") |
    archive png16 -I"$OUT/include" -DPNG_ARM_NEON_OPT=0
  cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$OUT/include/"
fi

if [ ! -f "$OUT/lib/libSDL2.a" ]; then
  src=$(unpack libsdl2 sdl2)
  (cd "$src" && ls src/*.c src/atomic/*.c src/audio/*.c src/audio/disk/*.c src/audio/dummy/*.c \
     src/audio/emscripten/*.c src/cpuinfo/*.c src/events/*.c src/file/*.c src/filesystem/emscripten/*.c \
     src/haptic/*.c src/haptic/dummy/*.c src/joystick/*.c src/joystick/emscripten/*.c \
     src/loadso/dlopen/*.c src/locale/*.c src/locale/emscripten/*.c src/misc/*.c src/misc/emscripten/*.c \
     src/power/*.c src/power/emscripten/*.c src/render/*.c src/render/opengles2/*.c \
     src/render/software/*.c src/sensor/*.c src/sensor/dummy/*.c src/stdlib/*.c src/thread/*.c \
     src/thread/generic/*.c src/timer/*.c src/timer/unix/*.c src/video/*.c src/video/emscripten/*.c \
     src/video/yuv2rgb/*.c src/libm/*.c | sed "s|^|$src/|") |
    archive SDL2 -I"$src/include" -Wno-everything
  mkdir -p "$OUT/include/SDL2"
  cp "$src"/include/*.h "$OUT/include/SDL2/"
fi
echo "Browser libraries in $OUT/lib: $(ls "$OUT/lib" | tr '\n' ' ')"
