# The parser is generated from grammar.y at build time into the build tree.
find_package(BISON 3.8 REQUIRED)
set(script_generated ${CMAKE_BINARY_DIR}/generated/script)
file(MAKE_DIRECTORY ${script_generated})
BISON_TARGET(ScriptParser ${CMAKE_SOURCE_DIR}/src/script/grammar.y ${script_generated}/script_parser.cpp
             DEFINES_FILE ${script_generated}/script_parser.h)
target_sources(${name} PRIVATE ${BISON_ScriptParser_OUTPUTS})
target_include_directories(${name} PRIVATE ${script_generated})
# Formulas are read from the formula database.
target_link_libraries(${name} PUBLIC database)
