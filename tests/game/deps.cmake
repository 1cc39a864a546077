# Text drawing needs a QGuiApplication; the fixture project is shared with `dkit game fixtures`.
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/game_fixtures.cpp)
target_include_directories(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
