# The fixture dungeon project is shared with `dkit floor fixtures`.
target_sources(test_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/floor_fixtures.cpp)
target_sources(test_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/content_writers.cpp)
# The fixture 2D map project is shared with `dkit map2d fixtures`.
target_sources(test_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/map2d_fixtures.cpp)
target_include_directories(test_map PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
# Text drawing (the overhead labels) needs the offscreen QGuiApplication of the media tests.
target_sources(test_map PRIVATE ${CMAKE_SOURCE_DIR}/tests/media/gui_environment.cpp)
