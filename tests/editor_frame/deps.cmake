# QTest drives the main window; the font pin is the gallery's and the fixture project is the
# one `dkit editor fixtures` writes.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_frame PRIVATE Qt6::Test)
target_include_directories(test_editor_frame PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
file(GLOB gallery_sections CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/dkit/gallery_*.cpp)
target_sources(test_editor_frame PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/dkit/toolkit_gallery.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/dkit/editor_fixtures.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/dkit/editor_map_fixtures.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/dkit/floor_fixtures.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp
                                         ${gallery_sections})
