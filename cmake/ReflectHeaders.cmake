# Checks that headers which only declare a Reflect take the builders by forward declaration:
# cmake -DROOT=<source dir> -P ReflectHeaders.cmake
#
# A header under engine/ or game/ that includes "engine/core/TypeBuilder.h" (or the field
# codec) must define a Reflect body itself; one that only declares it includes
# "engine/core/TypeBuilderFwd.h" instead, so that it does not pull the JSON library and the
# content layer into every file that includes it. The builders' own headers are exempt.

cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P ReflectHeaders.cmake")
endif()

set(EXEMPT "engine/core/TypeBuilder.h" "engine/core/FieldCodec.h" "engine/core/TypeBuilderFwd.h")
file(GLOB_RECURSE _headers RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/game/*.h)
list(SORT _headers)
set(_problems "")
foreach(_header IN LISTS _headers)
  if(_header IN_LIST EXEMPT)
    continue()
  endif()
  file(STRINGS ${ROOT}/${_header} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/core/(TypeBuilder|FieldCodec)\\.h\"")
  if(NOT _includes)
    continue()
  endif()
  file(STRINGS ${ROOT}/${_header} _bodies REGEX "Reflect\\(.*\\)[ \t]*{")
  if(NOT _bodies)
    list(APPEND _problems "${_header}: includes the reflection builders but defines no Reflect body: include \"engine/core/TypeBuilderFwd.h\" instead")
  endif()
endforeach()

list(LENGTH _headers _count)
if(_problems)
  foreach(_problem IN LISTS _problems)
    message("${_problem}")
  endforeach()
  list(LENGTH _problems _bad)
  message(FATAL_ERROR "${_bad} header(s) pull in the reflection builders only to declare a Reflect")
endif()
message(STATUS "reflection headers: ${_count} headers, the builders come in only where a Reflect is defined")
