target_link_libraries(bench_${name} PRIVATE editor_map)
