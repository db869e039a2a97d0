#!/usr/bin/env bash
# Renders the building pictures of the panels from the level models:
#   tools/render_pictures.sh [build-dir]
# Level 1's models are in templates/models, each later level's in templates/models/levelN; every
# building that has a picture in Level 1 (textures/pictures/NAME.png) gets one from each folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool="$build/tools/picture_tool"
[ -x "$tool" ] || { echo "render_pictures: $tool is missing (build the picture_tool target first)" >&2; exit 1; }
shopt -s nullglob
for folder in "" content/templates/models/level*/; do
  level=${folder:+$(basename "$folder")/}
  for picture in content/textures/pictures/*.png; do
    name=$(basename "$picture" .png)
    "$tool" --content content --template "templates/models/$level$name.json" \
      --out "content/textures/pictures/$level$name.png" --size 320
  done
done
