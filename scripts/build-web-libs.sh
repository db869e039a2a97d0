#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with emscripten,
# once, into a cache outside the work tree keyed by the packages' versions:
#   ${SANDFORGE_WEB_CACHE:-~/.cache/sandforge-web}/prefix-<key>
# Prints the prefix on its last line. Header-only libraries are copied from the installed
# Debian headers. emscripten's own SDL ports are never used: they would download.
set -euo pipefail
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
JOBS=${JOBS:-$(nproc)}
CACHE=${SANDFORGE_WEB_CACHE:-$HOME/.cache/sandforge-web}
SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer fmtlib spdlog imgui)

versions=""
for s in "${SOURCES[@]}"; do
  v=$(apt-cache showsrc "$s" 2>/dev/null | sed -n 's/^Version: //p' | head -1)
  if [ -z "$v" ]; then
    echo "build-web-libs: no source package $s (is there a deb-src entry? run scripts/install-web-deps.sh)" >&2
    exit 1
  fi
  versions+="$s=$v "
done
key=$( (echo "$versions"; emcc --version | head -1; cat "$0") | sha256sum | cut -c1-12)
PREFIX="$CACHE/prefix-$key"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

SRC="$CACHE/src-$key"
rm -rf "$SRC" "$PREFIX"
mkdir -p "$SRC" "$PREFIX/include"
cd "$SRC"
echo "build-web-libs: fetching ${SOURCES[*]}" >&2
apt-get source -qq "${SOURCES[@]}" >/dev/null 2>&1 || apt-get source "${SOURCES[@]}" >&2
dir_of() { find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
build() {  # name source-dir cmake-options...
  local name=$1 dir=$2
  shift 2
  echo "build-web-libs: building $name" >&2
  emcmake cmake -S "$dir" -B "$SRC/build-$name" "${common[@]}" "$@" >"$SRC/$name.log" 2>&1 &&
    cmake --build "$SRC/build-$name" -j "$JOBS" >>"$SRC/$name.log" 2>&1 &&
    cmake --install "$SRC/build-$name" >>"$SRC/$name.log" 2>&1 || {
      echo "build-web-libs: $name failed; the last lines of $SRC/$name.log:" >&2
      tail -30 "$SRC/$name.log" >&2
      exit 1
    }
}

build sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype "$(dir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# PNG through stb_image, saving through miniz: no libpng or zlib needed.
build sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF
# The game's sounds are WAV; Ogg through the bundled stb_vorbis, nothing else.
build sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB
build fmt "$(dir_of fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF
build spdlog "$(dir_of spdlog)" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF

# Dear ImGui has no build files of its own: the library and the SDL2 backends, as the desktop
# build links them.
imgui=$(dir_of imgui)
cat >"$imgui/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.13)
project(imgui CXX)
find_package(SDL2 REQUIRED)
add_library(imgui STATIC imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
  backends/imgui_impl_sdl.cpp backends/imgui_impl_sdlrenderer.cpp)
target_include_directories(imgui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/backends)
target_link_libraries(imgui PUBLIC SDL2::SDL2-static)
install(TARGETS imgui ARCHIVE DESTINATION lib)
install(FILES imgui.h imconfig.h imgui_internal.h imstb_rectpack.h imstb_textedit.h imstb_truetype.h
  backends/imgui_impl_sdl.h backends/imgui_impl_sdlrenderer.h DESTINATION include/imgui)
CM
build imgui "$imgui"

# Header-only: the installed Debian headers.
for h in nlohmann glm CLI; do cp -r "/usr/include/$h" "$PREFIX/include/"; done

echo "$versions" >"$PREFIX/.complete"
rm -rf "$SRC"
echo "$PREFIX"
