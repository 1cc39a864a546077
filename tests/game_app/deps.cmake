# The stale-lock test writes a lock file in Qt's form (host name from Qt Network).
find_package(Qt6 COMPONENTS Network REQUIRED)
target_link_libraries(test_game_app PRIVATE Qt6::Network)
# The text field's input dialog is driven with QTest's keys.
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(test_game_app PRIVATE Qt6::Test)
