# Text drawing needs a QGuiApplication; the fixture project is shared with `dkit game fixtures`.
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/game_fixtures.cpp)
target_include_directories(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# The adapter over the sound channels plays the hand-built sound files of `dkit audio fixtures`.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_GAME_AUDIO_FIXTURES REQUIRED IMPORTED_TARGET vorbisenc libavcodec libavformat libavutil)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/audio_fixtures.cpp)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers_ogg.cpp)
target_link_libraries(test_game PRIVATE PkgConfig::KIT_GAME_AUDIO_FIXTURES)
