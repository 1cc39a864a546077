# Helpers shared by every folder of the tree.

set(KIT_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${KIT_TEST_TMP} ${KIT_TEST_TMP}/runtime ${KIT_TEST_TMP}/config)
file(CHMOD ${KIT_TEST_TMP} ${KIT_TEST_TMP}/runtime ${KIT_TEST_TMP}/config
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Environment of every test: sanitizer settings, headless toolkits, and temporary and
# configuration folders inside the build tree, so tests never write outside it.
set(KIT_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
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

# Precompiled headers. Parsing the standard library, gtest and Qt's headers again in every
# file is most of a test file's compile time; each target below compiles them once. Only
# headers a target may include anyway go in: Qt Widgets' only where the target links them.
option(KIT_PCH "Precompiled headers for libraries on Qt Widgets and for test programs" ON)
set(KIT_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <optional> <string>
    <string_view> <utility> <vector>)
set(KIT_PCH_QT_WIDGETS <QApplication> <QColor> <QEvent> <QFont> <QFontMetrics> <QImage>
    <QKeyEvent> <QMouseEvent> <QPainter> <QPointer> <QString> <QTimer> <QWidget>)
set(KIT_PCH_GTEST <gtest/gtest.h>)
set(KIT_PCH_QT_TEST <QTest>)

# Sets <out> to TRUE when <target> links <library>, directly or through the project's own
# libraries.
function(kit_links_to target library out)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item STREQUAL library)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${item} LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# kit_precompile(<target>): the precompiled headers of a library or test program, chosen by
# what it links. kit_add_library and kit_add_tests call it after the folder's deps.cmake, so
# a new library on Qt Widgets (or on a library that is) and every test program get theirs
# without a line of their own; call it for any other target once its libraries are linked.
# Qt's keyword macros (slots, signals, emit) are switched off where Qt's headers come first
# in every file: the tree uses no moc, and "slots" is a field name of the game data.
function(kit_precompile target)
  if(NOT KIT_PCH)
    return()
  endif()
  set(headers)
  kit_links_to(${target} GTest::gtest_main gtest)
  if(gtest)
    list(APPEND headers ${KIT_PCH_STD} ${KIT_PCH_GTEST})
  endif()
  kit_links_to(${target} Qt6::Widgets widgets)
  if(widgets)
    list(APPEND headers ${KIT_PCH_STD} ${KIT_PCH_QT_WIDGETS})
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  endif()
  kit_links_to(${target} Qt6::Test qtest)
  if(qtest)
    list(APPEND headers ${KIT_PCH_QT_TEST})
  endif()
  list(REMOVE_DUPLICATES headers)
  if(headers)
    target_precompile_headers(${target} PRIVATE ${headers})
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
  if(NOT sources)
    # A library whose folder has no sources yet passes its dependencies on, so that the
    # programs can name it from the start.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  kit_warnings(${name})
  if(EXISTS ${folder}/deps.cmake)
    include(${folder}/deps.cmake)
  endif()
  kit_precompile(${name})
endfunction()

# Test files are most of the sanitized build's compile time and gain little from -O1: in that
# build they compile at -O0 (the later flag wins), while the libraries they test keep -O1.
function(kit_test_optimization target)
  if(KIT_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# kit_add_tests(name [SHARD n] [libraries...]): one test program of every tests/<name>/*.cpp,
# linked with the library of the same name when there is one, registered in CTest suite by
# suite (kit_add_suites); a suite of more than n cases (8 by default) is split into tests of
# n cases each.
function(kit_add_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARD" "")
  if(NOT arg_SHARD)
    set(arg_SHARD 8)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  # The test programs lie beside the programs and find the same resource files there.
  add_dependencies(test_${name} program_resources)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TARGET ${name})
    target_link_libraries(test_${name} PRIVATE ${name})
  endif()
  target_link_libraries(test_${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gmock GTest::gtest_main)
  kit_warnings(test_${name})
  kit_test_optimization(test_${name})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${name}/deps.cmake)
    include(${CMAKE_SOURCE_DIR}/tests/${name}/deps.cmake)
  endif()
  kit_precompile(test_${name})
  kit_add_suites(test_${name} ${name} ${arg_SHARD})
endfunction()

# Hang cap of one test process (a gtest suite, a fuzz replay), in seconds.
set(KIT_TEST_TIMEOUT 600)

# kit_add_suites(program label shard): one CTest test "<label>.<Suite>" per gtest suite of the
# program, running that suite's cases in one process (the program's start-up under the
# sanitizers costs far more than most cases). The suites are listed when CTest starts, after
# the program is built (cmake/kit_suites.cmake). A failing case is named in the process's
# output (--output-on-failure), a hanging one is the last "[ RUN      ]" before the timeout.
# The environment goes through `env` on the command line, like a launcher.
function(kit_add_suites program label shard)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(KIT_SUITES_PROGRAM [==[$<TARGET_FILE:${program}>]==])
set(KIT_SUITES_LABEL [==[${label}]==])
set(KIT_SUITES_LIST [==[${list_file}]==])
set(KIT_SUITES_ENVIRONMENT [==[${KIT_TEST_ENVIRONMENT}]==])
set(KIT_SUITES_WORKDIR [==[${CMAKE_SOURCE_DIR}]==])
set(KIT_SUITES_TIMEOUT ${KIT_TEST_TIMEOUT})
set(KIT_SUITES_SHARD ${shard})
set(KIT_SUITES_CONFIG [==[${include_file}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/kit_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Every tests/fuzz/<library>/<name>.cpp defines LLVMFuzzerTestOneInput for one reader. In the
# normal build it is linked with our replay-and-mutate driver and run by CTest over the seed
# corpus tests/fuzz/corpus/<name>/. With KIT_LIBFUZZER (a clang build, scripts/fuzz) it is
# linked with libFuzzer instead, with its library's dependencies as in the normal build.
function(kit_add_fuzzers)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*/*.cpp)
  if(NOT KIT_LIBFUZZER)
    # The replay driver (main) is compiled once for every harness.
    add_library(kit_fuzz_replay_driver OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/driver/replay_driver.cpp)
    kit_warnings(kit_fuzz_replay_driver)
    kit_test_optimization(kit_fuzz_replay_driver)
  endif()
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(library ${folder} NAME)
    if(library STREQUAL "driver")
      continue()
    endif()
    if(KIT_LIBFUZZER)
      add_executable(fuzz_${name} ${source})
      add_dependencies(fuzz_${name} program_resources)
      target_link_libraries(fuzz_${name} PRIVATE ${library})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
      kit_warnings(fuzz_${name})
      continue()
    endif()
    add_executable(fuzz_${name} ${source})
    add_dependencies(fuzz_${name} program_resources)
    target_link_libraries(fuzz_${name} PRIVATE ${library} kit_fuzz_replay_driver)
    kit_warnings(fuzz_${name})
    # A harness is test code: it compiles as its library's test files do (-O0 in the sanitized
    # tree), the reader it drives keeps its library's flags.
    kit_test_optimization(fuzz_${name})
    add_test(NAME fuzz_${name}
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "${KIT_TEST_ENVIRONMENT}"
                         TIMEOUT ${KIT_TEST_TIMEOUT})
  endforeach()
endfunction()
