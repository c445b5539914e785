# Velmora — build, run, test, benchmark.
#   make run      install missing packages, build (Release), start on ./data/
#   make test     install missing packages, build, run every test through CTest
#   make bench    build and run the benchmarks
#   make sanitize build and run every test under ASan + UBSan (build-asan/)
#   make fuzz     build the fuzz targets with clang and run each for FUZZ_SECONDS
#   make install  build and install under PREFIX (default /usr/local; DESTDIR honoured)
#   make deb      build the Debian package (build/velmora_*.deb) and check it with lintian
#   make docs     draw the pictures of docs/guide.md into docs/img with the program
#   make fuzz-long  the release run: FUZZ_LONG_SECONDS (one hour) shared by all targets
#   make clean

BUILD_PKGS := cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libcairo2-dev fonts-dejavu-core libgtest-dev libbenchmark-dev
TEST_PKGS  := xvfb xauth x11-apps xdotool python3 desktop-file-utils appstream poppler-utils librsvg2-bin openbox lintian
DEB_PKGS   := dpkg-dev file lintian
FUZZ_PKGS  := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 3600
JOBS ?= $(shell nproc)

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release
# ccache, where installed, shares compiled objects between build trees and worktrees.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
endif
PREFIX ?= /usr/local

.PHONY: run test bench sanitize fuzz fuzz-long fuzz-build clean build deps deps-test deps-fuzz install deb docs

define ensure_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing || exit 1; \
	  else \
	    echo "Missing packages. Please run:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

deps:
	$(call ensure_packages,$(BUILD_PKGS))

deps-test: deps
	$(call ensure_packages,$(TEST_PKGS))

deps-fuzz: deps
	$(call ensure_packages,$(FUZZ_PKGS))

build: deps
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/velmora --data-dir data/

test: deps-test build
	cd build && ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

deb: build
	$(call ensure_packages,$(DEB_PKGS))
	cd build && cpack -G DEB
	lintian --fail-on error,warning build/velmora_*.deb

# The guide's pictures: plans of the examples and of the guide's track-language blocks,
# and headless screenshots, all drawn by build/velmora (tests compare them pixel for pixel).
docs: deps-test build
	python3 tools/make_docs.py build/velmora docs/img

bench: build
	@for b in build/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

sanitize: deps-test
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz-build: deps-fuzz
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
	  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

# Each target from its committed seeds plus what earlier runs found (build-fuzz/corpus/NAME);
# -timeout makes an input that stalls a finding. The targets are the executable files
# build-fuzz/*_fuzz; $(1) is the seconds per target and may use $$count, their number.
define run_fuzz_targets
	@targets=$$(find build-fuzz -maxdepth 1 -type f -perm -u+x -name '*_fuzz' | sort); \
	count=$$(echo $$targets | wc -w); seconds=$(1); \
	for f in $$targets; do \
	  name=$$(basename $$f); mkdir -p build-fuzz/corpus/$$name; \
	  echo "== $$name ($$seconds s)"; \
	  $$f -seed=1 -max_total_time=$$seconds -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	      build-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done
endef

fuzz: fuzz-build
	$(call run_fuzz_targets,$(FUZZ_SECONDS))

fuzz-long: fuzz-build
	$(call run_fuzz_targets,$$(( $(FUZZ_LONG_SECONDS) / count )))

clean:
	rm -rf build build-asan build-fuzz

# The browser build (build-web/): SDL2, libpng and zlib from Debian's source packages,
# built with Debian's emscripten; the page and its tests run in Debian's chromium.
#   make web        build-web/site/ (a static site) and build-web/velmora-node.js
#   make web-serve  serve the site on http://127.0.0.1:8000/
#   make web-test   every end-to-end run repeated by the node build, byte for byte,
#                   then the page in headless chromium
#   make web-bench  the browser build's figures against the desktop build's
WEB_PKGS := emscripten chromium nodejs dpkg-dev python3
WEB_PORT ?= 8000
.PHONY: web web-deps web-npm web-serve web-test web-bench

web-deps:
	@tools/web/apt_sources.sh
	$(call ensure_packages,$(WEB_PKGS))
	@command -v npm >/dev/null || $(MAKE) --no-print-directory web-npm

# npm comes with some builds of node; Debian's own npm otherwise.
web-npm:
	$(call ensure_packages,npm)

web: web-deps
	tools/web/build.sh

web-serve: web
	@echo "Velmora on http://127.0.0.1:$(WEB_PORT)/"
	cd build-web/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

web-test: web build deps-test
	tools/web/test.sh

web-bench: web build deps-test
	tools/web/bench.sh
