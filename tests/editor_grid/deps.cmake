# The grid panes are driven as real windows with QTest's mouse events.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_grid PRIVATE Qt6::Test)
