# The fixture project is the one `dkit editor floor-fixtures` writes; text drawing needs the
# offscreen QGuiApplication of the media tests.
target_include_directories(test_editor_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
target_sources(test_editor_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/floor_fixtures.cpp
                                       ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp
                                       ${CMAKE_SOURCE_DIR}/tools/dkit/editor_floor_fixtures.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
