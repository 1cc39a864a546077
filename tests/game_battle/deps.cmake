# The battle tests build their data in a scratch folder with the database tests' helpers and
# paint offscreen (a QGuiApplication for the whole program).
target_sources(test_game_battle PRIVATE ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
target_include_directories(test_game_battle PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
# The program's own resources (its string tables) are read from the source tree.
target_compile_definitions(test_game_battle PRIVATE KIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
