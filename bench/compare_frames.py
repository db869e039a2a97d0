#!/usr/bin/env python3
"""Compares the frames two builds of bench_drawn_frame_bench dumped (SANDFORGE_DRAWN_FRAMES_DUMP):
prints, per differing frame, how many pixels differ and by how much, then a summary line.
Exit code 1 when any frame differs or is missing."""
import os
import struct
import sys


def pixels(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    return data[offset:]


def main(old_dir, new_dir):
    names = sorted(n for n in os.listdir(old_dir) if n.endswith(".bmp"))
    differing, worst, missing = 0, 0, 0
    for name in names:
        new_path = os.path.join(new_dir, name)
        if not os.path.exists(new_path):
            missing += 1
            continue
        a, b = pixels(os.path.join(old_dir, name)), pixels(new_path)
        if a == b:
            continue
        if len(a) != len(b):
            print(f"{name}: sizes differ")
            differing += 1
            continue
        changed, most = 0, 0
        for i in range(0, len(a), 4):
            if a[i:i + 4] != b[i:i + 4]:
                changed += 1
                most = max(most, max(abs(a[i + k] - b[i + k]) for k in range(4)))
        print(f"{name}: {changed} pixels differ, by at most {most}")
        differing += 1
        worst = max(worst, most)
    print(f"{len(names)} frames, {differing} differ (largest channel difference {worst}), {missing} missing")
    return 1 if differing or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
