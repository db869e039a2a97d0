# The browser build (emscripten): the libraries come from the prefix that
# scripts/build-web-libs.sh fills, as plain static libraries under the target names the desktop
# build gets from its packages.
set(SANDFORGE_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT SANDFORGE_WEB_PREFIX OR NOT EXISTS "${SANDFORGE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "SANDFORGE_WEB_PREFIX must name a finished prefix of scripts/build-web-libs.sh (make web does it)")
endif()
set(_p "${SANDFORGE_WEB_PREFIX}")

function(sandforge_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_p}/lib/${file}")
  target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
endfunction()

sandforge_web_library(sf_web_sdl2 libSDL2.a "${_p}/include" "${_p}/include/SDL2")
sandforge_web_library(sf_web_freetype libfreetype.a "${_p}/include/freetype2")
sandforge_web_library(sf_web_ttf libSDL2_ttf.a "${_p}/include/SDL2")
sandforge_web_library(sf_web_image libSDL2_image.a "${_p}/include/SDL2")
sandforge_web_library(sf_web_mixer libSDL2_mixer.a "${_p}/include/SDL2")
sandforge_web_library(sf_web_fmt libfmt.a "${_p}/include")
sandforge_web_library(sf_web_spdlog libspdlog.a "${_p}/include")
sandforge_web_library(sf_web_imgui libimgui.a "${_p}/include/imgui")
target_link_libraries(sf_web_ttf INTERFACE sf_web_freetype sf_web_sdl2)
target_link_libraries(sf_web_image INTERFACE sf_web_sdl2)
target_link_libraries(sf_web_mixer INTERFACE sf_web_sdl2)
target_link_libraries(sf_web_spdlog INTERFACE sf_web_fmt)
target_compile_definitions(sf_web_spdlog INTERFACE SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
target_link_libraries(sf_web_imgui INTERFACE sf_web_sdl2)

foreach(pair "SDL2::SDL2;sf_web_sdl2" "SDL2_ttf::SDL2_ttf;sf_web_ttf" "SDL2_image::SDL2_image;sf_web_image"
             "SDL2_mixer::SDL2_mixer;sf_web_mixer" "fmt::fmt;sf_web_fmt" "spdlog::spdlog;sf_web_spdlog")
  list(GET pair 0 alias)
  list(GET pair 1 real)
  add_library(${alias} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${alias} INTERFACE ${real})
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_p}/include")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

add_library(sf_glm INTERFACE)
target_compile_definitions(sf_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
target_include_directories(sf_glm SYSTEM INTERFACE "${_p}/include")
add_library(sf_cli11 INTERFACE)
target_include_directories(sf_cli11 SYSTEM INTERFACE "${_p}/include")
add_library(sf_imgui INTERFACE)
target_link_libraries(sf_imgui INTERFACE sf_web_imgui)

# The browser's libc++ keeps coroutines under std::experimental.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/include")
add_compile_options(-Wno-deprecated-experimental-coroutine -fexceptions)
add_link_options(-fexceptions)
# No Recast here: the engine walks a grid instead (engine/nav/NavMeshGrid.cpp).
add_library(sf_recast INTERFACE)
