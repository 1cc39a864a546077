# The hand-built picture files are shared with `dkit picture fixtures`.
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp)
target_include_directories(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# The hand-built sound files are shared with `dkit audio fixtures` (encoders for the fixtures only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_AUDIO_FIXTURES REQUIRED IMPORTED_TARGET vorbisenc libavcodec libavformat libavutil)
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/audio_fixtures.cpp)
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers_ogg.cpp)
target_link_libraries(test_media PRIVATE PkgConfig::KIT_AUDIO_FIXTURES)
# Generated movie clips are shared with `dkit video make-clip` (FFmpeg's encoders, linked above).
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/video_fixtures.cpp)
