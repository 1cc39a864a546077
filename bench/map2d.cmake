target_link_libraries(bench_${name} PRIVATE map)
# The fixture project is shared with `dkit map2d fixtures`.
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/map2d_fixtures.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
