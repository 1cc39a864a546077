# The movie window and the player; the clip comes from the shared generator, and the bare
# comparison loop calls FFmpeg itself.
target_link_libraries(bench_${name} PRIVATE toolkit media)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/video_fixtures.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/ffmpeg_encoders.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
pkg_check_modules(BENCH_VIDEO REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(bench_${name} PRIVATE PkgConfig::BENCH_VIDEO)
