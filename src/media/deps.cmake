# Pictures are held in QImage memory and text is drawn with QPainter (Qt Gui only, never
# widgets); PNG files are read and written with libpng.
find_package(Qt6 COMPONENTS Gui REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(${name} PUBLIC Qt6::Gui PNG::PNG)
# Game scripts run on threads of their own, started and stepped from here.
target_link_libraries(${name} PUBLIC script)
