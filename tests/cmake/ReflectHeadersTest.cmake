# Runs the reflection-header check on a small tree of its own: headers that include the builders
# only to declare a Reflect are reported, ones that define a Reflect body or take the forward
# declarations are not.
# cmake -DCHECK=<ReflectHeaders.cmake> -DWORK=<scratch folder> -P ReflectHeadersTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/CheckExpectations.cmake)

set(root ${WORK}/tree)
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/game/Declares.h "#pragma once\n#include \"engine/core/TypeBuilder.h\"\nstruct A {\n    static void Reflect(engine::TypeBuilder<A>& type);\n};\n")
file(WRITE ${root}/engine/fx/Names.h "#pragma once\n#include \"engine/core/FieldCodec.h\"\nenum class Mode { On };\n")
file(WRITE ${root}/game/Defines.h "#pragma once\n#include \"engine/core/TypeBuilder.h\"\nstruct B {\n    static void Reflect(engine::TypeBuilder<B>& type) { type.Field(\"x\", &B::x); }\n    int x = 0;\n};\n")
file(WRITE ${root}/game/Forward.h "#pragma once\n#include \"engine/core/TypeBuilderFwd.h\"\nstruct C {\n    static void Reflect(engine::TypeBuilder<C>& type);\n};\n")
file(WRITE ${root}/engine/core/TypeBuilder.h "#pragma once\n#include \"engine/core/FieldCodec.h\"\n")

run_check(${CHECK} ${root} code text)
set(failures "")
if(code EQUAL 0)
  list(APPEND failures "the check passes a tree with two faults")
endif()
expect_report("${text}" failures
  REPORTED "game/Declares.h: includes the reflection builders" "engine/fx/Names.h: includes the reflection builders"
           "2 header(s) pull in the reflection builders"
  SPARED "game/Defines.h" "game/Forward.h" "engine/core/TypeBuilder.h")
finish("${failures}" "${text}")
