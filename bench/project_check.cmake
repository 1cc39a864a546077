# dkit's commands, called as the program calls them, over copies of the starter.
target_compile_definitions(bench_${name} PRIVATE KIT_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
target_link_libraries(bench_${name} PRIVATE dkit_commands)
