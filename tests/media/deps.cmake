# The hand-built picture files are shared with `dkit picture fixtures`.
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp)
target_include_directories(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# The hand-built sound files are shared with `dkit audio fixtures` (encoders for the fixtures only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_AUDIO_FIXTURES REQUIRED IMPORTED_TARGET vorbisenc)
# FFmpeg's encoders are taken from its libraries on first use (ffmpeg_encoders.cpp): headers only.
pkg_check_modules(KIT_FFMPEG_HEADERS REQUIRED libavcodec libavformat libavutil)
target_include_directories(test_media SYSTEM PRIVATE ${KIT_FFMPEG_HEADERS_INCLUDE_DIRS})
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/audio_fixtures.cpp
                                  ${CMAKE_SOURCE_DIR}/tools/dkit/ffmpeg_encoders.cpp)
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers_ogg.cpp)
target_link_libraries(test_media PRIVATE PkgConfig::KIT_AUDIO_FIXTURES)
# Generated movie clips are shared with `dkit video make-clip` (FFmpeg's encoders, opened on first use).
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/video_fixtures.cpp)
