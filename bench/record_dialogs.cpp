// The small record dialogs' hot paths, offscreen: the flag manager on 2,000 flags (opening to
// its first paint, target 150 ms; OK, which writes and reloads, at most 1.5 x the flag list's
// own save and load of the same flags) and the treasure-box manager on 1,000 boxes and 255
// items (opening, target 150 ms; a gold edit, which stores the box and rewrites its row,
// target 2 ms); the NPC database on 255 NPCs with 20 messages and 8 items each (opening with
// the NPC list's load, target 400 ms; switching records, target 30 ms; OK at most 1.3 x the
// list's own save plus 5 ms).
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/treasure_box_list.h"
#include "editor/database/flag_list_dialog.h"
#include "editor/database/npc_dialog.h"
#include "editor/database/treasure_box_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "dialog_bench_support.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "toolkit/toolkit_start.h"

namespace {

namespace fs = std::filesystem;

// The first size is the measured one and the second that of the smoke run, so the fill loops below
// take their bounds from these constants.
constexpr int kFlags = benchSize(2000, 20);
constexpr int kBoxes = benchSize(1000, 10);
// Also the number of enemies that fillNpcs makes, so a number taken modulo kItems names a record
// in the item list and in the enemy list alike.
constexpr int kItems = 255;

// Needs the data folder to be set already, because the flags go through a file: the table is
// written first and the flag list then loaded from it. Every third flag is true, starting with
// flag 0 (0, 3, 6 and so on), and the ampersand in each name is a character that XML has to
// escape, so saving and loading include that work.
void writeFlags() {
    std::vector<FlagTableRow> rows;
    for (int i = 0; i < kFlags; ++i)
        rows.push_back({toWide(std::to_string(i)), u"flag & " + toWide(std::to_string(i)), i % 3 ? u"false" : u"true"});
    writeFlagTable(rows);
    FlagDatabase::getInstance().load("FlagList.xml", 0);
}

// Fills the items before the boxes that refer to them. The item number wraps at kItems, so box 254
// holds item 254, box 255 holds item 0 again and box 999 holds item 234; no box names an item that
// is not there. Each record is moved into its list, which owns it from then on.
void fillBoxes() {
    MyrItemList& items = MyrItemList::getInstance();
    items.clear();
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<MyrItemModel>();
        item->setId(i);
        item->setName(u"item " + toWide(std::to_string(i)));
        items.insert(std::move(item), -1);
    }
    TreasureBoxList& boxes = TreasureBoxList::getInstance();
    boxes.clear();
    for (int i = 0; i < kBoxes; ++i) {
        auto box = std::make_unique<TreasureBoxData>();
        box->setName(u"box " + toWide(std::to_string(i)));
        box->setType(i % 2);
        box->setGold(i * 10);
        box->setItemId(i % kItems);
        boxes.insert(std::move(box), -1);
    }
}

void BM_FlagManagerOpen(benchmark::State& state) { openToFirstPaint<editor::FlagListDialog>(state); }

// One dialog serves all iterations: it is built and shown before the loop and closed after it, so
// only the work of onOk is timed.
void BM_FlagManagerOk(benchmark::State& state) {
    editor::FlagListDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    for (auto _ : state) benchmark::DoNotOptimize(dialog.onOk());
    dialog.close(0);
}

// The reference for BM_FlagManagerOk: the same flags saved and loaded without a dialog. main
// divides the dialog's time by this one.
void BM_FlagListSaveAndLoad(benchmark::State& state) {
    FlagDatabase& flags = FlagDatabase::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(flags.save());
        flags.load("FlagList.xml", 0);
    }
}

void BM_TreasureBoxOpen(benchmark::State& state) { openToFirstPaint<editor::TreasureBoxListDialog>(state); }

void BM_TreasureBoxGoldEdit(benchmark::State& state) {
    editor::TreasureBoxListDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    dialog.getItemTable().selectRow(500);
    int gold = 1;
    // The counter gives each edit a value other than the one before (1, 2, up to 89999, then 0),
    // so no iteration sets the gold that the field already holds.
    for (auto _ : state) dialog.getGoldField().setValue(gold++ % 90000);
    dialog.close(0);
}

constexpr int kNpcs = benchSize(255, 10);
constexpr int kNpcMessages = benchSize(20, 3);
constexpr int kNpcItems = 8;

