#!/bin/sh
# Builds the readers' fuzzers with clang and runs each in turn: the object-notation
# reader over the built-in texts and fuzz/seeds, the asset-manifest reader over
# the game's manifests, the 3-D model reader over fuzz/seeds_gltf. Arguments go to libFuzzer, e.g.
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
"$build/fuzz_ron" -dict="$root/fuzz/ron.dict" -artifact_prefix="$build/" -max_len=4096 -timeout=10 "$@" "$corpus" "$root/fuzz/seeds"
# The asset-manifest reader, seeded with the game's manifests.
manifests="$build/corpus_manifest"
mkdir -p "$manifests"
cp "$root"/assets/*.assets.ron "$manifests"/
"$build/fuzz_manifest" -dict="$root/fuzz/ron.dict" -artifact_prefix="$build/manifest-" -max_len=8192 -timeout=10 "$@" "$manifests"
# The 3-D model reader, seeded with a small model.
models="$build/corpus_gltf"
mkdir -p "$models"
exec "$build/fuzz_gltf" -artifact_prefix="$build/gltf-" -max_len=16384 -timeout=10 -rss_limit_mb=2048 "$@" "$models" "$root/fuzz/seeds_gltf"
