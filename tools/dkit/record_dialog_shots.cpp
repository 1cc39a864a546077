// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/database_dialog_traits.h"
// clang-format off
#include "editor/database/flag_list_dialog.h"
#include "editor/database/marker_database_dialog.h"
#include "editor/database/npc_dialog.h"
#include "editor/database/treasure_box_dialog.h"
// clang-format off
#include "record_dialog_shots.h"
// clang-format on

#include <QCoreApplication>

#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/treasure_box_list.h"

namespace record_dialog_shots {

namespace {

QPixmap grab(toolkit::Dialog& dialog) {
    toolkit::Dialog::showModeless(nullptr, dialog);
    QCoreApplication::processEvents();
    QPixmap picture = dialog.getHWND()->window()->grab();
    dialog.close(0);
    return picture;
}

}  // namespace

std::optional<QPixmap> shootRecordDialog(const std::string& name) {
    if (name == "npcs") {
        MyrItemList::getInstance().load("Item.dat", 255);
        MyrEnemyList::getInstance().load("Enemy.dat", 255);
        NovelScriptDatabase::loadList("NovelScripts.xml", 0);
        FlagDatabase::getInstance().load("FlagList.xml", 0);
        loadNpcList("NPCs.xml", 1);
        editor::NPCDialog dialog;
        return grab(dialog);
    }
    if (name == "markers") {
        editor::MarkerDatabaseDialog dialog;
        return grab(dialog);
    }
    if (name == "flags") {
        FlagDatabase::getInstance().load("FlagList.xml", 0);
        editor::FlagListDialog dialog;
        return grab(dialog);
    }
    if (name == "treasure-boxes") {
        MyrItemList::getInstance().load("Item.dat", 0);
        loadTreasureBoxList("TreasureBoxList.xml", 0);
        editor::TreasureBoxListDialog dialog;
        return grab(dialog);
    }
    return std::nullopt;
}

}  // namespace record_dialog_shots
