target_include_directories(test_${name} PRIVATE ${CMAKE_BINARY_DIR}/generated/script)
