# The record dialogs, the components and the sheet run as real offscreen windows; QTest drives them.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_database PRIVATE Qt6::Test)
