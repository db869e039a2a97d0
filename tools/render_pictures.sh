#!/usr/bin/env bash
# Renders the building pictures of the panels from the level models:
#   tools/render_pictures.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for model in content/templates/models/*.json; do
  name=$(basename "$model" .json)
  "$build/tools/picture_tool" --content content --template "templates/models/$name.json" \
    --out "content/textures/pictures/$name.png" --size 320
done
