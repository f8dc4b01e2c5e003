# The two commands of the README: `make run` and `make test`.
# Both install the Debian packages the game needs when any is missing.

DEPS := cmake ninja-build g++ pkg-config clang \
	libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev libfreetype-dev \
	libtinygltf-dev nlohmann-json3-dev libbox2d-dev libsqlite3-dev libserialport-dev libspdlog-dev \
	libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
	libegl1 libegl-mesa0 libgl1-mesa-dri libgles2

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps run test build-release build-test bench fuzz clean

all: build-release

deps:
	@missing=""; for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build-release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHYRION_TESTS=OFF
	cmake --build build/release

run: build-release
	./build/release/zephyrion

build-test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHYRION_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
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
