# Read by CTest before it runs (a TEST_INCLUDE_FILES entry written by kit_add_tests): registers
# the CTest tests of one test program, each running a group of whole gtest suites (or a part of
# a long suite) in one process, so the cases share the program's start-up and leak check
# instead of paying them case by case or suite by suite. The suites are listed again only when
# the program is newer than the list.
#
# Set by the including file: KIT_SUITES_PROGRAM (the test program), KIT_SUITES_LABEL (the
# library's name: the tests' label and name prefix), KIT_SUITES_LIST (the generated list),
# KIT_SUITES_ENVIRONMENT (the tests' environment), KIT_SUITES_WORKDIR, KIT_SUITES_TIMEOUT,
# KIT_SUITES_SHARD (the most cases of one test), KIT_SUITES_PACK (whether whole suites share a
# test; off for a program whose suites each expect the process to themselves),
# KIT_SUITES_CONFIG (the including file), KIT_SUITES_COSTS (tests/test_costs.txt, the tests'
# costs).

# Bracket arguments keep paths and values verbatim in the generated file.
function(kit_suites_quote out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

# Appends to `content` one test running the cases in `group` (full case names), named `name`.
# A test tests/test_costs.txt lists gets its COST: CTest starts the costly tests first.
macro(kit_suites_add_test name group)
  string(REPLACE ";" ":" filter "${group}")
  set(cost "")
  if(DEFINED "KIT_TEST_COST_${label}.${name}")
    set(cost " COST ${KIT_TEST_COST_${label}.${name}}")
  endif()
  string(APPEND content
         "add_test([==[${label}.${name}]==]${quoted_command} [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${label}.${name}]==] PROPERTIES ${properties}${cost})\n")
endmacro()

# Ends the group of whole suites gathered so far (`packed`, their names in `packed_names`).
macro(kit_suites_flush)
  if(packed)
    string(REPLACE ";" "+" name "${packed_names}")
    kit_suites_add_test("${name}" "${packed}")
    set(packed "")
    set(packed_names "")
  endif()
endmacro()

# Adds one suite (`suite`, its full case names in `cases`). Whole suites are gathered into one
# test while their cases together number at most KIT_SUITES_SHARD ("<label>.<Suite>" for one
# suite, "<label>.<SuiteA>+<SuiteB>+..." for several); a suite of more cases is run as several
# tests of that many cases each ("<label>.<Suite>/1", "/2", ...).
macro(kit_suites_add_suite)
  list(LENGTH cases count)
  list(LENGTH packed packed_count)
  if(count GREATER KIT_SUITES_SHARD)
    kit_suites_flush()
    set(shard 0)
    set(first 0)
    while(first LESS count)
      math(EXPR shard "${shard} + 1")
      math(EXPR last "${first} + ${KIT_SUITES_SHARD} - 1")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      set(group "")
      foreach(index RANGE ${first} ${last})
        list(GET cases ${index} name)
        list(APPEND group "${name}")
      endforeach()
      kit_suites_add_test("${suite}/${shard}" "${group}")
      math(EXPR first "${last} + 1")
    endwhile()
  else()
    math(EXPR together "${packed_count} + ${count}")
    if(together GREATER KIT_SUITES_SHARD OR NOT KIT_SUITES_PACK)
      kit_suites_flush()
    endif()
    list(APPEND packed ${cases})
    list(APPEND packed_names "${suite}")
  endif()
endmacro()

function(kit_suites_write)
  include("${CMAKE_CURRENT_LIST_DIR}/kit_test_costs.cmake")
  kit_read_test_costs("${KIT_SUITES_COSTS}")
  set(program "${KIT_SUITES_PROGRAM}")
  set(label "${KIT_SUITES_LABEL}")
  set(command /usr/bin/env ${KIT_SUITES_ENVIRONMENT} "${program}")
  set(quoted_command "")
  foreach(word IN LISTS command)
    kit_suites_quote(word "${word}")
    string(APPEND quoted_command " ${word}")
  endforeach()
  set(properties "LABELS ${label} TIMEOUT ${KIT_SUITES_TIMEOUT}")
  kit_suites_quote(workdir "${KIT_SUITES_WORKDIR}")
  string(APPEND properties " WORKING_DIRECTORY ${workdir}")

  execute_process(COMMAND ${command} --gtest_list_tests
                  WORKING_DIRECTORY "${KIT_SUITES_WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                  TIMEOUT 300)
  if(NOT result EQUAL 0)
    # A program that cannot list its cases becomes one failing test that shows why, and the
    # list is written anyway so the next run tries again only after a rebuild.
    string(REPLACE "\n" " " errors "${errors}")
    file(WRITE "${KIT_SUITES_LIST}"
         "add_test([==[${label}.listing]==]${quoted_command} --gtest_list_tests)\n"
         "set_tests_properties([==[${label}.listing]==] PROPERTIES ${properties})\n")
    return()
  endif()

  # The listing names a suite on an unindented line ending in "." (a parameterised one with
  # its instantiation's prefix and maybe a "# TypeParam" comment), its cases indented below
  # (maybe with a "# GetParam()" comment). A suite of more than KIT_SUITES_SHARD cases is run
  # as several tests of that many cases each ("<label>.<Suite>/1", "/2", ...), so that a long
  # suite spreads over the parallel slots and no process comes near the hang cap.
  set(content "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  set(cases "")
  set(packed "")
  set(packed_names "")
  foreach(line IN LISTS lines ITEMS "END.")
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      if(suite)
        kit_suites_add_suite()
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(cases "")
    elseif(line MATCHES "^  ([^ #][^ ]*)")
      list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  kit_suites_flush()
  file(WRITE "${KIT_SUITES_LIST}" "${content}")
endfunction()

if(NOT EXISTS "${KIT_SUITES_PROGRAM}")
  add_test("${KIT_SUITES_LABEL}.NOT_BUILT" "${KIT_SUITES_PROGRAM}")
  set_tests_properties("${KIT_SUITES_LABEL}.NOT_BUILT" PROPERTIES LABELS "${KIT_SUITES_LABEL}")
else()
  # Listed again after a rebuild, or when the settings above or this file changed.
  if("${KIT_SUITES_PROGRAM}" IS_NEWER_THAN "${KIT_SUITES_LIST}"
     OR "${KIT_SUITES_CONFIG}" IS_NEWER_THAN "${KIT_SUITES_LIST}"
     OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KIT_SUITES_LIST}"
     OR "${KIT_SUITES_COSTS}" IS_NEWER_THAN "${KIT_SUITES_LIST}")
    kit_suites_write()
  endif()
  include("${KIT_SUITES_LIST}")
endif()
