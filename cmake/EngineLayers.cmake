# Checks the include directions of the engine: cmake -DROOT=<source dir> -P EngineLayers.cmake
#
# The engine's folders are layers, lowest first; a file may include headers of its own layer and
# of the layers below it, never above. docs/engine.md explains the order.
#   engine/Engine.h  the engine context: any file may include it; it includes no engine header.
#   engine/Engine.cpp  builds every subsystem: it may include any of them.
# The engine includes only engine headers in quotes ("engine/..."), so nothing of the game.
# Every problem is printed as file:line; the check fails when there is one.

set(LAYERS
  "services"
  "time"
  "core,content"
  "tween"
  "input"
  "physics"
  "ui"
  "fx"
  "audio"
  "nav"
  "render"
  "app")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P EngineLayers.cmake")
endif()

# Layer index of each folder.
set(_index 0)
foreach(_layer IN LISTS LAYERS)
  string(REPLACE "," ";" _folders "${_layer}")
  foreach(_folder IN LISTS _folders)
    set(_layer_of_${_folder} ${_index})
  endforeach()
  math(EXPR _index "${_index} + 1")
endforeach()

file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp)
list(SORT _files)
set(_problems "")
foreach(_file IN LISTS _files)
  # engine/<folder>/..., or a file of the engine's own root.
  string(REGEX MATCH "^engine/([^/]+)/" _match "${_file}")
  set(_folder "${CMAKE_MATCH_1}")
  if(_folder STREQUAL "")
    set(_folder "<root>")
  elseif(NOT DEFINED _layer_of_${_folder})
    list(APPEND _problems "${_file}: engine/${_folder} is in no layer (add it to LAYERS in cmake/EngineLayers.cmake and to docs/engine.md)")
    continue()
  endif()
  file(STRINGS ${ROOT}/${_file} _lines)
  set(_line_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _line_number "${_line_number} + 1")
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(_quote "${CMAKE_MATCH_1}")
    set(_target "${CMAKE_MATCH_2}")
    set(_where "${_file}:${_line_number}")
    if(_quote STREQUAL "<")
      if(_target MATCHES "^engine/")
        list(APPEND _problems "${_where}: includes <${_target}>: engine headers are included in quotes")
      endif()
      continue()
    endif()
    if(NOT _target MATCHES "^engine/")
      list(APPEND _problems "${_where}: includes \"${_target}\": the engine includes engine headers only (\"engine/...\"), never the game's")
      continue()
    endif()
    if(_target STREQUAL "engine/Engine.h")
      continue()
    endif()
    if(_file STREQUAL "engine/Engine.cpp")
      continue()
    endif()
    if(_folder STREQUAL "<root>")
      list(APPEND _problems "${_where}: includes \"${_target}\": engine/Engine.h declares the subsystems forward and includes none")
      continue()
    endif()
    if(NOT _target MATCHES "^engine/([^/]+)/")
      list(APPEND _problems "${_where}: includes \"${_target}\", which is in no engine folder")
      continue()
    endif()
    set(_to "${CMAKE_MATCH_1}")
    if(NOT DEFINED _layer_of_${_to})
      list(APPEND _problems "${_where}: includes \"${_target}\": engine/${_to} is in no layer")
      continue()
    endif()
    if(_layer_of_${_to} GREATER _layer_of_${_folder})
      list(APPEND _problems "${_where}: includes \"${_target}\": ${_folder} is below ${_to} and may not reach up into it")
    endif()
  endforeach()
endforeach()

list(LENGTH _files _count)
if(_problems)
  list(LENGTH _problems _bad)
  foreach(_problem IN LISTS _problems)
    message("${_problem}")
  endforeach()
  message(FATAL_ERROR "${_bad} problem(s) with the engine's layers in ${_count} files")
endif()
message(STATUS "engine layers: ${_count} files, every include goes down or sideways within its layer")
