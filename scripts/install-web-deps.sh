#!/usr/bin/env bash
# Installs what the browser build and its test need, only when missing: emscripten, headless
# chromium, and a deb-src entry so that the libraries' Debian sources can be fetched.
set -euo pipefail

PACKAGES=(emscripten chromium dpkg-dev python3 jq)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-web-deps: this script installs Debian packages with apt-get." >&2
  echo "On another system install emscripten and chromium by hand." >&2
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else SUDO="__none__"; fi
fi
as_root() {
  if [ "$SUDO" = "__none__" ]; then
    echo "install-web-deps: needs root for: $*" >&2
    exit 1
  fi
  $SUDO "$@"
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# apt-get source needs a deb-src line for the release the machine runs.
SRC_LIST=/etc/apt/sources.list.d/sandforge-deb-src.sources
updated=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "install-web-deps: adding a deb-src entry for $codename"
  as_root tee "$SRC_LIST" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  updated=1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ $updated = 1 ] || as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
