target_link_libraries(bench_${name} PRIVATE game_app)
