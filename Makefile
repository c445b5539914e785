# Velmora — build, run, test, benchmark.
#   make run      install missing packages, build (Release), start on ./data/
#   make test     install missing packages, build, run every test through CTest
#   make bench    build and run the benchmarks
#   make sanitize build and run every test under ASan + UBSan (build-asan/)
#   make fuzz     build the fuzz targets with clang and run each for FUZZ_SECONDS
#   make fuzz-long  the release run: FUZZ_LONG_SECONDS (one hour) shared by all targets
#   make clean

BUILD_PKGS := cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
TEST_PKGS  := xvfb xauth x11-apps
FUZZ_PKGS  := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 3600
JOBS ?= $(shell nproc)

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: run test bench sanitize fuzz fuzz-long fuzz-build clean build deps deps-test deps-fuzz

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

bench: build
	@for b in build/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

sanitize: deps-test
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz-build: deps-fuzz
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
	  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

# Each target from its committed seeds plus what earlier runs found; -timeout makes an
# input that stalls a finding.
define run_fuzz_targets
	@for f in build-fuzz/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p build-fuzz/corpus-$$name; \
	  echo "== $$name ($(1) s)"; \
	  $$f -seed=1 -max_total_time=$(1) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	      build-fuzz/corpus-$$name fuzz/corpus/$$name || exit 1; \
	done
endef

fuzz: fuzz-build
	$(call run_fuzz_targets,$(FUZZ_SECONDS))

fuzz-long: fuzz-build
	$(call run_fuzz_targets,$$(( $(FUZZ_LONG_SECONDS) / $$(ls build-fuzz/*_fuzz | wc -l) )))

clean:
	rm -rf build build-asan build-fuzz
