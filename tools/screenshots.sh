#!/usr/bin/env bash
# Takes the README's screenshots from headless runs, at phone size, into docs/screenshots/:
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs/screenshots)
#
# Deterministic: the built-in player plays with a fixed seed in fixed frames, and every other
# picture starts from a save the game itself wrote in one of those runs, with a --script of
# taps. Times come from the player's own timeline (its wins, its armory purchase, its last
# donation), so the pictures follow the balance when it changes. Needs jq.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshots}
game="$build/app/sandforge"
size=540x960
seed=7
if [[ ! -x "$game" ]]; then
    echo "screenshots: $game is missing (make build first)" >&2
    exit 1
fi
command -v jq >/dev/null || { echo "screenshots: jq is not installed (apt-get install jq)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

run() {  # run SAVE_DIR ARGS... : one quiet headless run
    local dir="$1"
    shift
    "$game" --headless --seed "$seed" --save-dir "$dir" --log-level error "$@" >"$work/last.log" 2>&1 || {
        echo "screenshots: a run failed ($*):" >&2
        cat "$work/last.log" >&2
        exit 1
    }
}
# A save written by the player after it has played SECONDS of game time from an empty save.
played_save() {  # played_save NAME SECONDS
    rm -rf "$work/$1"
    run "$work/$1" --autoplay --seconds "$2"
}
# shot NAME SAVE SECONDS [SCRIPT_JSON]: a copy of SAVE (or an empty save when "-") runs for
# SECONDS with the script's taps, and its last frame is OUT/NAME.png.
shot() {
    local name="$1" save="$2" seconds="$3" script="${4:-}"
    local dir="$work/shot-$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    [[ "$save" != "-" ]] && cp "$work/$save/save.json" "$dir/save.json"
    local args=(--seconds "$seconds" --screenshot "$out/$name.png" --screenshot-size "$size")
    if [[ -n "$script" ]]; then
        echo "$script" >"$work/$name.script.json"
        args+=(--script "$work/$name.script.json")
    fi
    run "$dir" "${args[@]}"
    echo "  $out/$name.png"
}
milestone() {  # milestone REGEX [first|last]: game time of the player's first (or last) match
    jq -r --arg re "$1" "[.timeline[] | select(.name | test(\$re)) | .time] | ${2:-first} // empty" "$work/plan.json"
}
add() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
mid() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (a + b) / 2 }'; }

# The plan: one whole game of the player (three levels take up to 80 minutes of game time),
# to read its timeline.
rm -rf "$work/plan"
run "$work/plan" --autoplay --seconds 6000 --report "$work/plan.json"
won1=$(milestone '^won level 1$')
won2=$(milestone '^won level 2$')
won3=$(milestone '^won level 3$')
armory1=$(milestone '^bought Armory$')
donated1=$(milestone '^donated .* to Armory \(([0-9]+)/\1\)$')
for t in won1 won2 won3 armory1 donated1; do
    [[ -n "${!t}" ]] || { echo "screenshots: the player's timeline has no $t" >&2; exit 1; }
done

# Saves: each level's fresh start (written by the win before it; level 1's is level 2's with
# its level number), level 1 in mid-game, with the armory just bought, with the nuke funded.
played_save level2 "$(add "$won1" 0.3)"
played_save level3 "$(add "$won2" 0.3)"
mkdir -p "$work/level1"
jq '.saveData.Level = 1' "$work/level2/save.json" >"$work/level1/save.json"
played_save mid1 "$(mid 0 "$won1")"
played_save mid2 "$(mid "$won1" "$won2")"
played_save mid3 "$(mid "$won2" "$won3")"
played_save armory "$(add "$armory1" 0.1)"
played_save funded "$(add "$donated1" 0.05)"

echo "screenshots: writing $out"
# A first launch: the loading screen, then the tutorial's hand on the first tent.
shot loading - 0.9
shot tutorial-hand - 12
# Each level at its start (after the loading screen) and in mid-game.
shot level1-start level1 4
shot level2-start level2 4
shot level3-start level3 4
shot level1-mid mid1 4
shot level2-mid mid2 4
shot level3-mid mid3 4
# Each panel kind, opened by a tap 3 s in, pictured once its opening has settled.
shot panel-purchase level1 4.2 '[{"at": 3, "do": "tap", "object": "Tent"}]'
shot panel-settings level1 3.8 '[{"at": 3, "do": "click", "button": "SettingsButton"}]'
shot panel-harvester mid1 4.2 '[{"at": 3, "do": "tap", "object": "SpiceHarvesterA"}]'
shot panel-tent mid1 4.2 '[{"at": 3, "do": "tap", "object": "Tent"}]'
shot panel-base mid1 4.2 '[{"at": 3, "do": "tap", "object": "MainBase"}]'
shot panel-levelup mid1 5.2 '[{"at": 3, "do": "tap", "object": "SpiceHarvesterA"},
                              {"at": 4, "do": "click", "button": "UpgradeButton"}]'
shot panel-donate armory 4.2 '[{"at": 3, "do": "tap", "object": "Armory"}]'
# The effects: a tent under construction and just finished; the nuke's explosion; the win.
shot fx-construction level1 5.0 '[{"at": 3, "do": "tap", "object": "Tent"},
                                  {"at": 4, "do": "click", "button": "BuyButton"}]'
nuke='[{"at": 3, "do": "tap", "object": "Armory"}, {"at": 4, "do": "click", "button": "NukeButton"}]'
shot fx-explosion funded 5.2 "$nuke"
shot win funded 10 "$nuke"
echo "screenshots: done"
