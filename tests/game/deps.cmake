# Text drawing needs a QGuiApplication; the fixture project is shared with `dkit game fixtures`.
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/game_fixtures.cpp)
target_include_directories(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# The adapter over the sound channels plays the hand-built sound files of `dkit audio fixtures`.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_GAME_AUDIO_FIXTURES REQUIRED IMPORTED_TARGET vorbisenc)
# The MP3 fixtures take FFmpeg's encoders from its libraries on first use: headers only.
pkg_check_modules(KIT_GAME_FFMPEG_HEADERS REQUIRED libavcodec libavformat libavutil)
target_include_directories(test_game SYSTEM PRIVATE ${KIT_GAME_FFMPEG_HEADERS_INCLUDE_DIRS})
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/audio_fixtures.cpp
                                 ${CMAKE_SOURCE_DIR}/tools/dkit/ffmpeg_encoders.cpp)
target_sources(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers_ogg.cpp)
target_link_libraries(test_game PRIVATE PkgConfig::KIT_GAME_AUDIO_FIXTURES)
