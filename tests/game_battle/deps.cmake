# The battle tests build their data in a scratch folder with the database tests' helpers and
# paint offscreen (a QGuiApplication for the whole program).
target_sources(test_game_battle PRIVATE ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
target_include_directories(test_game_battle PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
