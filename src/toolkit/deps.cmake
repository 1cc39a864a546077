# The window toolkit is the first library of the tree on Qt Widgets (media brings Qt Gui).
find_package(Qt6 COMPONENTS Widgets REQUIRED)
target_link_libraries(${name} PUBLIC Qt6::Widgets)
# Single instance of the programs: a local socket per user and project (its header names no
# Qt Network type, so the libraries above do not compile against it).
find_package(Qt6 COMPONENTS Network REQUIRED)
target_link_libraries(${name} PRIVATE Qt6::Network)
# The message boxes hear the window manager's close of the windows they block (X's client library).
find_library(KIT_XCB_LIBRARY xcb REQUIRED)
target_link_libraries(${name} PRIVATE ${KIT_XCB_LIBRARY})
