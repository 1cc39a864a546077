# Text drawing needs a QGuiApplication for the whole test program.
target_sources(test_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
