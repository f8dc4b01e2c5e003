# The two commands of the README: `make run` and `make test`.
# Both install the Debian packages the game needs when any is missing.

DEPS := cmake ninja-build g++ pkg-config clang \
	libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev libfreetype-dev \
	libtinygltf-dev nlohmann-json3-dev libbox2d-dev libsqlite3-dev libserialport-dev libspdlog-dev \
	libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
	libegl1 libegl-mesa0 libgl1-mesa-dri libgles2 ccache

# What the tests also meet on a developer's desktop: an X server and its tools.
# Installed by `make test` so that CI runs on a machine as full as a desktop.
TEST_DEPS := xvfb x11-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# ccache keeps compiled objects between builds and between clones: paths under
# the repository are hashed relative to it.
export CCACHE_BASEDIR := $(CURDIR)
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps install run test build-release build-test bench fuzz clean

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
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHYRION_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" $(LAUNCHER)
	cmake --build build/test

test: build-test
	ctest --test-dir build/test --output-on-failure -j $(JOBS)
	./fuzz/run.sh -runs=$(FUZZ_RUNS)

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

clean:
	rm -rf build
