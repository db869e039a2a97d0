#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and runs
# each for the given number of seconds (default 20). New inputs go to build-fuzz/corpus/, the
# committed seeds stay in tests/fuzz/corpus/. A crash stops with its input in build-fuzz/.
#   scripts/fuzz.sh [SECONDS_EACH] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
EACH=${1:-20}
JOBS=${2:-$(nproc 2>/dev/null || echo 2)}
BUILD=build-fuzz
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing (scripts/install-deps.sh installs clang and libclang-rt-14-dev)" >&2
  exit 1
fi

cmake -S . -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANDFORGE_FUZZ=ON -DSANDFORGE_TESTS=OFF -DSANDFORGE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target save_fuzz content_fuzz

for target in save content; do
  mkdir -p "$BUILD/corpus/$target"
  echo "fuzz: ${target}_fuzz for ${EACH} s"
  ASAN_OPTIONS=detect_leaks=1 "./$BUILD/tests/fuzz/${target}_fuzz" \
    -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/${target}-" "$BUILD/corpus/$target" "tests/fuzz/corpus/$target" 2>&1 | tail -n 12
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz: ${target}_fuzz failed" >&2; exit 1; }
done
