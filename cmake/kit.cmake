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
# a new library on Qt Widgets (or on a library that is) and every test program compiled file by
# file get theirs without a line of their own; call it for any other target once its libraries
# are linked.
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

# kit_add_tests(name [SHARD n] [APART] [libraries...]): one test program of every
# tests/<name>/*.cpp, linked with the library of the same name when there is one, registered in
# CTest by groups of suites (kit_add_suites): whole suites share one test while their cases number
# at most n (32 by default), a longer suite is split into tests of n cases each. APART keeps each
# suite in a test of its own, for a program whose suites each expect a fresh process.
function(kit_add_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "APART" "SHARD" "")
  if(NOT arg_SHARD)
    set(arg_SHARD 32)
  endif()
  if(arg_APART)
    set(pack OFF)
  else()
    set(pack ON)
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
  if(CMAKE_UNITY_BUILD)
    # A test program's files share their headers, gtest's and Qt's templates and the
    # sanitizers' checks of them: compiled as one batch they cost about half of batches of
    # eight, and a precompiled header would cost more to build than it saves its one batch.
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
  else()
    kit_precompile(test_${name})
  endif()
  kit_add_suites(test_${name} ${name} ${arg_SHARD} ${pack})
endfunction()

# Hang cap of one test process (a gtest suite, a fuzz replay), in seconds.
set(KIT_TEST_TIMEOUT 600)

# kit_add_suites(program label shard pack): the CTest tests of the program, each running a group
# of its gtest suites' cases in one process (the program's start-up and leak check under the
# sanitizers cost far more than most cases); see kit_add_tests. The suites are listed when CTest
# starts, after the program is built (cmake/kit_suites.cmake). A failing case is named in the process's
# output (--output-on-failure), a hanging one is the last "[ RUN      ]" before the timeout.
# The environment goes through `env` on the command line, like a launcher.
function(kit_add_suites program label shard pack)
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
set(KIT_SUITES_PACK ${pack})
set(KIT_SUITES_CONFIG [==[${include_file}]==])
set(KIT_SUITES_COSTS [==[${CMAKE_SOURCE_DIR}/tests/test_costs.txt]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/kit_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Every tests/fuzz/<library>/<name>.cpp defines LLVMFuzzerTestOneInput for one reader. In the
# normal build the harnesses of one library are compiled together into one program,
# fuzz_<library>, each under its own name, with our replay-and-mutate driver; CTest runs each as
# the test fuzz_<name> ("fuzz_<library> <name> <corpus>") over the seed corpus
# tests/fuzz/corpus/<name>/. One program per library shares the compiling of the library's
# headers among its harnesses and links once. With KIT_LIBFUZZER (a clang build, scripts/fuzz)
# each harness is its own program fuzz_<name>, linked with libFuzzer instead, with its library's
# dependencies as in the normal build.
function(kit_add_fuzzers)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*/*.cpp)
  list(SORT sources)
  # The fuzz tests' costs (CTest starts the costly tests first).
  include(${CMAKE_SOURCE_DIR}/cmake/kit_test_costs.cmake)
  kit_read_test_costs(${CMAKE_SOURCE_DIR}/tests/test_costs.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_costs.txt)
  if(KIT_LIBFUZZER)
    foreach(source ${sources})
      get_filename_component(name ${source} NAME_WE)
      get_filename_component(folder ${source} DIRECTORY)
      get_filename_component(library ${folder} NAME)
      if(library STREQUAL "driver")
        continue()
      endif()
      add_executable(fuzz_${name} ${source})
      add_dependencies(fuzz_${name} program_resources)
      target_link_libraries(fuzz_${name} PRIVATE ${library})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
      kit_warnings(fuzz_${name})
    endforeach()
    return()
  endif()
  # The replay driver (main) is compiled once for every program.
  add_library(kit_fuzz_replay_driver OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/driver/replay_driver.cpp)
  kit_warnings(kit_fuzz_replay_driver)
  kit_test_optimization(kit_fuzz_replay_driver)
  set(libraries)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(library ${folder} NAME)
    if(NOT library STREQUAL "driver")
      list(APPEND libraries ${library})
      list(APPEND harnesses_${library} ${source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  foreach(library ${libraries})
    # One file includes every harness of the library, its entry renamed, and the table of them.
    set(content "// Written by the build (kit_add_fuzzers): the fuzz harnesses of ${library}.\n")
    set(table "")
    set(declarations "")
    foreach(source ${harnesses_${library}})
      get_filename_component(name ${source} NAME_WE)
      string(APPEND content "#define LLVMFuzzerTestOneInput kit_fuzz_${name}\n#include \"${source}\"\n"
                            "#undef LLVMFuzzerTestOneInput\n")
      string(APPEND table "    {\"${name}\", kit_fuzz_${name}},\n")
      add_test(NAME fuzz_${name}
               COMMAND fuzz_${library} ${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
      set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "${KIT_TEST_ENVIRONMENT}"
                           TIMEOUT ${KIT_TEST_TIMEOUT})
      if(DEFINED KIT_TEST_COST_fuzz_${name})
        set_tests_properties(fuzz_${name} PROPERTIES COST ${KIT_TEST_COST_fuzz_${name}})
      endif()
    endforeach()
    string(APPEND content "#include \"replay_harnesses.h\"\n"
                          "const KitFuzzHarness kitFuzzHarnesses[] = {\n${table}    {nullptr, nullptr},\n};\n")
    set(generated ${CMAKE_BINARY_DIR}/fuzz/fuzz_${library}.cpp)
    file(CONFIGURE OUTPUT ${generated} CONTENT "${content}" @ONLY)
    add_executable(fuzz_${library} ${generated})
    set_target_properties(fuzz_${library} PROPERTIES UNITY_BUILD OFF)
    add_dependencies(fuzz_${library} program_resources)
    target_include_directories(fuzz_${library} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/driver
                               ${CMAKE_SOURCE_DIR}/tests/fuzz/${library})
    target_link_libraries(fuzz_${library} PRIVATE ${library} kit_fuzz_replay_driver)
    kit_warnings(fuzz_${library})
    # The harnesses are #included files: GCC would take a harness's file-local type used by
    # another of its types for a header's.
    target_compile_options(fuzz_${library} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # A harness is test code: it compiles as its library's test files do (-O0 in the sanitized
    # tree), the reader it drives keeps its library's flags.
    kit_test_optimization(fuzz_${library})
  endforeach()
  # The driver's bound on one input: with a bound no input meets, the first seed ends the run.
  add_test(NAME fuzz_driver_bounds_an_input
           COMMAND fuzz_media picture ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/picture 0)
  set_tests_properties(fuzz_driver_bounds_an_input PROPERTIES
                       ENVIRONMENT "${KIT_TEST_ENVIRONMENT};KIT_FUZZ_INPUT_SECONDS=0.001"
                       PASS_REGULAR_EXPRESSION "fuzz picture: an input ran longer than 0.001 s; it is written to "
                       TIMEOUT ${KIT_TEST_TIMEOUT})
endfunction()
