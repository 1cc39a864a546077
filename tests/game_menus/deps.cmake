# Text drawing needs a QGuiApplication.
target_sources(test_game_menus PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
