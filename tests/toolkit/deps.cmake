# QTest drives the windows; the gallery code and the picture fixtures are shared with dkit.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_toolkit PRIVATE Qt6::Test)
target_include_directories(test_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# Every gallery section (tools/dkit/gallery_*.cpp) is drawn by the tests too.
file(GLOB gallery_sections CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/dkit/gallery_*.cpp)
target_sources(test_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/dkit/toolkit_gallery.cpp
                                    ${gallery_sections})
# Synthetic mouse input goes through the window system layer, so moves without a button and
# enter / leave reach the widgets as they would on screen.
target_compile_definitions(test_toolkit PRIVATE QTEST_QPA_MOUSE_HANDLING)
# The movie window tests play generated clips (FFmpeg's encoders) through the scene that also
# draws the pause overlay's golden for `dkit video overlay`.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_VIDEO_FIXTURES REQUIRED libavcodec libavformat libavutil)
target_include_directories(test_toolkit SYSTEM PRIVATE ${KIT_VIDEO_FIXTURES_INCLUDE_DIRS})
target_sources(test_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/video_fixtures.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/dkit/ffmpeg_encoders.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/dkit/video_scene.cpp)
