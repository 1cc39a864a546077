# The hand-built picture files are shared with `dkit picture fixtures`.
target_sources(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp)
target_include_directories(test_media PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
