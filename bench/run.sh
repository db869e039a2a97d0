#!/usr/bin/env bash
# Runs every benchmark program and writes <build>/bench-results.json: one flat object of
# named figures. A benchmark named like a figure (`..._ms`, `..._us`, `..._ns`) reports its
# mean real time in that unit; user counters named like figures are reported as they are;
# ratios between figures of one program are added at the end.
set -euo pipefail
build=${1:-build}
out="$build/bench-results.json"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$b" --benchmark_format=json --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true > "$tmp/$(basename "$b").json"
done
python3 - "$tmp" "$out" <<'PY'
import json, os, sys
src, out = sys.argv[1], sys.argv[2]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
figures = {}
raw = {}
for f in sorted(os.listdir(src)):
    data = json.load(open(os.path.join(src, f)))
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") not in (None, "mean"):
            continue
        name = b.get("run_name", b["name"]).split("/")[0]
        unit = name.rsplit("_", 1)[-1]
        if unit in ("ms", "us", "ns"):
            ns = b["real_time"] * scale[b.get("time_unit", "ns")]
            raw[name] = ns / scale[unit]
            figures[name] = round(raw[name], 4)
        for k, v in b.items():
            if k not in ("name", "run_name", "real_time", "cpu_time", "iterations", "time_unit",
                         "family_index", "per_family_instance_index", "repetitions",
                         "repetition_index", "threads", "run_type", "aggregate_name",
                         "aggregate_unit") and isinstance(v, (int, float)):
                figures[k] = round(v, 4)
# Ratios of figures measured in the same program run.
ratios = {
    "sim_frame_limit_ratio": ("sim_frame_1000_workers_ms", "flat_frame_1000_workers_ms"),
    "sim_scaling_10000_over_1000": ("sim_frame_10000_workers_ms", "sim_frame_1000_workers_ms"),
}
for name, (a, b) in ratios.items():
    if raw.get(a) and raw.get(b):
        figures[name] = round(raw[a] / raw[b], 2)
json.dump(figures, open(out, "w"), indent=2, sort_keys=True)
width = max((len(k) for k in figures), default=10)
for k in sorted(figures):
    print(f"{k:<{width}}  {figures[k]}")
print(f"\nwritten to {out}")
PY

# The built-in player from an empty save: game minutes and the longest wait between two
# purchases of each level from one long run, then the wall time of a headless run that ends at
# level 1's win (frames are simulated).
app="$build/app/sandforge"
if [ -x "$app" ]; then
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --autoplay --seed 7 --save-dir "$tmp/full" \
    --seconds 6000 --report "$tmp/full.json" --log-level off
  python3 "$(dirname "$0")/timeline_figures.py" "$tmp/full.json" "$out"
  win1=$(python3 -c 'import json, sys
wins = [m["time"] for m in json.load(open(sys.argv[1]))["timeline"] if m["name"] == "won level 1"]
print(wins[0] if wins else 0)' "$tmp/full.json")
  now() { python3 -c 'import time; print(time.monotonic())'; }
  begin=$(now)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --autoplay --seed 7 --save-dir "$tmp/level1" \
    --seconds "$win1" --log-level off
  wall=$(python3 -c "print($(now) - $begin)")
  python3 - "$out" "$wall" <<'PY'
import json, sys
figures = json.load(open(sys.argv[1]))
figures["autoplay_level1_wall_s"] = round(float(sys.argv[2]), 2)
json.dump(figures, open(sys.argv[1], "w"), indent=2, sort_keys=True)
for k in sorted(f for f in figures if f.startswith("autoplay_")):
    print(f"{k}  {figures[k]}")
PY
  # Process start to the window's first picture (software renderer, on Xvfb when there is one).
  python3 "$(dirname "$0")/first_frame.py" "$app" "$out"
fi

# The browser build, when there is one (make web): the size of its .wasm and the time from the
# page load to the first game frame in headless Chromium.
web=build-web
if [ -f "$web/sandforge.wasm" ] && command -v chromium >/dev/null 2>&1; then
  if bash scripts/test-web.sh --load-only >"$tmp/web.log" 2>&1; then
    python3 - "$out" "$web/sandforge.wasm" "$web/web-results.json" <<'PY'
import json, os, sys
out, wasm, results = sys.argv[1:4]
figures = json.load(open(out))
figures["web_wasm_mb"] = round(os.path.getsize(wasm) / (1024 * 1024), 2)
figures.update(json.load(open(results)))
json.dump(figures, open(out, "w"), indent=2, sort_keys=True)
for k in ("web_wasm_mb", "web_first_frame_ms"):
    print(f"{k}  {figures.get(k)}")
PY
  else
    echo "web figures skipped: the page did not load:"
    tail -20 "$tmp/web.log"
  fi
else
  echo "web figures skipped: no browser build (make web) or no chromium"
fi
