# Velmora — build, run, test, benchmark.
#   make run      install missing packages, build (Release), start on ./data/
#   make test     install missing packages, build, run every test through CTest
#   make bench    build and run the benchmarks
#   make sanitize build and run every test under ASan + UBSan (build-asan/)
#   make fuzz     build the fuzz targets with clang and run each for FUZZ_SECONDS
#   make install  build and install under PREFIX (default /usr/local; DESTDIR honoured)
#   make deb      build the Debian package (build/velmora_*.deb)
#   make clean

BUILD_PKGS := cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
TEST_PKGS  := xvfb xauth x11-apps xdotool python3 desktop-file-utils appstream
DEB_PKGS   := dpkg-dev file
FUZZ_PKGS  := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release
PREFIX ?= /usr/local

.PHONY: run test bench sanitize fuzz clean build deps deps-test deps-fuzz install deb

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

bench: build
	@for b in build/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

sanitize: deps-test
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps-fuzz
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
	  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p build-fuzz/corpus-$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -seed=1 -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	      build-fuzz/corpus-$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build build-asan build-fuzz
