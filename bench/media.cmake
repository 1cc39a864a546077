target_link_libraries(bench_${name} PRIVATE media)
# The JPEG fixtures are shared with `dkit picture fixtures`.
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
