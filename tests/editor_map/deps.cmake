# The fixture project is the one `dkit editor floor-fixtures` writes; text drawing needs the
# offscreen QApplication of the grid pane tests (the pane is a real widget).
target_include_directories(test_editor_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
target_sources(test_editor_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/floor_fixtures.cpp
                                       ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp
                                       ${CMAKE_SOURCE_DIR}/tools/dkit/editor_floor_fixtures.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/editor_grid/widget_environment.cpp)
# The pane's own tests drive it with QTest's mouse events.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_map PRIVATE Qt6::Test)
