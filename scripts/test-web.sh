#!/usr/bin/env bash
# make test-web: plays build-web in headless Chromium (tests/web/play.mjs) through Playwright,
# kept in the web cache and driving the Debian chromium. Figures go to build-web/web-results.json.
#   scripts/test-web.sh [--load-only]
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${SANDFORGE_WEB_CACHE:-$HOME/.cache/sandforge-web}/node
version=1.49.1
if [ "$(cat "$cache/node_modules/playwright-core/package.json" 2>/dev/null | jq -r .version 2>/dev/null)" != "$version" ]; then
  mkdir -p "$cache"
  [ -f "$cache/package.json" ] || echo '{"private": true}' >"$cache/package.json"
  # The browser is Debian's chromium: Playwright downloads none.
  (cd "$cache" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent "playwright-core@$version")
fi
NODE_PATH="$cache/node_modules" node tests/web/play.mjs build-web build-web/web-results.json "$@"
