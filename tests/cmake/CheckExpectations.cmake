# What the tests of the build's check scripts share: run a check on a tree, then hold its
# output against the problems it must report and the files it must leave alone.

# Runs the check script `check` on `root`; its exit code and all it printed come back.
function(run_check check root out_code out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${check} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_code} ${code} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# Appends to the caller's list named `list_name` each of REPORTED missing from `text` and each
# of SPARED (file paths) that `text` reports.
function(expect_report text list_name)
  cmake_parse_arguments(arg "" "" "REPORTED;SPARED" ${ARGN})
  set(found ${${list_name}})
  foreach(fault IN LISTS arg_REPORTED)
    string(FIND "${text}" "${fault}" at)
    if(at EQUAL -1)
      list(APPEND found "not reported: ${fault}")
    endif()
  endforeach()
  foreach(path IN LISTS arg_SPARED)
    string(FIND "${text}" "${path}:" at)
    if(NOT at EQUAL -1)
      list(APPEND found "reported, though sound: ${path}")
    endif()
  endforeach()
  set(${list_name} ${found} PARENT_SCOPE)
endfunction()

# Fails the test with every failure, and the check's output, when there is any.
function(finish found text)
  if(found)
    foreach(failure IN LISTS found)
      message("${failure}")
    endforeach()
    message(FATAL_ERROR "the check is wrong; it printed:\n${text}")
  endif()
endfunction()
