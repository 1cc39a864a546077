# The stale-lock test writes a lock file in Qt's form (host name from Qt Network).
find_package(Qt6 COMPONENTS Network REQUIRED)
target_link_libraries(test_game_app PRIVATE Qt6::Network)
# The key and button fields of the settings dialog and the text field's input dialog are driven
# with QTest's synthetic input through the window system layer, as the toolkit's own tests
# drive its components.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_game_app PRIVATE Qt6::Test)
target_compile_definitions(test_game_app PRIVATE QTEST_QPA_MOUSE_HANDLING)
# The character records of the character settings dialog's tests are read from text with the
# database tests' helpers.
target_sources(test_game_app PRIVATE ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp)
target_include_directories(test_game_app PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
