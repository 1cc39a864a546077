// The NPC database dialog on any NPCs.xml: the bytes become the file, read by the NPC list's
// reader; one offscreen dialog (over 4 items, 3 enemies, 3 flags and 2 novel scripts) shows
// each NPC (at most 20) and every one of its messages, then stores it. Showing is no edit: the
// record must write the same text as before it was shown, whatever it holds that the controls
// cannot show (ids of missing items, enemies, flags or scripts, unknown music, numbers out of
// range).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/editor_lists.h"
#include "editor/database/npc_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "toolkit/toolkit_start.h"
#include "../database/quiet_notifier.h"

#include <QApplication>

namespace {

namespace fs = std::filesystem;

template <class List, class Model>
void fillNamed(int count) {
    List& list = List::getInstance();
    list.clear();
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<Model>();
        record->setId(i);
        record->setName(u"Record " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
        list.insert(std::move(record), -1);
    }
}

// The application, the data folder, the lists and the dialog, made once.
editor::NPCDialog& dialog() {
    static int argc = 1;
    static char name[] = "fuzz_npc_show_store";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: torn down by the exit handlers after Qt's thread storage,
    // the remaining windows would crash.
    static editor::NPCDialog* const made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        toolkit::start();
        platform::setNotifier(std::make_shared<QuietNotifier>());
        const fs::path data = fs::temp_directory_path() / ("fuzz-npc-show-store-" + std::to_string(::getpid())) / "Data";
        fs::create_directories(data);
        GameDataIO::getInstance().setDataFolder(data);
        fillNamed<MyrItemList, MyrItemModel>(4);
        fillNamed<MyrEnemyList, MyrEnemyData>(3);
        fillNamed<FlagDatabase, FlagModel>(3);
        fillNamed<NovelScriptDatabase, NovelScriptData>(2);
        auto* npcs = new editor::NPCDialog;
        if (!toolkit::Dialog::showModeless(nullptr, *npcs)) std::abort();
        QApplication::processEvents();
        return npcs;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    editor::NPCDialog& npcs = dialog();
    {
        std::ofstream out(fs::path(GameDataIO::getInstance().getDataFolder()) / "NPCs.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!loadNpcList("NPCs.xml", 0)) return 0;
    NPCList& list = NPCList::getInstance();
    for (int i = 0; i < list.size() && i < 20; ++i) {
        NPC& npc = *list.get(i);
        const std::u16string before = npc.writeXml();
        npcs.showData(npc);
        QApplication::processEvents();
        toolkit::Table& messages = npcs.getMessagePane().getTable();
        for (int row = 0; row < messages.getRowCount(); ++row) {
            messages.clearSelection();
            messages.selectRow(row);
            QApplication::processEvents();
        }
        npcs.storeData(npc);
        if (npc.writeXml() != before) {
            std::fprintf(stderr, "before:\n%s\nafter:\n%s\n", toMultiByte(before).c_str(), toMultiByte(npc.writeXml()).c_str());
            std::abort();
        }
    }
    return 0;
}
