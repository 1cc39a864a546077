# The sound benchmark builds its files with the fixture encoders.
pkg_check_modules(BENCH_AUDIO_FIXTURES REQUIRED IMPORTED_TARGET vorbisenc libavcodec libavformat libavutil)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/audio_fixtures.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/ffmpeg_encoders.cpp)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers_ogg.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
target_link_libraries(bench_${name} PRIVATE media PkgConfig::BENCH_AUDIO_FIXTURES)
