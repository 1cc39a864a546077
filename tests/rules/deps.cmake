# The rules tests share the database tests' scratch data folder and list-file helpers.
target_sources(test_rules PRIVATE ${CMAKE_SOURCE_DIR}/tests/database/db_test_support.cpp)
target_include_directories(test_rules PRIVATE ${CMAKE_SOURCE_DIR}/tests/database)
