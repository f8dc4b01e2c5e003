#!/bin/sh
# Builds the reader's fuzzer with clang and runs it over the seeds (the
# built-in texts and fuzz/seeds). Arguments go to libFuzzer, e.g.
#   fuzz/run.sh -runs=20000          (what `make test` runs)
#   fuzz/run.sh -max_total_time=300
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build"
corpus="$build/corpus"
mkdir -p "$corpus"
"$build/write_seeds" "$corpus"
exec "$build/fuzz_ron" -dict="$root/fuzz/ron.dict" -artifact_prefix="$build/" -max_len=4096 -timeout=10 "$@" "$corpus" "$root/fuzz/seeds"
