# The source tree's starter project, found by programs run from the build tree.
target_compile_definitions(${name} PRIVATE KIT_STARTER_PROJECT="${CMAKE_SOURCE_DIR}/resources/starter")
target_link_libraries(${name} PUBLIC ${CMAKE_DL_LIBS})
