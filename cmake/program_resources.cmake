# The programs' resource files beside the programs (build/bin/Languages, build/bin/Resources):
# copied again whenever they change, except the files the programs write themselves
# (Resources/Settings.xml and Game.ini), which are copied only when missing.
file(GLOB_RECURSE kit_program_resources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/resources
     ${CMAKE_SOURCE_DIR}/resources/Languages/* ${CMAKE_SOURCE_DIR}/resources/Resources/*)
set(kit_program_resource_outputs)
foreach(file ${kit_program_resources})
  if(file STREQUAL "Resources/Settings.xml")
    continue()
  endif()
  set(out ${CMAKE_BINARY_DIR}/bin/${file})
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/${file} ${out}
                     DEPENDS ${CMAKE_SOURCE_DIR}/resources/${file} VERBATIM)
  list(APPEND kit_program_resource_outputs ${out})
endforeach()
set(kit_written_by_programs Resources/Settings.xml Game.ini)
set(kit_copy_missing_commands)
foreach(file ${kit_written_by_programs})
  list(APPEND kit_copy_missing_commands
       COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_SOURCE_DIR}/resources/${file} -DTO=${CMAKE_BINARY_DIR}/bin/${file}
               -P ${CMAKE_SOURCE_DIR}/cmake/copy_if_missing.cmake)
endforeach()
add_custom_target(program_resources ${kit_copy_missing_commands} DEPENDS ${kit_program_resource_outputs} VERBATIM)
