# The message editors offscreen, fonts pinned with the gallery's pin.
find_package(Qt6 COMPONENTS Widgets REQUIRED)
target_link_libraries(bench_${name} PRIVATE editor_database Qt6::Widgets)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit)
file(GLOB bench_gallery_sections CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/dkit/gallery_*.cpp)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/dkit/toolkit_gallery.cpp
                                     ${CMAKE_SOURCE_DIR}/tools/dkit/picture_fixtures.cpp
                                     ${CMAKE_SOURCE_DIR}/tools/dkit/key_chords.cpp ${bench_gallery_sections})
