target_link_libraries(bench_${name} PRIVATE game_script)
# The start-up line writes the database benchmark's generated project.
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
