#!/usr/bin/env bash
# Writes the data assets of every level and the scenes of the later levels from their layouts:
#   tools/make_levels.sh [build-dir] [tools/levels/LevelN.json ...]
# Level 1's layout holds its stat growth and main base prices only: its scene is authored by hand.
# A later level's layout also names its sites, unlock table, prices, armory, sandworm, camera
# limits, map pieces and model folder. Its scene is Level 1's with those changes and without the
# tutorial, so building structure (stand points, panels) stays shared while every model and
# picture comes from the level's own folder. Stat and main base tables are filled by asset_tool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
layouts=("$@")
[ ${#layouts[@]} -eq 0 ] && layouts=(tools/levels/*.json)
tool="$build/tools/asset_tool"
[ -x "$tool" ] || { echo "make_levels: $tool is missing (build the asset_tool target first)" >&2; exit 1; }
command -v jq >/dev/null || { echo "make_levels: jq is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

# Everything is written to a scratch folder first and moves into content/ only when every level
# was made, so a broken layout leaves the content as it was.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Rocks (map pieces with "obstacle": true) keep clear of the roads (pieces named Path...): a rock
# whose footprint reaches within a margin of a road's strip moves straight across the road to
# the side its centre is on, just clear of it. Moving off one road may put a rock on another, so
# this runs a few rounds; a rock still on a road after them, or carried more than 3 units, is
# refused. Ground coordinates
# (u, v) are x = (u + v)/√2, z = (v - u)/√2; a yaw turns a piece's length (z) to (sin, cos).
roads_jq='
  def shaped: (.uv | type) == "array" and (.scale | type) == "array" and ([.uv[], .scale[]] | all(type == "number"))
              and (.uv | length) == 2 and (.scale | length) == 3 and ((.yaw // 0) | type) == "number";
  def road: shaped and ((.name // "") | tostring | startswith("Path"));
  def rock: shaped and .obstacle == true;
  def xz: [((.uv[0] + .uv[1]) / 1.41421356), ((.uv[1] - .uv[0]) / 1.41421356)];
  def axes: ((.yaw // 0) * 3.14159265 / 180) as $t | {along: [($t | sin), ($t | cos)], across: [($t | cos), -($t | sin)]};
  def dot($a; $b): $a[0] * $b[0] + $a[1] * $b[1];
  # Half the footprint of a piece along the unit direction $n.
  def reach($n): axes as $a | ((.scale[0] / 2 * dot($a.across; $n)) | fabs) + ((.scale[2] / 2 * dot($a.along; $n)) | fabs);
  def margin: 0.3;
  # [along, across, how far along and across the rock must be to be clear] of a rock from a road.
  def offset($road): ($road | axes) as $a | ($road | xz) as $c | xz as $r | [$r[0] - $c[0], $r[1] - $c[1]] as $d
    | [dot($d; $a.along), dot($d; $a.across), $road.scale[2] / 2 + reach($a.along), $road.scale[0] / 2 + reach($a.across) + margin];
  def on($road): offset($road) as $o | ($o[0] | fabs) < $o[2] and ($o[1] | fabs) < $o[3];
  def clear_of($road):
    if on($road) then offset($road) as $o | ($road | axes.across) as $n
      | ((if $o[1] < 0 then -1 else 1 end) * ($o[3] + 0.02) - $o[1]) as $push
      | xz as $r | [$r[0] + $n[0] * $push, $r[1] + $n[1] * $push] as $to
      | .uv = [(($to[0] - $to[1]) / 1.41421356), (($to[0] + $to[1]) / 1.41421356)]
    else . end;
  def keep_rocks_clear: [.[] | select(road)] as $roads
    | reduce range(4) as $round (.; map(if rock then reduce $roads[] as $road (.; clear_of($road)) else . end));
  # Names of the rocks the rule leaves on a road or carries more than 3 units from where the
  # layout puts them (such a rock belongs elsewhere in the layout).
  def rocks_not_kept_clear: . as $authored | keep_rocks_clear as $kept | [$kept[] | select(road)] as $roads
    | [range($kept | length) | . as $i | $kept[$i] | select(rock)
       | select(. as $rock | any($roads[]; . as $road | $rock | on($road))
                or (xz as $to | ($authored[$i] | xz) as $from | (($to[0] - $from[0]) | . * .) + (($to[1] - $from[1]) | . * .) > 9))
       | .name];
'

for layout in "${layouts[@]}"; do
  jq -e 'type == "object"' "$layout" >/dev/null 2>&1 || { echo "make_levels: $layout: expected a JSON object" >&2; exit 1; }
  problems=$(jq -r --slurpfile level1 content/scenes/Level1.json "$roads_jq"'
    ($level1[0].objects[] | select(.name == "Buildings")) as $b
    | [$b.children[].name] as $sites
    | [$b.children[].components[]? | select(.type == "Base") | .fields._buildingUpgrades[].BuildingToUnlock.ref] as $refs
    | ([$level1[0] | .. | strings | select(startswith("assets/level1/")) | ltrimstr("assets/level1/") | rtrimstr(".json")
        | select(endswith("Value") or endswith("Config") or . == "MainBase" | not)] | unique) as $stats
    | . as $L
    | ($L.scene == "Level1") as $first
    | ( select(($L.scene | type) != "string" or ($L.scene | test("^Level[0-9]+$") | not))
          | "scene: a name LevelN" ),
      ( select(($L.assets | type) != "string" or ($L.assets | test("^assets/[A-Za-z0-9_-]+$") | not)
               or (($L.assets == "assets/level1") != $first))
          | "assets: assets/level1 for Level1, another folder assets/NAME for a later level" ),
      ( $stats[] | select($L.stats[.] == null) | "stats: needs \"\(.)\"" ),
      ( ($L.stats // {} | keys)[] | select(test("^[A-Za-z0-9]+$") | not) | "stats: \"\(.)\" is not a plain asset name" ),
      ( (if $first then ["scene", "assets", "mainBase", "stats"]
         else ["scene", "assets", "priceScale", "background", "camera", "sites", "unlocks", "armory", "sandworm", "mainBase", "stats",
               "map", "models"] end
          - keys)[] | "missing key \"\(.)\"" ),
      ( select(($L.statLevels // 15 | type) != "number" or ($L.statLevels // 15) < 1 or ($L.statLevels // 15) > 50)
          | "statLevels: a count of stat levels 1..50" ),
      ( select($L.caps != null) | select(($L.caps | type) != "array" or ($L.caps | length) != 3
                                         or ($L.caps | last) != ($L.statLevels // 15) or ($L.caps | sort) != $L.caps)
          | "caps: three rising stat caps, one per building level, the last one statLevels" ),
      ( select($first | not) | select(($L.models | type) != "string" or ($L.models | test("^level[0-9]+$") | not))
          | "models: a folder name levelN under templates/models and textures/pictures" ),
      ( select($first | not) | $sites[] | select(($L.sites[.].uv | type) != "array") | "sites.\(.): needs \"uv\": [u, v]" ),
      ( select($first | not) | $sites[] | select(. != "MainBase" and (($L.sites[.].price | type) != "number" or ($L.sites[.].time | type) != "number"))
          | "sites.\(.): needs \"price\" and \"time\"" ),
      ( select($first | not) | $refs[] | select(($L.unlocks[.] | type) != "number") | "unlocks: needs a base level for \"\(.)\"" ),
      ( ($L.map // [])[] | select((.uv | type) != "array" or (.scale | type) != "array" or (.primitive | type) != "string")
          | "map piece \"\(.name)\": needs uv, scale and primitive" ),
      ( select(($L.map | type) == "array") | ($L.map | rocks_not_kept_clear)[]
          | "map piece \"\(.)\": a rock that cannot be kept clear of the roads nearby" )' "$layout" 2>&1) \
    || { echo "make_levels: $layout is not a readable layout: $problems" >&2; exit 1; }
  if [ -n "$problems" ]; then
    echo "make_levels: $layout:" >&2
    echo "$problems" | sed 's/^/  /' >&2
    exit 1
  fi

  scene=$(jq -r .scene "$layout")
  assets=$(jq -r .assets "$layout")
  out="$scratch/$assets"
  mkdir -p "$out" "$scratch/scenes"

  # Stats: the layout's "statLevels" levels (15 unless it says) and the end row. Durations and speeds are geometric with two decimals
  # (asset_tool writes whole values only); outputs and every price come from asset_tool.
  levels=$(jq '.statLevels // 15' "$layout")
  for stat in $(jq -r '.stats | keys[]' "$layout"); do
    jq --arg s "$stat" --argjson n "$levels" '.stats[$s] as $p | {
        type: "DefaultNamespace.Game.Scriptables.Stat",
        fields: ({Level: 1,
                  StatConfigData: ([range($n) | {Stat: (if $p.first then (($p.first * pow($p.factor; .)) * 100 | round / 100) else 0 end),
                                                 UpgradePrice: 0}] + [{Stat: -1, UpgradePrice: 0}])}
                 + ($p | del(.first, .factor)))}' "$layout" > "$out/$stat.json"
    "$tool" "$out/$stat.json" UpgradePrice "$levels" >/dev/null
    if jq -e --arg s "$stat" '.stats[$s].StatBaseCost' "$layout" >/dev/null; then
      "$tool" "$out/$stat.json" SetStat "$levels" >/dev/null
    fi
    printf '{\n  "type": "DefaultNamespace.Game.Scriptables.FloatVariable",\n  "fields": {\n    "Value": 0\n  }\n}\n' \
      > "$out/${stat}Value.json"
  done

  # Building configs: Level 1's capacities and level-up prices are authored; each level has them,
  # the prices scaled by "priceScale" (1 unless it says), with its own stat caps per building
  # level ("caps", Level 1's unless it says; the last one is "statLevels").
  for config in SpiceHarvesterConfig RefineryConfig TentConfig; do
    jq --slurpfile l "$layout" '.fields.MainUpgradePricing |= map({Spice: (.Spice * ($l[0].priceScale // 1) | round),
                                                                   Metal: (.Metal * ($l[0].priceScale // 1) | round)})
                                | .fields.MaxLevels = ($l[0].caps // .fields.MaxLevels)' \
      "content/assets/level1/$config.json" > "$scratch/$config.json"
    mv "$scratch/$config.json" "$out/$config.json"
  done

  # Main base: MaxLevel + 1 entries, the last one never charged.
  jq '.mainBase | {type: "DefaultNamespace.Game.Scriptables.MainBaseScriptable",
                   fields: {MaxLevel, UpgradeCostList: [range(.MaxLevel + 1) | {Price: 0}], BaseCost, exponent}}' \
    "$layout" > "$out/MainBase.json"
  "$tool" "$out/MainBase.json" UpgradePrice "$(jq .mainBase.MaxLevel "$layout")" >/dev/null

  [ "$scene" = Level1 ] && continue

  # Every model and picture of the scene comes from the level's own folder.
  models=$(jq -r .models "$layout")
  for ref in $(jq -r '[.. | strings | select(test("^(templates/models|textures/pictures)/[A-Za-z0-9]+\\.(json|png)$"))] | unique[]' \
                 content/scenes/Level1.json); do
    own="${ref%/*}/$models/${ref##*/}"
    [ -f "content/$own" ] || { echo "make_levels: $layout: content/$own is missing (Level 1 uses $ref)" >&2; exit 1; }
  done

  # Scene: ground coordinates u (right) and v (up the screen) turn into x = (u + v)/√2, z = (v - u)/√2.
  # The tutorial belongs to Level 1: its manager goes, so every building stands revealed from the start.
  jq --slurpfile l "$layout" "$roads_jq"'
    $l[0] as $L
    | def ground($uv; $y): [(($uv[0] + $uv[1]) / 1.41421356 * 100 | round / 100), $y,
                            (($uv[1] - $uv[0]) / 1.41421356 * 100 | round / 100)];
      def piece: {name, transform: ({position: ground(.uv; .y), scale} + (if .yaw then {rotation: [0, .yaw, 0]} else {} end)),
                  components: ([{type: "MeshRenderer", fields: {_primitive: .primitive, _color: .color}}]
                               + (if .obstacle then [{type: "NavObstacleBox",
                                                      fields: {_size: [.scale[0], .scale[1], .scale[2]], _center: [0, 0, 0]}}]
                                  else [] end))};
    walk(if type == "string" and startswith("assets/level1/") then sub("^assets/level1/"; $L.assets + "/")
         elif type == "string" and test("^(templates/models|textures/pictures)/[A-Za-z0-9]+\\.(json|png)$")
           then sub("/(?<f>[A-Za-z0-9]+\\.(json|png))$"; "/" + $L.models + "/" + .f)
         else . end)
    | .objects |= map(select(.name != "Onboarding"))
    | .objects |= map(
        if .name == "Locator" then .components |= map(if .type == "Locator" then del(.fields.OnBoardingManager) else . end)
        elif .name == "Map" then .children = ($L.map | keep_rocks_clear | map(piece))
        elif .name == "Buildings" then .children |= map(
          . as $b | ($L.sites[$b.name] // {}) as $site
          | .transform.position = ground($site.uv; 0)
          | .components |= map(
              if .type == "Base" then .fields._buildingUpgrades |= map(.Level = $L.unlocks[.BuildingToUnlock.ref])
              elif .type == "Armory" then .fields += $L.armory | .fields._purchasePrice = $site.price | .fields._constructionTime = $site.time
              elif (.type == "Harvester" or .type == "Tent") then .fields._purchasePrice = $site.price | .fields._constructionTime = $site.time
              else . end))
        elif .name == "Sandworm" then .transform.position = ground($L.sandworm.uv; 0)
          | .children |= map(if .name == "Model" then .transform.rotation = [0, $L.sandworm.yaw, 0] else . end)
        elif .name == "CameraRig" then .children |= map(.components |= map(
            if .type == "CameraController" then .fields += $L.camera
            elif .type == "Camera" then .fields._backgroundColor = $L.background else . end))
        else . end)' content/scenes/Level1.json > "$scratch/scenes/$scene.json"
done

shopt -s nullglob
for dir in "$scratch"/assets/*/; do
  rm -rf "content/assets/$(basename "$dir")"
  mv "$dir" "content/assets/$(basename "$dir")"
done
for file in "$scratch"/scenes/*.json; do
  mv "$file" "content/scenes/$(basename "$file")"
  echo "make_levels: wrote content/scenes/$(basename "$file") and its assets"
done
"$build/app/sandforge" --validate --content content
