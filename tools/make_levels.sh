#!/usr/bin/env bash
# Writes the scenes and data assets of the later levels from their layouts:
#   tools/make_levels.sh [build-dir] [tools/levels/LevelN.json ...]
# Each layout names the level's sites, unlock table, prices, armory, sandworm, camera limits, map
# pieces and stat growth. The scene is Level 1's with those changes, so building structure (stand
# points, models, panels) stays shared; the stat and main base tables are filled by asset_tool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
layouts=("$@")
[ ${#layouts[@]} -eq 0 ] && layouts=(tools/levels/*.json)
tool="$build/tools/asset_tool"
[ -x "$tool" ] || { echo "make_levels: $tool is missing (build the asset_tool target first)" >&2; exit 1; }
command -v jq >/dev/null || { echo "make_levels: jq is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

for layout in "${layouts[@]}"; do
  scene=$(jq -r .scene "$layout")
  assets=$(jq -r .assets "$layout")
  out="content/$assets"
  mkdir -p "$out"

  # Stats: 15 levels and the end row. Durations and speeds are geometric with two decimals
  # (asset_tool writes whole values only); outputs and every price come from asset_tool.
  for stat in $(jq -r '.stats | keys[]' "$layout"); do
    jq --arg s "$stat" '.stats[$s] as $p | {
        type: "DefaultNamespace.Game.Scriptables.Stat",
        fields: ({Level: 1,
                  StatConfigData: ([range(15) | {Stat: (if $p.first then (($p.first * pow($p.factor; .)) * 100 | round / 100) else 0 end),
                                                 UpgradePrice: 0}] + [{Stat: -1, UpgradePrice: 0}])}
                 + ($p | del(.first, .factor)))}' "$layout" > "$out/$stat.json"
    "$tool" "$out/$stat.json" UpgradePrice 15 >/dev/null
    if jq -e --arg s "$stat" '.stats[$s].StatBaseCost' "$layout" >/dev/null; then
      "$tool" "$out/$stat.json" SetStat 15 >/dev/null
    fi
    printf '{\n  "type": "DefaultNamespace.Game.Scriptables.FloatVariable",\n  "fields": {\n    "Value": 0\n  }\n}\n' \
      > "$out/${stat}Value.json"
  done

  # Building configs: Level 1's capacities and caps, level-up prices scaled.
  for config in SpiceHarvesterConfig RefineryConfig TentConfig; do
    jq --slurpfile l "$layout" '.fields.MainUpgradePricing |= map({Spice: (.Spice * $l[0].priceScale | round),
                                                                   Metal: (.Metal * $l[0].priceScale | round)})' \
      "content/assets/level1/$config.json" > "$out/$config.json"
  done

  # Main base: MaxLevel + 1 entries, the last one never charged.
  jq '.mainBase | {type: "DefaultNamespace.Game.Scriptables.MainBaseScriptable",
                   fields: {MaxLevel, UpgradeCostList: [range(.MaxLevel + 1) | {Price: 0}], BaseCost, exponent}}' \
    "$layout" > "$out/MainBase.json"
  "$tool" "$out/MainBase.json" UpgradePrice "$(jq .mainBase.MaxLevel "$layout")" >/dev/null

  # Scene: ground coordinates u (right) and v (up the screen) turn into x = (u + v)/√2, z = (v - u)/√2.
  jq --slurpfile l "$layout" '
    $l[0] as $L
    | def ground($uv; $y): [(($uv[0] + $uv[1]) / 1.41421356 * 100 | round / 100), $y,
                            (($uv[1] - $uv[0]) / 1.41421356 * 100 | round / 100)];
      def piece: {name, transform: ({position: ground(.uv; .y), scale} + (if .yaw then {rotation: [0, .yaw, 0]} else {} end)),
                  components: ([{type: "MeshRenderer", fields: {_primitive: .primitive, _color: .color}}]
                               + (if .obstacle then [{type: "NavObstacleBox",
                                                      fields: {_size: [.scale[0], .scale[1], .scale[2]], _center: [0, 0, 0]}}]
                                  else [] end))};
    walk(if type == "string" and startswith("assets/level1/") then sub("^assets/level1/"; $L.assets + "/") else . end)
    | .objects |= map(
        if .name == "Map" then .children = ($L.map | map(piece))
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
        else . end)' content/scenes/Level1.json > "content/scenes/$scene.json"
  echo "make_levels: wrote content/scenes/$scene.json and $out/"
done
