# The two commands of the README: `make run` and `make test`.
# Both install the Debian packages the game needs when any is missing.

DEPS := cmake ninja-build g++ pkg-config clang \
	libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev libfreetype-dev \
	libtinygltf-dev nlohmann-json3-dev libbox2d-dev libsqlite3-dev libserialport-dev libspdlog-dev \
	libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
	libegl1 libegl-mesa0 libgl1-mesa-dri libgles2 ccache lld

# What the tests also meet on a developer's desktop: an X server and its tools.
# Installed by `make test` so that CI runs on a machine as full as a desktop.
TEST_DEPS := xvfb x11-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# ccache keeps compiled objects between builds and between clones: paths under
# the repository are hashed relative to it.
export CCACHE_BASEDIR := $(CURDIR)
# Looked up when a build starts, after the packages are in: a first `make test`
# on a fresh machine installs ccache and must configure with it already, or the
# next build of that tree (`make soak`, say) would configure again and rebuild
# everything.
LAUNCHER = $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps install run test build-release build-test bench bench-peer fuzz soak tsan clean

all: build-release

deps:
	@$(MAKE) --no-print-directory install PACKAGES="$(DEPS)"

test-deps:
	@$(MAKE) --no-print-directory install PACKAGES="$(DEPS) $(TEST_DEPS)"

install:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build-release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHYRION_TESTS=OFF $(LAUNCHER)
	cmake --build build/release

# The game reads ./assets and writes ./config under its working directory:
# build/release holds both (assets links to the generated pack).
run: build-release
	cd build/release && ./zephyrion

build-test: test-deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHYRION_SANITIZE=ON -DZEPHYRION_WERROR=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" $(LAUNCHER)
	cmake --build build/test

test: build-test
	ctest --test-dir build/test --output-on-failure -j $(JOBS)
	./fuzz/run.sh -runs=$(FUZZ_RUNS)

# Random play through the game driver in the sanitizer build, not part of
# `make test`: game after game for SOAK_TIME seconds; after each one the world
# must be back at its main-menu entity count with no leak, and no sanitizer
# report may be written (they go to build/test/soak/reports).
SOAK_TIME ?= 1200
SOAK_DIR := $(CURDIR)/build/test/soak
soak: build-test
	rm -rf $(SOAK_DIR) && mkdir -p $(SOAK_DIR)/reports
	cd $(SOAK_DIR) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ZEPHYRION_SOURCE_DIR=$(CURDIR) ZEPHYRION_BINARY_DIR=$(CURDIR)/build/test \
	  ZEPHYRION_SOAK_SECONDS=$(SOAK_TIME) ZEPHYRION_SOAK_REPORTS=$(SOAK_DIR)/reports \
	  ASAN_OPTIONS=detect_leaks=1:log_path=$(SOAK_DIR)/reports/asan \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(SOAK_DIR)/reports/ubsan \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $(CURDIR)/build/test/tests/src/tests_src_main --gtest_filter='Soak.*'
	@if [ -n "$$(ls $(SOAK_DIR)/reports)" ]; then cat $(SOAK_DIR)/reports/*; exit 1; fi

# The threaded parts under ThreadSanitizer (build/tsan), not part of
# `make test`: the asset server, sound and ECS tests and the whole-game play
# tests. A race report fails the run; tests/tsan.supp silences system
# libraries only.
TSAN_TESTS := test_engine_asset_collections test_engine_audio test_engine_audio_worker_start test_engine_ecs \
  tests_src_main
tsan: test-deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHYRION_TSAN=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" $(LAUNCHER)
	cmake --build build/tsan --target $(TSAN_TESTS)
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp:second_deadlock_stack=1" \
	  ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

# The object-notation reader under libFuzzer (clang). `make test` runs it
# briefly; `make fuzz FUZZ_TIME=600` runs it for ten minutes.
FUZZ_RUNS ?= 20000
FUZZ_TIME ?= 300
fuzz: deps
	./fuzz/run.sh -max_total_time=$(FUZZ_TIME)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHYRION_TESTS=OFF -DZEPHYRION_BENCH=ON
	cmake --build build/bench
	for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Our frame's CPU cost against chromium-bsu's (a Debian 2-D OpenGL shooter used
# as a yardstick) under one Xvfb with the software rasteriser, menu and play,
# same cores, same run; not part of `make test`. See bench/peer/peer.sh for
# its settings (BENCH_CPUS, BENCH_SECONDS, BENCH_CASES, LP_NO_RAST=1 ...).
bench-peer: build-release
	./bench/peer/peer.sh

clean:
	rm -rf build
