# Imported targets for the Debian packages that ship no CMake config of their own.

# glm and CLI11 are header-only.
add_library(sf_glm INTERFACE)
target_compile_definitions(sf_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
add_library(sf_cli11 INTERFACE)

# Recast/Detour (librecast-dev).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
add_library(sf_recast INTERFACE)
target_include_directories(sf_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(sf_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})

# Dear ImGui (libimgui-dev): the library plus the SDL2 and SDL_Renderer backends, whose
# sources Debian ships with the examples.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
# Debian's ImGui leaves its font rasteriser to libstb.
find_library(STB_LIBRARY NAMES libstb.a stb REQUIRED)
find_path(IMGUI_BACKEND_DIR imgui_impl_sdlrenderer.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends REQUIRED)
add_library(sf_imgui STATIC
  ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
  ${IMGUI_BACKEND_DIR}/imgui_impl_sdlrenderer.cpp)
target_include_directories(sf_imgui SYSTEM PUBLIC ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)
target_link_libraries(sf_imgui PUBLIC ${IMGUI_LIBRARY} ${STB_LIBRARY} SDL2::SDL2)
set_target_properties(sf_imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)
