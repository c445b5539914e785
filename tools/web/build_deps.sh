#!/usr/bin/env bash
# Builds SDL2, zlib and libpng for the browser from Debian's source packages, with the
# emscripten compiler, into OUT (default build-web/deps): OUT/include and OUT/lib. The
# sources are fetched once (apt-get source) into OUT/src; a library already built is kept.
# `build_deps.sh OUT threads` builds them for a program with threads (shared memory:
# every object must be compiled for it), with SDL's pthread parts. VELMORA_DEPS_SRC names
# another build's OUT/src to take the sources from.
set -euo pipefail
shopt -s inherit_errexit  # a failure inside $(...) ends the script too
OUT=$(realpath -m "${1:-build-web/deps}")
FLAVOUR=${2:-}
CFLAGS=(-O2)
SDL_THREADS=src/thread/generic/*.c
if [ "$FLAVOUR" = threads ]; then
  CFLAGS+=(-pthread)
  SDL_THREADS="src/thread/pthread/*.c"
fi
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
SRC=$(realpath -m "${VELMORA_DEPS_SRC:-$OUT/src}")
mkdir -p "$SRC" "$OUT/lib" "$OUT/include" "$OUT/obj"
cd "$SRC"

# The package's source versions apt knows, newest first.
versions() {
  local vs=() i j t
  mapfile -t vs < <(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -u)
  for ((i = 0; i < ${#vs[@]}; i++)); do
    for ((j = i + 1; j < ${#vs[@]}; j++)); do
      if dpkg --compare-versions "${vs[j]}" gt "${vs[i]}"; then t=${vs[i]}; vs[i]=${vs[j]}; vs[j]=$t; fi
    done
  done
  printf '%s\n' "${vs[@]}"
}

# Debian's source of one package, unpacked with its patches; prints the directory. The
# newest version whose source a mirror serves is taken: a mirror may lack a security
# update's source (404) while it has the release's.
unpack() {
  local pkg=$1 dsc="" v dir
  dsc=$(ls "$pkg"_*.dsc 2>/dev/null | head -n1 || true)
  if [ -z "$dsc" ]; then
    for v in $(versions "$pkg"); do
      if apt-get source --download-only "$pkg=$v" >&2 && [ -f "${pkg}_${v#*:}.dsc" ]; then
        dsc=${pkg}_${v#*:}.dsc
        echo "Using the source of $pkg $v" >&2
        break
      fi
      rm -f "${pkg}_${v#*:}.dsc"
      echo "The source of $pkg $v could not be fetched; trying an older one" >&2
    done
    if [ -z "$dsc" ]; then
      echo "No source of $pkg could be fetched: is there a deb-src entry (tools/web/apt_sources.sh)?" >&2
      return 1
    fi
  fi
  dir=$(ls -d */ 2>/dev/null | grep -E "^(lib)?${2}-" | head -n1 || true)
  if [ -z "$dir" ]; then
    dpkg-source -x "$dsc" >&2
    dir=$(ls -d */ | grep -E "^(lib)?${2}-" | head -n1)
  fi
  echo "$SRC/${dir%/}"
}

# Compiles the C files given on stdin into OUT/obj/NAME and archives them as OUT/lib/libNAME.a.
archive() {
  local name=$1; shift
  mkdir -p "$OUT/obj/$name"
  xargs -P "$JOBS" -I{} sh -c 'f="{}"; o="'"$OUT/obj/$name"'/$(echo "$f" | tr / _).o"; emcc '"${CFLAGS[*]} $*"' -c "$f" -o "$o"'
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
     $SDL_THREADS src/timer/*.c src/timer/unix/*.c src/video/*.c src/video/emscripten/*.c \
     src/video/yuv2rgb/*.c src/libm/*.c | sed "s|^|$src/|") |
    archive SDL2 -I"$src/include" -Wno-everything
  mkdir -p "$OUT/include/SDL2"
  cp "$src"/include/*.h "$OUT/include/SDL2/"
fi
echo "Browser libraries in $OUT/lib: $(ls "$OUT/lib" | tr '\n' ' ')"
