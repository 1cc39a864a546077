add_dependencies(test_tools dkit)
target_link_libraries(test_tools PRIVATE foundation)
