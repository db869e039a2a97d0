#!/usr/bin/env bash
# Synthesises the game's sound clips into content/sounds/ with sox (Debian package "sox").
# The clips are committed, so neither the build nor the tests need sox; run this after
# changing a recipe. Output is repeatable (sox -R): the same recipe gives the same bytes.
#
#   tools/make_sounds.sh [OUTPUT_DIR]     (default: content/sounds next to this script)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../content/sounds}"
if ! command -v sox >/dev/null 2>&1; then
    echo "make_sounds: sox is not installed (apt-get install sox)" >&2
    exit 1
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Mono, 22.05 kHz, 16-bit: small files, plenty for short effects.
fmt=(-R -D -r 22050 -c 1 -b 16)
tone() {  # tone FILE SECONDS SYNTH-ARGS... : one note with a short attack and a soft tail
    local file="$1" len="$2"
    shift 2
    sox "${fmt[@]}" -n "$work/$file" synth "$len" "$@" fade q 0.004 "$len" "$(echo "$len * 0.7" | bc -l)" gain -n -6
}

# Rising: the progress blip; the AudioManager plays it at a pitch that rises with progress.
tone rising.wav 0.14 sine 660 sine 1320
sox -R -D "$work/rising.wav" "$work/raw-Rising.wav"

# Finish: a bright three-note arpeggio when a goal is reached.
tone f1.wav 0.12 triangle 784
tone f2.wav 0.12 triangle 988
tone f3.wav 0.42 triangle 1175
sox -R -D "$work/f1.wav" "$work/f2.wav" "$work/f3.wav" "$work/raw-Finish.wav"

# Tap: a short dry click.
tone tap.wav 0.045 sine 1500
sox -R -D "$work/tap.wav" "$work/raw-Tap.wav"

# Purchase: a two-note coin.
tone p1.wav 0.07 square 988
tone p2.wav 0.22 square 1319
sox -R -D "$work/p1.wav" "$work/p2.wav" "$work/raw-Purchase.wav"

# Delivery: a soft, short pluck, heard often.
# (sox plucks only at 44.1 kHz and up.)
sox -R -D -r 44100 -c 1 -b 16 -n "$work/delivery.wav" synth 0.12 pluck 523 fade q 0.002 0.12 0.09 rate 22050
sox -R -D "$work/delivery.wav" "$work/raw-Delivery.wav"

# LevelUp: an upward sweep into a held note.
sox "${fmt[@]}" -n "$work/l1.wav" synth 0.22 sine 392-1046 fade q 0.01 0.22 0.02 gain -n -6
tone l2.wav 0.36 triangle 1046 triangle 1568
sox -R -D "$work/l1.wav" "$work/l2.wav" "$work/raw-LevelUp.wav"

# Nuke: a low, rumbling boom that dies away.
sox "${fmt[@]}" -n "$work/nuke.wav" synth 1.6 brownnoise fade q 0.005 1.6 1.45 lowpass 420 overdrive 8 gain -n -6
sox -R -D "$work/nuke.wav" "$work/raw-Nuke.wav"

# Win: a short fanfare.
tone w1.wav 0.14 triangle 523 triangle 659
tone w2.wav 0.14 triangle 659 triangle 784
tone w3.wav 0.14 triangle 784 triangle 1046
tone w4.wav 0.6 triangle 1046 triangle 1319
sox -R -D "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$work/w4.wav" "$work/raw-Win.wav"


# Loudness balance: each clip is scaled to a target RMS level (dBFS), never past a -1 dBFS
# peak. The frequent sounds sit lowest; the rare big moments highest, without one drowning
# the rest: from the quiet delivery to the nuke spans 13 dB.
rms_of() { sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}'; }
peak_of() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}'; }
level() {  # level NAME TARGET_RMS_DB
    local raw="$work/raw-$1.wav" gain
    gain=$(awk -v rms="$(rms_of "$raw")" -v pk="$(peak_of "$raw")" -v want="$2" \
        'BEGIN { g = want - rms; if (pk + g > -1) g = -1 - pk; printf "%.2f", g }')
    sox -R -D "$raw" "$out/$1.wav" gain "$gain"
}
level Delivery -31
level Tap -27
level Rising -25
level Purchase -22
level Finish -21
level LevelUp -20
level Win -19
level Nuke -18

printf '%-10s %8s %8s %8s\n' clip peak_dB rms_dB length_s
for name in Delivery Tap Rising Purchase Finish LevelUp Win Nuke; do
    printf '%-10s %8s %8s %8s\n' "$name" "$(peak_of "$out/$name.wav")" "$(rms_of "$out/$name.wav")" \
        "$(sox --i -D "$out/$name.wav")"
done
echo "make_sounds: wrote $(ls "$out"/*.wav | wc -l) clips to $out"
