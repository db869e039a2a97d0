#!/usr/bin/env python3
"""window_first_frame_ms: from starting the game's process to its window's first picture.

Usage: first_frame.py APP OUT_JSON [RUNS]

Runs APP in a window on a private Xvfb display with SDL's software renderer, RUNS times (7 by
default), each from an empty save for one frame. The game reports the steady clock
(CLOCK_MONOTONIC, the clock of time.monotonic_ns) at its first present as
"firstPictureClockNs"; the figure is the median of that minus the clock read just before the
process starts. The audio device is the platform's own; on a machine without a sound card its
open fails, and SDL's ALSA backend then often waits 100 ms for its device-watching thread. The
same runs with SDL's dummy audio driver give window_first_frame_silent_ms: there a device
opens and the scene's clips are decoded as it loads, as on a machine with sound. Adds the
figures to OUT_JSON. Without Xvfb it says so and adds nothing.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    return None


def main():
    app, out = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    xvfb = shutil.which("Xvfb")
    display = free_display()
    if not xvfb or display is None:
        print("window_first_frame_ms skipped: no Xvfb (or no free display) on this machine")
        return 0
    server = subprocess.Popen([xvfb, f":{display}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        else:
            print("window_first_frame_ms skipped: Xvfb did not start")
            return 0
        env = dict(os.environ, DISPLAY=f":{display}", SDL_RENDER_DRIVER="software")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("SDL_AUDIODRIVER", None)
        silent = dict(env, SDL_AUDIODRIVER="dummy")
        times = {"window_first_frame_ms": [], "window_first_frame_silent_ms": []}
        with tempfile.TemporaryDirectory() as tmp:
            for i in range(runs):
                for name, run_env in (("window_first_frame_ms", env), ("window_first_frame_silent_ms", silent)):
                    report = os.path.join(tmp, f"r{i}.json")
                    save = os.path.join(tmp, f"{name}-save{i}")
                    begin = time.monotonic_ns()
                    run = subprocess.run([app, "--frames", "1", "--save-dir", save, "--report", report,
                                          "--log-level", "error"],
                                         env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                    if run.returncode != 0:
                        print(f"{name} not measured: the game exited with {run.returncode}:\n{run.stderr}")
                        return 1
                    shown = json.load(open(report)).get("firstPictureClockNs")
                    if shown is None:
                        print(f"{name} not measured: the run reported no first picture")
                        return 1
                    times[name].append((shown - begin) / 1e6)
    finally:
        server.terminate()
        server.wait()
    figures = json.load(open(out))
    for name, values in times.items():
        figures[name] = round(statistics.median(values), 1)
        print(f"{name}  {figures[name]}  (runs: {', '.join(f'{t:.0f}' for t in values)})")
    json.dump(figures, open(out, "w"), indent=2, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
