# Runs the layer check on small trees of its own: one that breaks each rule once beside
# includes that are allowed, and one that breaks none.
# cmake -DCHECK=<EngineLayers.cmake> -DWORK=<scratch folder> -P EngineLayersTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/CheckExpectations.cmake)

function(write_tree root)
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    string(REPLACE "|" "\n" text "${text}")
    file(WRITE ${root}/${path} "${text}\n")
  endforeach()
endfunction()

set(failures "")

# Allowed: down a layer, within core+content, to the engine context; quoted third-party-free.
set(sound
  "engine/Engine.h=#pragma once"
  "engine/Engine.cpp=#include \"engine/render/Renderer.h\""
  "engine/core/Object.h=#include \"engine/content/Asset.h\"|#include \"engine/Engine.h\"|#include <vector>"
  "engine/content/Asset.h=#include \"engine/core/Object.h\""
  "engine/render/Renderer.h=#include \"engine/core/Object.h\"|  #  include \"engine/ui/Text.h\""
  "engine/ui/Text.h=#include \"engine/services/Log.h\""
  "engine/services/Log.h=#include <string>")
write_tree(${WORK}/sound ${sound})
run_check(${CHECK} ${WORK}/sound code text)
if(NOT code EQUAL 0)
  list(APPEND failures "a sound tree fails the check: ${text}")
endif()

write_tree(${WORK}/broken ${sound}
  "engine/core/Up.h=#include <vector>|#include \"engine/ui/Text.h\""
  "engine/ui/Game.h=#include \"App/AppModules/GameManager.h\""
  "engine/ui/Angle.h=#include <engine/core/Object.h>"
  "engine/Engine.h=#pragma once|#include \"engine/core/Object.h\""
  "engine/sandbox/New.h=#pragma once")
run_check(${CHECK} ${WORK}/broken code text)
if(code EQUAL 0)
  list(APPEND failures "a broken tree passes the check")
endif()
expect_report("${text}" failures
  REPORTED
    "engine/core/Up.h:2: includes \"engine/ui/Text.h\": core is below ui"
    "engine/ui/Game.h:1: includes \"App/AppModules/GameManager.h\": the engine includes engine headers only"
    "engine/ui/Angle.h:1: includes <engine/core/Object.h>"
    "engine/Engine.h:2: includes \"engine/core/Object.h\""
    "engine/sandbox/New.h: engine/sandbox is in no layer"
    "5 problem(s) with the engine's layers"
  SPARED "engine/render/Renderer.h" "engine/content/Asset.h" "engine/Engine.cpp")
finish("${failures}" "${text}")
