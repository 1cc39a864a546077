# Text drawing needs a QGuiApplication; the window fakes are the game windows' and the records are
# read from text with the database tests' helpers.
target_sources(test_game_menus PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp)
target_include_directories(test_game_menus PRIVATE ${CMAKE_SOURCE_DIR}/tests/game ${CMAKE_SOURCE_DIR}/tests/database)
# The automap's screenshot test reads the starter's overhead pictures and its golden from the tree.
target_compile_definitions(test_game_menus PRIVATE KIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
