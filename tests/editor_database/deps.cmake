# The record dialogs run as real offscreen windows; QTest drives their tables.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_database PRIVATE Qt6::Test)
