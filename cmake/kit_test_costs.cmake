# kit_read_test_costs(file): sets KIT_TEST_COST_<name> to the seconds tests/test_costs.txt gives
# the CTest test <name> (lines "SECONDS NAME"; "#" starts a comment line). Read when the tests are
# registered: the suites' tests by CTest (cmake/kit_suites.cmake), the fuzz tests by CMake
# (kit_add_fuzzers). A listed test's COST takes the place of CTest's own measurement of it in
# build/Testing/Temporary/CTestCostData.txt.
function(kit_read_test_costs file)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(STRINGS "${file}" lines REGEX "^[0-9]+ [^ ]+$")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) (.+)$")
      set("KIT_TEST_COST_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
