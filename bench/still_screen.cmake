# The starter's title as shipped: the project is copied from the source tree's resources.
target_link_libraries(bench_${name} PRIVATE game_app)
target_compile_definitions(bench_${name} PRIVATE STILL_SCREEN_RESOURCES="${CMAKE_SOURCE_DIR}/resources")
