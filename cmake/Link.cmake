# The engine and the game are object libraries: every program gets all their objects, so the
# static type registrations of components and data assets are never dropped by the linker.
function(sandforge_link target)
  target_link_libraries(${target} PRIVATE game engine)
  target_compile_options(${target} PRIVATE ${SANDFORGE_WARNINGS})
endfunction()
