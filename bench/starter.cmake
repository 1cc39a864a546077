# The starter is read from the repository's resources; the floors need the map library's loaders.
target_compile_definitions(bench_${name} PRIVATE KIT_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
target_link_libraries(bench_${name} PRIVATE rules map text)
