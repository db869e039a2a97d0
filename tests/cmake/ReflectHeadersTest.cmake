# Runs the reflection-header check on a small tree of its own: headers that include the builders
# only to declare a Reflect are reported, ones that define a Reflect body or take the forward
# declarations are not.
# cmake -DCHECK=<ReflectHeaders.cmake> -DWORK=<scratch folder> -P ReflectHeadersTest.cmake

set(root ${WORK}/tree)
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/game/Declares.h "#pragma once\n#include \"engine/core/TypeBuilder.h\"\nstruct A {\n    static void Reflect(engine::TypeBuilder<A>& type);\n};\n")
file(WRITE ${root}/engine/fx/Names.h "#pragma once\n#include \"engine/core/FieldCodec.h\"\nenum class Mode { On };\n")
file(WRITE ${root}/game/Defines.h "#pragma once\n#include \"engine/core/TypeBuilder.h\"\nstruct B {\n    static void Reflect(engine::TypeBuilder<B>& type) { type.Field(\"x\", &B::x); }\n    int x = 0;\n};\n")
file(WRITE ${root}/game/Forward.h "#pragma once\n#include \"engine/core/TypeBuilderFwd.h\"\nstruct C {\n    static void Reflect(engine::TypeBuilder<C>& type);\n};\n")
file(WRITE ${root}/engine/core/TypeBuilder.h "#pragma once\n#include \"engine/core/FieldCodec.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
set(failures "")
if(code EQUAL 0)
  list(APPEND failures "the check passes a tree with two faults")
endif()
foreach(fault "game/Declares.h: includes the reflection builders" "engine/fx/Names.h: includes the reflection builders"
              "2 header(s) pull in the reflection builders")
  string(FIND "${text}" "${fault}" at)
  if(at EQUAL -1)
    list(APPEND failures "not reported: ${fault}")
  endif()
endforeach()
foreach(sound "game/Defines.h" "game/Forward.h" "engine/core/TypeBuilder.h")
  string(FIND "${text}" "${sound}:" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "a sound header is reported: ${sound}")
  endif()
endforeach()
if(failures)
  foreach(failure IN LISTS failures)
    message("${failure}")
  endforeach()
  message(FATAL_ERROR "the reflection-header check is wrong:\n${text}")
endif()
