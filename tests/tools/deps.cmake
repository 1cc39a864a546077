add_dependencies(test_tools dkit)
target_link_libraries(test_tools PRIVATE foundation)

# Database fixtures are kept as UTF-8 text with LF for review; the list files dkit reads and
# the expected outputs are their UTF-16 forms (FF FE, UTF-16LE, CR LF), made here into
# build/fixtures/db by scripts/utf16-fixture. `.dat` files are copied beside them.
set(db_fixture_root ${CMAKE_SOURCE_DIR}/tests/fixtures/db)
set(db_fixture_out ${CMAKE_BINARY_DIR}/fixtures/db)
file(GLOB_RECURSE db_fixture_files CONFIGURE_DEPENDS RELATIVE ${db_fixture_root}
     ${db_fixture_root}/rules*/*.xml ${db_fixture_root}/dat*/*.xml ${db_fixture_root}/dat*/*.dat
     ${db_fixture_root}/broken*/*.xml ${db_fixture_root}/broken*/*.dat ${db_fixture_root}/utf16/*.xml)
set(db_fixture_outputs)
foreach(file ${db_fixture_files})
  if(file MATCHES "\\.xml$")
    set(command ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture ${db_fixture_root}/${file} ${db_fixture_out}/${file})
  else()
    set(command ${CMAKE_COMMAND} -E copy ${db_fixture_root}/${file} ${db_fixture_out}/${file})
  endif()
  add_custom_command(OUTPUT ${db_fixture_out}/${file} COMMAND ${command}
                     DEPENDS ${db_fixture_root}/${file} ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture VERBATIM)
  list(APPEND db_fixture_outputs ${db_fixture_out}/${file})
endforeach()
add_custom_target(db_fixtures ALL DEPENDS ${db_fixture_outputs})
add_dependencies(test_tools db_fixtures)
target_compile_definitions(test_tools PRIVATE KIT_BUILT_FIXTURES="${CMAKE_BINARY_DIR}/fixtures")

# dkit's commands, run by runDkit in a forked child of the test program; the fixtures' builder
# (pictures too large to keep) and the option reader are used by the tests directly too.
target_link_libraries(test_tools PRIVATE dkit_commands)

# The rules fixture project: its list files are made UTF-16 the same way, into build/fixtures/rules.
set(rules_fixture_root ${CMAKE_SOURCE_DIR}/tests/fixtures/rules)
file(GLOB_RECURSE rules_fixture_files CONFIGURE_DEPENDS RELATIVE ${rules_fixture_root} ${rules_fixture_root}/project/*.xml)
set(rules_fixture_outputs)
foreach(file ${rules_fixture_files})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fixtures/rules/${file}
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture ${rules_fixture_root}/${file} ${CMAKE_BINARY_DIR}/fixtures/rules/${file}
                     DEPENDS ${rules_fixture_root}/${file} ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture VERBATIM)
  list(APPEND rules_fixture_outputs ${CMAKE_BINARY_DIR}/fixtures/rules/${file})
endforeach()
add_custom_target(rules_fixtures ALL DEPENDS ${rules_fixture_outputs})
add_dependencies(test_tools rules_fixtures)
add_dependencies(test_tools game_program)

# The battle fixture project, made UTF-16 the same way into build/fixtures/battle.
set(battle_fixture_root ${CMAKE_SOURCE_DIR}/tests/fixtures/battle)
file(GLOB_RECURSE battle_fixture_files CONFIGURE_DEPENDS RELATIVE ${battle_fixture_root} ${battle_fixture_root}/project/*.xml)
set(battle_fixture_outputs)
foreach(file ${battle_fixture_files})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fixtures/battle/${file}
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture ${battle_fixture_root}/${file} ${CMAKE_BINARY_DIR}/fixtures/battle/${file}
                     DEPENDS ${battle_fixture_root}/${file} ${CMAKE_SOURCE_DIR}/scripts/utf16-fixture VERBATIM)
  list(APPEND battle_fixture_outputs ${CMAKE_BINARY_DIR}/fixtures/battle/${file})
endforeach()
add_custom_target(battle_fixtures ALL DEPENDS ${battle_fixture_outputs})
add_dependencies(test_tools battle_fixtures)
