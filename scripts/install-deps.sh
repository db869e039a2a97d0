#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need, only when missing.
# Safe to run again and again: it does nothing once everything is present.
#   scripts/install-deps.sh [--web]   (--web: also what the browser build and its test need)
set -euo pipefail
if [ "${1:-}" = "--web" ]; then
  bash "$(dirname "$0")/install-deps.sh"
  exec bash "$(dirname "$0")/install-web-deps.sh"
fi

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  librecast-dev libimgui-dev libstb-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core jq
)
OPTIONAL=(ccache)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: this script installs Debian/Ubuntu packages with apt-get." >&2
  echo "On another system install the equivalents of: ${PACKAGES[*]}" >&2
  exit 0
fi

missing() {
  local out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || out+=("$p")
  done
  echo "${out[@]:-}"
}

need=$(missing "${PACKAGES[@]}")
want=$(missing "${OPTIONAL[@]}")
[ -z "$need$want" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: missing packages ($need) and not root; install them or run with sudo." >&2
    exit 1
  fi
fi

echo "install-deps: installing $need $want"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $need
if [ -n "$want" ]; then
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $want || echo "install-deps: optional $want not installed"
fi
