# The tool-bar strips and the program icons are built into the editor (":/editor/...").
find_package(Qt6 COMPONENTS Widgets REQUIRED)
qt_add_resources(${name} editor_frame_pictures
  PREFIX "/editor"
  BASE ${CMAKE_SOURCE_DIR}/resources
  FILES ${CMAKE_SOURCE_DIR}/resources/Resources/MainTool.bmp
        ${CMAKE_SOURCE_DIR}/resources/Resources/IDE.bmp
        ${CMAKE_SOURCE_DIR}/resources/icons/editor-16.png
        ${CMAKE_SOURCE_DIR}/resources/icons/editor-32.png
        ${CMAKE_SOURCE_DIR}/resources/icons/editor-48.png
        ${CMAKE_SOURCE_DIR}/resources/icons/editor-256.png)
