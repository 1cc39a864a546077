// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/database_dialog_traits.h"
// clang-format off
#include "editor/database/flag_list_dialog.h"
#include "editor/database/marker_database_dialog.h"
#include "editor/database/npc_dialog.h"
#include "editor/database/treasure_box_dialog.h"
#include "editor/database/type_database_sheet.h"
// clang-format off
#include "record_dialog_shots.h"
// clang-format on

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/treasure_box_list.h"
#include "editor_sheet_shot.h"
#include "foundation/string_table.h"
#include "toolkit/folder_chooser_dialog.h"
#include "layout_check.h"

namespace record_dialog_shots {

QPixmap grabModeless(toolkit::Dialog& dialog) {
    toolkit::Dialog::showModeless(nullptr, dialog);
    // Showing a window only queues its layout and painting; handling the pending events lets it
    // draw before the picture is taken.
    QCoreApplication::processEvents();
    QPixmap picture = dkit::grabShown(dialog.getHWND()->window());
    dialog.close(0);
    return picture;
}

namespace {

// "Select a Folder" on the project's Data folder, once the list shows its entries (the file
// system model fills it in the background); closed with Cancel.
QPixmap grabFolderChooser() {
    toolkit::FolderChooserDialog chooser;
    QPixmap picture;
    // Counts only ticks on which the dialog is up but its list is still empty.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    // The handler runs inside the dialog's own event loop, so the timer has to be started before
    // showDialog. Its references to these locals hold because the call returns only once the
    // dialog is closed.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(chooser.getCommonDialog());
        auto* view = qobject_cast<QAbstractItemView*>(chooser.getShellListView());
        if (!dialog || !dialog->isVisible() || !view) return;
        // An empty folder would never get rows, so after 200 empty ticks of 5 ms, about one
        // second, the dialog is taken as it is.
        if (view->model()->rowCount(view->rootIndex()) == 0 && ++ticks < 200) return;
        // Stopped before events are processed, or another tick could enter this handler again.
        timer.stop();
        QCoreApplication::processEvents();
        picture = dkit::grabShown(dialog);
        dialog->reject();
    });
    timer.start();
    std::error_code error;
    // The path is resolved against the working folder, which must therefore be the project
    // already.
    chooser.showDialog(nullptr, "All Files", std::filesystem::absolute("Data", error).string());
    return picture;
}

}  // namespace

std::optional<QPixmap> shootRecordDialog(const std::string& name) {
    if (name == "types") {
        QPixmap picture;
        // The type sheet runs modally and blocks its caller, so grabModal gets the window title
        // and a function that opens it, instead of a dialog object as in the branches below.
        const auto error = dkit::grabModal(
            StringTable::getNarrow("Type Database").c_str(), [] { editor::runTypeDatabaseSheet(nullptr, {}); },
            [](QWidget*) { return std::optional<std::string>(); }, picture);
        if (error) return std::nullopt;
        return picture;
    }
    if (name == "folder-chooser") return grabFolderChooser();
    // The lists are loaded before the dialog is constructed; the same order holds for flags and
    // treasure boxes.
    if (name == "npcs") {
        MyrItemList::getInstance().load("Item.dat", 255);
        MyrEnemyList::getInstance().load("Enemy.dat", 255);
        NovelScriptDatabase::loadList("NovelScripts.xml", 0);
        FlagDatabase::getInstance().load("FlagList.xml", 0);
        loadNpcList("NPCs.xml", 1);
        editor::NPCDialog dialog;
        return grabModeless(dialog);
    }
    if (name == "markers") {
        editor::MarkerDatabaseDialog dialog;
        return grabModeless(dialog);
    }
    if (name == "flags") {
        FlagDatabase::getInstance().load("FlagList.xml", 0);
        editor::FlagListDialog dialog;
        return grabModeless(dialog);
    }
    if (name == "treasure-boxes") {
        MyrItemList::getInstance().load("Item.dat", 0);
        loadTreasureBoxList("TreasureBoxList.xml", 0);
        editor::TreasureBoxListDialog dialog;
        return grabModeless(dialog);
    }
    return std::nullopt;
}

}  // namespace record_dialog_shots
