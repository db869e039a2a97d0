#!/usr/bin/env bash
# make web: installs what is missing, builds the libraries into their cache once, then the game
# as build-web/sandforge.html (+ .js, .wasm, .data).
#   scripts/web.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
build=${SANDFORGE_WEB_BUILD:-build-web}
bash scripts/install-deps.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefix=$(JOBS=$jobs bash scripts/build-web-libs.sh | tail -1)
emcmake cmake -S . -B "$build" -DSANDFORGE_WEB_PREFIX="$prefix" -DSANDFORGE_TESTS=OFF -DSANDFORGE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target sandforge
echo "web: $build/sandforge.html ($(du -h "$build/sandforge.wasm" | cut -f1) of wasm)"
