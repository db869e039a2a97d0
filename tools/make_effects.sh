#!/usr/bin/env bash
# Writes the particle effect templates of content/templates/effects/ from the recipes below.
# The templates are committed; run this after changing a recipe. Needs jq.
#
#   tools/make_effects.sh [OUTPUT_DIR]     (default: content/templates/effects)
#
# Every effect is capped: each emitter's _maxParticles bounds what it can have alive, and the
# printed table gives each effect's worst case (a burst plus rate x lifetime), which is what
# drawing it costs at most.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../content/templates/effects}"
command -v jq >/dev/null || { echo "make_effects: jq is not installed (apt-get install jq)" >&2; exit 1; }
mkdir -p "$out"

# emitter NAME key=value... : one child object with a ParticleSystem. Values are JSON
# (numbers, booleans, [r, g, b, a] colours, "Shape" names). _maxParticles is set to the
# emitter's worst case when the recipe does not give one.
emitter() {
    local name="$1"
    shift
    local fields='{"_looping": false, "_playOnAwake": true, "_emissionRate": 0, "_burstCount": 0,
                   "_endTint": [1, 1, 1, 0]}' rotation="" kv key value
    for kv in "$@"; do
        key="${kv%%=*}"
        value="${kv#*=}"
        if [[ "$key" == rotation ]]; then rotation="$value"; continue; fi
        fields=$(jq -c --arg k "_$key" --argjson v "$value" '.[$k] = $v' <<<"$fields")
    done
    fields=$(jq -c '
        if has("_maxParticles") then . else
          ._maxParticles = (1 + (if ._looping
            then ._burstCount * ((._startLifetime / ._duration) | ceil) + ._emissionRate * ._startLifetime
            else ._burstCount + ._emissionRate * ([._duration, ._startLifetime] | min) end | ceil))
        end' <<<"$fields")
    jq -c --arg n "$name" --argjson f "$fields" --arg rot "$rotation" '
        {name: $n, components: [{type: "ParticleSystem", fields: $f}]}
        + (if $rot == "" then {} else {transform: {rotation: ($rot | fromjson)}} end)' <<<'{}'
}

# pooled NAME EMITTER_JSON... : an effect the pools hand out (it returns itself when done).
pooled() {
    local name="$1"
    shift
    printf '%s\n' "$@" | jq -s --arg n "$name" '{object: {name: $n, components: [{type: "Velt.Game.PooledEffect"}], children: .}}' \
        >"$out/$name.json"
}

# Construction: sand kicked up around the site while it is built, with a few chips thrown out.
pooled ConstructionDust \
    "$(emitter Dust rotation='[90, 0, 0]' looping=true duration=1.0 emissionRate=26 startLifetime=1.4 startSpeed=1.6 \
        speedJitter=0.5 startSize=1.1 endSizeScale=2.4 'startColor=[0.74, 0.58, 0.4, 0.95]' gravity=-0.3 \
        'shape="Hemisphere"' shapeRadius=1.6)" \
    "$(emitter Chips looping=true duration=1.0 emissionRate=7 startLifetime=0.8 startSpeed=5 speedJitter=0.4 \
        startSize=0.32 endSizeScale=0.8 'startColor=[0.4, 0.26, 0.15, 1]' 'endTint=[1, 1, 1, 0.2]' gravity=10 \
        'shape="Cone"' shapeAngle=40 shapeRadius=1.2)"

# Completion: a sandy puff ringing the finished building, golden sparks and a few white glints.
pooled BuildBurst \
    "$(emitter Puff duration=0.2 burstCount=24 startLifetime=0.9 startSpeed=4.5 speedJitter=0.5 startSize=0.7 \
        endSizeScale=1.8 'startColor=[0.93, 0.84, 0.68, 0.9]' gravity=2.5 'shape="Hemisphere"' shapeRadius=1.2)" \
    "$(emitter Sparks duration=0.2 burstCount=16 startLifetime=0.8 startSpeed=7 speedJitter=0.4 startSize=0.28 \
        endSizeScale=0.4 'startColor=[1.0, 0.8, 0.3, 1]' gravity=8 'shape="Cone"' shapeAngle=35)" \
    "$(emitter Glints duration=0.2 burstCount=8 startLifetime=0.6 startSpeed=9 speedJitter=0.3 startSize=0.35 \
        endSizeScale=0.2 'startColor=[1, 1, 0.92, 1]' gravity=6 'shape="Cone"' shapeAngle=20)"

# Base upgrade: a cool blue ring spreading on the ground and a golden column rising through it,
# unlike the sandy completion burst.
pooled BaseUpgrade \
    "$(emitter Ring duration=0.3 burstCount=32 startLifetime=1.1 startSpeed=5.5 speedJitter=0.3 startSize=0.5 \
        endSizeScale=1.5 'startColor=[0.55, 0.85, 1.0, 0.9]' gravity=1.5 'shape="Hemisphere"' shapeRadius=1.5)" \
    "$(emitter Column duration=0.6 burstCount=10 emissionRate=30 startLifetime=1.2 startSpeed=6 speedJitter=0.3 \
        startSize=0.45 endSizeScale=0.3 'startColor=[1.0, 0.86, 0.4, 1]' gravity=-1 'shape="Cone"' shapeAngle=8 \
        shapeRadius=0.8)"

# The nuke: one emitter (the sandworm waits for it to stop): a blinding burst that cools
# through orange to dark smoke as it swells, fed for a second so the fireball lingers.
jq -n '{object: {name: "NukeExplosion", components: [{type: "ParticleSystem", fields: $f}]}}' \
    --argjson f "$(emitter x duration=1.0 burstCount=90 emissionRate=35 startLifetime=1.5 startSpeed=8 speedJitter=0.6 \
        startSize=2.2 endSizeScale=3.2 'startColor=[1.0, 0.5, 0.12, 1]' 'endTint=[0.4, 0.25, 0.25, 0]' gravity=-2.5 \
        'shape="Hemisphere"' shapeRadius=2.0 playOnAwake=false | jq '.components[0].fields')" \
    >"$out/NukeExplosion.json"

printf '%-18s %s\n' effect most_particles
for f in "$out"/*.json; do
    printf '%-18s %s\n' "$(basename "$f" .json)" \
        "$(jq '[.. | objects | select(.type? == "ParticleSystem") | .fields._maxParticles] | add' "$f")"
done
