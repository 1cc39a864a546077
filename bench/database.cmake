target_link_libraries(bench_${name} PRIVATE database)
# The generator of the list files is shared with the round-trip test.
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
