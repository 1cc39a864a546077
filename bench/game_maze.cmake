# The project is the maze fixture of `dkit maze fixtures`, written by its own code.
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/maze_fixtures.cpp ${CMAKE_SOURCE_DIR}/tools/dkit/map2d_fixtures.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
target_link_libraries(bench_${name} PRIVATE game_app)
