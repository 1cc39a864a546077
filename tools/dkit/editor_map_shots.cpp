/*
 * Each picture is taken by showing the real menu or dialog without blocking, letting Qt handle
 * pending events, grabbing the widget and closing it again. The menu comes from the map tree and
 * the dialog works on the floor editor, both reached through the frame.
 */
#include "editor_map_shots.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include "editor/frame/app_frame.h"
#include "editor/map/map_edit_dialog.h"
#include "editor/map/map_tree_pane.h"
#include "editor/map/myr_ded_ozozor.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"
#include "layout_check.h"

namespace dkit {

bool isMapShot(const std::string& open) {
    return open == "map-properties" || open == "new-map" || open == "tree-menu";
}

// Any other name is treated like "new-map", so callers should ask isMapShot first.
std::optional<std::string> shootMapShot(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    if (open == "tree-menu") {
        auto* tree = dynamic_cast<editor::MapTreePane*>(&frame.getMapTree());
        if (!tree) return "the map tree is not installed";
        toolkit::PopupMenu menu;
        tree->buildContextMenu(menu);
        QMenu* shown = menu.getHandle();
        shown->popup(QPoint(0, 0));
        // Gives the popup a chance to be laid out and painted before it is grabbed.
        QCoreApplication::processEvents();
        picture = dkit::grabShown(shown);
        shown->hide();
        return std::nullopt;
    }
    auto* editor = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
    if (!editor) return "the floor editor is not installed";
    // Only the properties need an open map; "new-map" works without one.
    if (open == "map-properties" && editor->getMapName().empty()) return "no map is open";
    editor::MapEditDialog dialog(*editor, open == "map-properties");
    if (!toolkit::Dialog::showModeless(frame.getHWND(), dialog)) return "the map properties dialog could not be made";
    QCoreApplication::processEvents();
    picture = dkit::grabShown(dialog.getHWND());
    // Cancel: the fog settings go back, nothing is stored.
    dialog.getCancelButton().click(false);
    return std::nullopt;
}

}  // namespace dkit
