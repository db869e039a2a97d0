#!/usr/bin/env python3
"""The timeline figures of make bench, computed from small timelines of the built-in player."""
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location("timeline_figures", os.path.join(HERE, "..", "..", "bench", "timeline_figures.py"))
timeline_figures = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(timeline_figures)


def timeline(*events):
    return [{"time": t, "name": n} for t, n in events]


class TimelineFigures(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("the tutorial's purchases and its wait do not count; the wait after it does",
             timeline((5, "bought Tent"), (90, "bought SpiceHarvesterA"), (100, "tutorial finished"),
                      (130, "upgraded SpiceHarvesterA duration to 2"), (140, "won level 1")),
             {"autoplay_level1_game_min": 2.33, "autoplay_level1_longest_gap_s": 30.0}),
            ("workers moved and the nuke seen are not purchases",
             timeline((10, "tutorial finished"), (20, "bought TentB"), (50, "assigned worker to Refinery"),
                      (70, "released worker from SpiceHarvesterB"), (75, "nuke ready"), (80, "donated Metal to Armory (10/100)"),
                      (81, "nuke launched"), (120, "won level 1")),
             {"autoplay_level1_game_min": 2.0, "autoplay_level1_longest_gap_s": 60.0}),
            ("a later level counts from the previous win, its first purchase included",
             timeline((1, "tutorial finished"), (2, "bought Tent"), (60, "won level 1"), (105, "bought Tent"),
                      (110, "levelled MainBase to 2"), (180, "won level 2")),
             {"autoplay_level1_game_min": 1.0, "autoplay_level1_longest_gap_s": 1.0,
              "autoplay_level2_game_min": 2.0, "autoplay_level2_longest_gap_s": 45.0}),
            ("a level not won has no figures, nor do those after it",
             timeline((1, "tutorial finished"), (2, "bought Tent"), (60, "won level 1"), (70, "bought Tent"),
                      (900, "won level 3")),
             {"autoplay_level1_game_min": 1.0, "autoplay_level1_longest_gap_s": 1.0}),
            ("a level without a purchase after its start has no gap", timeline((30, "won level 1")),
             {"autoplay_level1_game_min": 0.5, "autoplay_level1_longest_gap_s": 0.0}),
            ("no timeline, no figures", [], {}),
        ]
        for name, events, expected in cases:
            with self.subTest(name):
                self.assertEqual(timeline_figures.figures(events), expected)


if __name__ == "__main__":
    sys.exit(unittest.main())
