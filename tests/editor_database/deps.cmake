# The components and the sheet are driven as real windows with QTest.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_editor_database PRIVATE Qt6::Test)
