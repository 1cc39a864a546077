target_link_libraries(bench_${name} PRIVATE script)
target_compile_definitions(bench_${name} PRIVATE SCRIPT_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/script")
