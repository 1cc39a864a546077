/*
 * Opens one of the editor's map dialogs, or its area layer, in a given state and grabs a picture
 * of it. isFloorDialogShot checks the request's form, and shootFloorDialog relies on that check
 * when it cuts the argument off the text. A modal dialog blocks its caller, so the work inside it
 * is queued through whenVisible before the dialog is shown. The queued function sets the state,
 * lets Qt paint, grabs the window and presses Cancel so that the modal call can return.
 */
#include "editor_floor_dialog_shots.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "dkit_numbers.h"
#include "editor_sheet_shot.h"
#include "editor/map/dungeon_generator_dialog.h"
#include "editor/map/event_tile_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor/map/photo_to_map_dialog.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/property_sheet.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"
#include "layout_check.h"

namespace dkit {

namespace {

// Runs fn once the dialog's window shows (from a timer inside its modal loop).
void whenVisible(toolkit::Dialog& dialog, std::function<void()> fn) {
    // The timer has no parent and frees itself after the window is first seen. It fires repeatedly
    // until then, so stopping it is what makes fn run once. The dialog is held by reference and
    // must outlive the wait.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&dialog, fn, timer] {
        if (!dialog.getHWND() || !dialog.getHWND()->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QCoreApplication::processEvents();
        fn();
    });
    timer->start(1);
}

}  // namespace

bool isFloorDialogShot(const std::string& open) {
    // rfind with position 0 looks at the start of the text alone, which makes it a prefix test.
    return open == "tile-settings" || open.rfind("tile-settings:", 0) == 0 || open.rfind("photo-to-map:", 0) == 0 ||
           open.rfind("map-generator:", 0) == 0 || open == "area-pane";
}

std::optional<std::string> shootFloorDialog(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    auto* floorEditor = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
    if (!floorEditor) return "the floor editor is not installed";
    if (open == "area-pane") {
        frame.onCommand(editor::CmdAreaLayer, 0);
        // Pending events run first so that the layer change is laid out before the grab.
        QCoreApplication::processEvents();
        picture = frame.getHWND()->grab();
        return std::nullopt;
    }
    if (open.rfind("tile-settings", 0) == 0) {
        // "tile-settings:" is 14 characters long, so "tile-settings:3" gives kind 3. Without an
        // argument, or with text that is no number, the kind is 0.
        const int kind = open.size() > 14 ? std::atoi(open.c_str() + 14) : 0;
        toolkit::PropertySheetDialog sheet;
        sheet.initialize(frame.getHWND(), StringTable::getNarrow("Tile Settings").c_str(), "IDD_DIALOG");
        editor::MyrEventTileDialog page;
        sheet.addPage(page, "EventFloor");
        whenVisible(page, [&] {
            page.getPalette().selectTile(kind, true);
            QCoreApplication::processEvents();
            picture = dkit::grabShown(page.getHWND()->window());
            // By its id when the caption is translated.
            pressDialogButton(toolkit::findDialogHost(page.getHWND()->parentWidget()), "Cancel");
        });
        sheet.show(0);
        return std::nullopt;
    }
    if (open.rfind("map-generator:", 0) == 0) {
        uint32_t seed = 0;
        if (!parseNumber(std::string_view(open).substr(14), seed)) return "map-generator:SEED expected";
        editor::DungeonGeneratorDialog dialog(*floorEditor);
        generator::SeededRandomSource random(generator::seedState(seed));
        // The random source is set before the dialog runs, so the generate() call below draws from
        // SEED's state.
        dialog.setRandomSource(random);
        whenVisible(dialog, [&] {
            dialog.generate();
            QCoreApplication::processEvents();
            picture = dkit::grabShown(dialog.getHWND()->window());
            dialog.getCancelButton().click(false);
        });
        toolkit::Dialog::showModal(frame.getHWND(), dialog);
        return std::nullopt;
    }
    // What remains is "photo-to-map:", 13 characters long; the rest of the text is the picture's
    // path.
    const std::string path = open.substr(13);
    editor::PhotoToMapDialog dialog(*floorEditor);
    whenVisible(dialog, [&] {
        // The sizes are set before Execute, so the picture does not depend on the values the
        // dialog starts with.
        dialog.getTileSizeField().setValue(16);
        dialog.getThicknessField().setValue(2);
        dialog.openPicture(toWide(path));
        dialog.execute();
        QCoreApplication::processEvents();
        picture = dkit::grabShown(dialog.getHWND()->window());
        dialog.getCancelButton().click(false);
    });
    toolkit::Dialog::showModal(frame.getHWND(), dialog);
    return std::nullopt;
}

}  // namespace dkit
