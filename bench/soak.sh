#!/usr/bin/env bash
# The long runs kept out of `make test`:
#   1. the crash harness with 10,000 kills (SANDFORGE_KILLS) instead of 200;
#   2. ten hours of game time of the built-in player, headless, sampling the game's resident
#      memory once a second. soak_rss_growth_mb is the memory at the end less the memory once
#      the game has settled (the median of the samples between 10 % and 20 % of the run, and of
#      the last 10 %). It is merged into <build>/bench-results.json; other figures stay.
# SOAK_HOURS shortens or lengthens the run; SOAK_KILLS the harness.
set -euo pipefail
build=${1:-build}
hours=${SOAK_HOURS:-10}
kills=${SOAK_KILLS:-10000}
out="$build/bench-results.json"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "crash harness: $kills kills, four shards side by side"
pids=()
for shard in 0 1 2 3; do
  SANDFORGE_KILLS=$kills "$build/tests/e2e_tests" --gtest_filter="Shards/CrashHarnessTest.*/$shard" --gtest_brief=1 \
    > "$tmp/harness-$shard.txt" 2>&1 &
  pids+=($!)
done
failed=0
for shard in 0 1 2 3; do
  if ! wait "${pids[$shard]}"; then failed=1; cat "$tmp/harness-$shard.txt"; fi
done
[ "$failed" = 0 ] || { echo "crash harness failed"; exit 1; }
echo "crash harness: passed"

seconds=$(python3 -c "print(int(float('$hours') * 3600))")
echo "soak: $seconds s of game time with the built-in player"
start=$(date +%s)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/app/sandforge" --headless --autoplay --seconds "$seconds" \
  --save-dir "$tmp/save" --report "$tmp/report.json" > "$tmp/log.txt" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" >> "$tmp/rss.txt" 2>/dev/null || true
  sleep 1
done
wait "$pid"
echo "soak run took $(( $(date +%s) - start )) s"

python3 - "$tmp/rss.txt" "$tmp/report.json" "$out" <<'PY'
import json, os, statistics, sys
rss_file, report_file, out = sys.argv[1:4]
samples = [int(line) for line in open(rss_file) if line.strip()]
if len(samples) < 10:
    sys.exit(f"too few memory samples ({len(samples)}): the run was too short to measure")
n = len(samples)
settled = statistics.median(samples[n // 10: max(n // 5, n // 10 + 1)])
final = statistics.median(samples[n - max(n // 10, 1):])
growth = round((final - settled) / 1024.0, 3)
report = json.load(open(report_file))
figures = json.load(open(out)) if os.path.exists(out) else {}
figures["soak_rss_growth_mb"] = growth
json.dump(figures, open(out, "w"), indent=2, sort_keys=True)
print(f"samples {n}, settled {settled / 1024:.1f} MB, final {final / 1024:.1f} MB, max {max(samples) / 1024:.1f} MB")
print(f"game time {report['gameTime']:.0f} s, spice {report['spice']}, metal {report['metal']}, "
      f"milestones {len(report['timeline'])}")
print(f"soak_rss_growth_mb  {growth}  (budget 2)")
print(f"written to {out}")
PY
