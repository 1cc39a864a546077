# Text drawing needs a QGuiApplication; the database tests' scratch data folder and list helpers.
target_sources(test_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp)
target_include_directories(test_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
# The start-up test reads the API fixture project that `dkit game fixtures --api` writes.
target_sources(test_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/game_api_fixtures.cpp)
target_include_directories(test_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
