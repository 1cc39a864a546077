#include "editor_event_shots.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "dkit_options.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_main.h"
#include "editor/map/event_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "toolkit/window_registry.h"

namespace dkit {

bool isEventShot(const std::string& open) { return open == "event-table" || open.starts_with("event:"); }

std::optional<std::string> shootEventWindow(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    auto* floorEditor = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
    if (!floorEditor || floorEditor->getMapName().empty()) return "no floor is open (use --select)";
    if (open == "event-table") {
        // The right pane's tabs: "Map", then "Event".
        frame.getRightPane().select(1, true);
        QCoreApplication::processEvents();
        picture = frame.getHWND()->grab();
        return std::nullopt;
    }
    std::pair<int, int> cell;
    if (!parseNumberPair(open.substr(6), ',', cell)) return "event:X,Y expected";
    if (floorEditor->isOutsideFloor(cell.first, cell.second)) return "the cell is outside the floor";
    // The project's lists as the program loads them at start (the flags among them).
    editor::preloadDatabases();
    floorEditor->onCommand(12, 0);
    bool shot = false;
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto* dialog = dynamic_cast<editor::EventDialog*>(toolkit::findObject(modal));
        if (!dialog) return;
        driver.stop();
        QCoreApplication::processEvents();
        picture = modal->grab();
        shot = true;
        dialog->close(toolkit::Dialog::CancelId);
    });
    driver.start();
    floorEditor->placeEvent(cell.first, cell.second);
    driver.stop();
    if (!shot) return "the cell opens no event dialog";
    return std::nullopt;
}

}  // namespace dkit
