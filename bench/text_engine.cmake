# The text engine, and Qt's text document as the reference of the load benchmark.
find_package(Qt6 COMPONENTS Gui REQUIRED)
target_link_libraries(bench_${name} PRIVATE text Qt6::Gui)
