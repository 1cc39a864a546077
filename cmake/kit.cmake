# Helpers shared by every folder of the tree.

set(KIT_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${KIT_TEST_TMP} ${KIT_TEST_TMP}/runtime ${KIT_TEST_TMP}/config)
file(CHMOD ${KIT_TEST_TMP} ${KIT_TEST_TMP}/runtime ${KIT_TEST_TMP}/config
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Environment of every test: sanitizer settings, headless toolkits, and temporary and
# configuration folders inside the build tree, so tests never write outside it.
set(KIT_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1"
    "QT_QPA_PLATFORM=offscreen"
    "SDL_AUDIODRIVER=dummy"
    "KIT_HEADLESS=1"
    "TMPDIR=${KIT_TEST_TMP}"
    "XDG_RUNTIME_DIR=${KIT_TEST_TMP}/runtime"
    "XDG_CONFIG_HOME=${KIT_TEST_TMP}/config"
    "KIT_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "KIT_BIN_DIR=${CMAKE_BINARY_DIR}/bin")

function(kit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kit_add_library(<target> FOLDER <folder> [public dependencies...]): the static library of
# src/<folder>/, with its sources globbed from that folder and its subfolders.
function(kit_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "")
  if(NOT arg_FOLDER)
    message(FATAL_ERROR "kit_add_library(${name}): FOLDER is required")
  endif()
  set(folder ${CMAKE_SOURCE_DIR}/src/${arg_FOLDER})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  kit_warnings(${name})
  if(EXISTS ${folder}/deps.cmake)
    include(${folder}/deps.cmake)
  endif()
endfunction()

# Test files are most of the sanitized build's compile time and gain little from -O1: in that
# build they compile at -O0 (the later flag wins), while the libraries they test keep -O1.
function(kit_test_optimization target)
  if(KIT_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# kit_add_tests(name): one test program of every tests/<name>/*.cpp, linked with the library
# of the same name when there is one, registered case by case in CTest.
function(kit_add_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TARGET ${name})
    target_link_libraries(test_${name} PRIVATE ${name})
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  kit_warnings(test_${name})
  kit_test_optimization(test_${name})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${name}/deps.cmake)
    include(${CMAKE_SOURCE_DIR}/tests/${name}/deps.cmake)
  endif()
  # The environment goes through `env` as the test's launcher: discovered tests lose every
  # variable of an ENVIRONMENT list but the first.
  set_target_properties(test_${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;${KIT_TEST_ENVIRONMENT}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS ${name})
endfunction()

# Every tests/fuzz/<library>/<name>.cpp defines LLVMFuzzerTestOneInput for one reader. In the
# normal build it is linked with our replay-and-mutate driver and run by CTest over the seed
# corpus tests/fuzz/corpus/<name>/. With KIT_LIBFUZZER (a clang build, scripts/fuzz) it is
# linked with libFuzzer instead, with its library's dependencies as in the normal build.
function(kit_add_fuzzers)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(library ${folder} NAME)
    if(library STREQUAL "driver")
      continue()
    endif()
    if(KIT_LIBFUZZER)
      add_executable(fuzz_${name} ${source})
      target_link_libraries(fuzz_${name} PRIVATE ${library})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
      kit_warnings(fuzz_${name})
      continue()
    endif()
    add_executable(fuzz_${name} ${source} ${CMAKE_SOURCE_DIR}/tests/fuzz/driver/replay_driver.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${library})
    kit_warnings(fuzz_${name})
    add_test(NAME fuzz_${name}
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "${KIT_TEST_ENVIRONMENT}")
  endforeach()
endfunction()
