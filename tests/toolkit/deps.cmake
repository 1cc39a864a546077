# QTest drives the windows; the gallery code and the picture fixtures are shared with dkit.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_toolkit PRIVATE Qt6::Test)
target_include_directories(test_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
target_sources(test_toolkit PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/dkit/toolkit_gallery.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/dkit/gallery_table_component.cpp)
# Synthetic mouse input goes through the window system layer, so moves without a button and
# enter / leave reach the widgets as they would on screen.
target_compile_definitions(test_toolkit PRIVATE QTEST_QPA_MOUSE_HANDLING)
