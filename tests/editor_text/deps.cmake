# QTest drives the editor; the font pin is the gallery's, shared with dkit and the toolkit tests.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_text PRIVATE Qt6::Test)
target_include_directories(test_editor_text PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
file(GLOB gallery_sections CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/dkit/gallery_*.cpp)
target_sources(test_editor_text PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp
                                        ${CMAKE_SOURCE_DIR}/tools/dkit/key_chords.cpp
                                        ${CMAKE_SOURCE_DIR}/tools/dkit/toolkit_gallery.cpp
                                        ${gallery_sections})
# Synthetic mouse input goes through the window system layer, as on screen.
target_compile_definitions(test_editor_text PRIVATE QTEST_QPA_MOUSE_HANDLING)
