#include "editor_event_shots.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "database/event_floor_list.h"
#include "dkit_options.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_main.h"
#include "editor/map/event_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor/map/warp_map_dialog.h"
#include "map/sprite.h"
#include "toolkit/window_registry.h"
#include "layout_check.h"

namespace dkit {

bool isEventShot(const std::string& open) {
    return open == "event-table" || open.starts_with("event:") || open.starts_with("warp:");
}

namespace {

// The first warp kind of the project's list, or -1.
int firstWarpKind() {
    for (int kind = 0; kind < MyrFloorList::getInstance().size(); ++kind)
        if (isWarpFloor(kind)) return kind;
    return -1;
}

}  // namespace

std::optional<std::string> shootEventWindow(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    auto* floorEditor = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
    if (!floorEditor || floorEditor->getMapName().empty()) return "no floor is open (use --select)";
    if (open == "event-table") {
        // The right pane's tabs: "Map", then "Event".
        // As pointing at the tab and clicking it do: the pane is laid out when the pointer comes
        // and again by the frame after the click (the page's table sizes its scroll bars on the
        // second pass).
        frame.getRightPane().select(1, true);
        for (int pass = 0; pass < 2; ++pass) {
            frame.getRightPane().relayoutParent();
            QCoreApplication::processEvents();
        }
        picture = frame.getHWND()->grab();
        return std::nullopt;
    }
    const bool warp = open.starts_with("warp:");
    std::pair<int, int> cell;
    if (!parseNumberPair(open.substr(warp ? 5 : 6), ',', cell)) return warp ? "warp:X,Y expected" : "event:X,Y expected";
    if (floorEditor->isOutsideFloor(cell.first, cell.second)) return "the cell is outside the floor";
    // The project's lists as the program loads them at start (the flags among them).
    editor::preloadDatabases();
    floorEditor->onCommand(12, 0);
    if (warp) {
        const int kind = firstWarpKind();
        if (kind < 0) return "the project has no warp kind";
        floorEditor->setCurrentTile(kind);
    }
    bool shot = false;
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        toolkit::WinApiWindow* object = toolkit::findObject(modal);
        auto* dialog = dynamic_cast<toolkit::Dialog*>(object);
        if (!dynamic_cast<editor::EventDialog*>(object) && !dynamic_cast<editor::WarpMapDialog*>(object)) return;
        driver.stop();
        QCoreApplication::processEvents();
        picture = dkit::grabShown(modal);
        shot = true;
        dialog->close(toolkit::Dialog::CancelId);
    });
    driver.start();
    floorEditor->placeEvent(cell.first, cell.second);
    driver.stop();
    if (!shot) return warp ? "the cell opens no warp dialog" : "the cell opens no event dialog";
    return std::nullopt;
}

}  // namespace dkit