// Builds the enemies first, because each NPC names one by its number. It replaces the contents of
// both lists but leaves the items alone: the item numbers given to the NPCs are those that
// fillBoxes made, so that function has to run earlier.
void fillNpcs() {
    MyrEnemyList& enemies = MyrEnemyList::getInstance();
    enemies.clear();
    for (int i = 0; i < kItems; ++i) {
        auto enemy = std::make_unique<MyrEnemyData>();
        enemy->setId(i);
        enemy->setName(u"enemy " + toWide(std::to_string(i)));
        enemies.insert(std::move(enemy), -1);
    }
    NPCList& npcs = NPCList::getInstance();
    npcs.clear();
    for (int i = 0; i < kNpcs; ++i) {
        auto npc = std::make_unique<NPC>();
        npc->setId(i);
        npc->setName(0, u"npc " + toWide(std::to_string(i)));
        npc->setEnemyId(i % kItems);
        for (int m = 0; m < kNpcMessages; ++m) {
            NPC::Message message(nullptr, m + 1);
            message.setName(0, u"message " + toWide(std::to_string(m)));
            message.setType(m % 5);
            message.setText(0, u"Hello there,\ntraveller number " + toWide(std::to_string(m)) + u".");
            // The first value runs from 0 to 6 and the last one alternates, so the conditions
            // differ between messages: message 6 gets {6, 1, true} and message 7 gets {0, 1,
            // false}.
            message.setFlagCondition({m % 7, 1, m % 2 == 0});
            npc->getMessages().push_back(std::move(message));
        }
        // Eight neighbouring items, wrapping at the end of the list: NPC 254 gets items 254, 0, 1
        // and so on to 6, with second values from 0 to 70.
        for (int k = 0; k < kNpcItems; ++k) npc->getItems().emplace_back((i + k) % kItems, 10 * k, -1);
        npcs.insert(std::move(npc), -1);
    }
    // BM_NpcDatabaseOpen loads the list from its file in each opening, so the NPCs must be on disk
    // before the benchmarks start.
    npcs.save();
}

// Loading the NPC list and building the dialog to its first paint.
void BM_NpcDatabaseOpen(benchmark::State& state) {
    openToFirstPaint<editor::NPCDialog>(state, [] { loadNpcList("NPCs.xml", 1); });
}

// Selecting another record: the shown one stored, the next one shown.
void BM_NpcDatabaseSwitch(benchmark::State& state) {
    editor::NPCDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    int row = 0;
    for (auto _ : state) {
        // Moves on before selecting, so the first iteration selects row 1 and each later one a row
        // other than the last; after the final row it wraps to 0.
        row = (row + 1) % kNpcs;
        dialog.getItemTable().selectRow(row);
    }
    dialog.close(0);
}

void BM_NpcDatabaseOk(benchmark::State& state) {
    editor::NPCDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    for (auto _ : state) benchmark::DoNotOptimize(dialog.onOk());
    dialog.close(0);
}

// The reference from which main derives the target of BM_NpcDatabaseOk.
void BM_NpcListSave(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NPCList::getInstance().save());
}

// Millisecond units matter here: the reporter keeps times in the benchmark's own unit and main
// compares them with targets in milliseconds. A fixed iteration count adds "/iterations:5" to the
// reported name, which the reporter's look-up accepts after the plain name.
BENCHMARK(BM_FlagManagerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FlagManagerOk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FlagListSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreasureBoxOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreasureBoxGoldEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcDatabaseOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NpcDatabaseSwitch)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NpcDatabaseOk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NpcListSave)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so the variable must be
    // set before that; set later, it would have no effect and the run would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    toolkit::start();
    benchmark::Initialize(&argc, argv);
    const platform::ScopedRecordingNotifier quiet;
    // The process number keeps two runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("bench-record-dialogs-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Data");
    // Comes before the fill functions, which write their files into this folder.
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    writeFlags();
    fillBoxes();
    fillNpcs();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only after the last benchmark, since several of them save to the folder and load from it.
    fs::remove_all(folder);
    reporter.reportTimeOf("flag manager opening", "BM_FlagManagerOpen", 150.0);
    reporter.reportRatioOf("flag manager OK / the flag list's save and load", "BM_FlagManagerOk",
                           "BM_FlagListSaveAndLoad", 1.5);
    reporter.reportTimeOf("treasure boxes opening", "BM_TreasureBoxOpen", 150.0);
    reporter.reportTimeOf("treasure box gold edit", "BM_TreasureBoxGoldEdit", 2.0);
    reporter.reportTimeOf("NPC database opening", "BM_NpcDatabaseOpen", 400.0);
    reporter.reportTimeOf("NPC record switch", "BM_NpcDatabaseSwitch", 30.0);
    // A target built on a reference that did not run is not measured.
    const double npcSave = reporter.timeOf("BM_NpcListSave");
    // For a list save of 10 ms the target is 1.3 * 10 + 5 = 18 ms. Without the check, a save that
    // did not run would leave a target of 5 ms, which stands for nothing measured.
    reportTime("NPC database OK (1.3x BM_NpcListSave + 5)", npcSave > 0 ? reporter.timeOf("BM_NpcDatabaseOk") : 0,
               1.3 * npcSave + 5.0, "ms");
    return figureStatus();
}
