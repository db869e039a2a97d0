# Components and data assets register themselves from static initialisers, so every program
# links the engine and the game whole: otherwise the linker drops the unreferenced registrations.
function(sandforge_link target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine>")
  if(TARGET game)
    get_target_property(_type game TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>")
    endif()
  endif()
  target_link_libraries(${target} PRIVATE engine)
  target_compile_options(${target} PRIVATE ${SANDFORGE_WARNINGS})
endfunction()
