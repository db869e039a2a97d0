#!/usr/bin/env python3
"""Figures of the built-in player's timeline in a report written by `sandforge --report`:
autoplay_level{N}_game_min, the game minutes from the level's start to its win, and
autoplay_level{N}_longest_gap_s, the longest game time without a purchase (a building, a stat
level, a level-up or a donation), counted from the level's start (level 1: the tutorial's end)
to its last purchase.

  timeline_figures.py REPORT [FIGURES]   merges the figures into the FIGURES JSON file, or prints them
"""
import json
import sys

PURCHASES = ("bought ", "upgraded ", "levelled ", "donated ")


def figures(timeline):
    wins = {}
    for m in timeline:
        if m["name"].startswith("won level ") and m["name"] not in wins:
            wins[m["name"]] = m["time"]
    tutorial_end = next((m["time"] for m in timeline if m["name"] == "tutorial finished"), None)
    out = {}
    start = 0.0
    for level in (1, 2, 3):
        end = wins.get(f"won level {level}")
        if end is None:
            break
        out[f"autoplay_level{level}_game_min"] = round((end - start) / 60.0, 2)
        begin = tutorial_end if level == 1 and tutorial_end is not None else start
        times = [begin] + [m["time"] for m in timeline
                           if begin < m["time"] <= end and m["name"].startswith(PURCHASES)]
        gaps = [b - a for a, b in zip(times, times[1:])]
        out[f"autoplay_level{level}_longest_gap_s"] = round(max(gaps, default=0.0), 1)
        start = end
    return out


def main():
    report = json.load(open(sys.argv[1]))
    found = figures(report.get("timeline", []))
    if len(sys.argv) > 2:
        merged = json.load(open(sys.argv[2]))
        merged.update(found)
        json.dump(merged, open(sys.argv[2], "w"), indent=2, sort_keys=True)
    else:
        for name in sorted(found):
            print(f"{name}  {found[name]}")


if __name__ == "__main__":
    main()
