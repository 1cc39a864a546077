// The record dialog template's hot paths, offscreen, over a message table of 1,000 records with
// marker colours and a filter pane: building the dialog to its first paint (target 150 ms), of
// which refreshRows (40 ms); a selection change (2 ms); one paint of 40 visible rows (5 ms);
// setDataCount 1,000 -> 500 -> 1,000 (60 ms); a move of row 1 onto row 999, which rewrites 999
// rows (30 ms).
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "database/enemy_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "editor/database/database_sheet.h"
#include "editor/database/enemy_form.h"
#include "editor/database/enemy_page.h"
#include "editor/database/filter_pane.h"
#include "editor/database/race_page.h"
#include "editor/database/trap_rows.h"
#include "editor/database/record_names_dialog.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "dialog_bench_support.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "toolkit/combo_box.h"
#include "toolkit/toolkit_start.h"

// Qt after the game data, whose records have a field named like one of Qt's keyword macros.

namespace {

constexpr int kRecords = benchSize(1000, 50);
constexpr int kVisibleRows = 40;

using Dialog = editor::RecordNamesDialog<MessageTable, MessageTableData>;

// Every third record matches the filter; the pane exists, so every row is tested.
class FilteredDialog : public Dialog {
public:
    bool onInitDialog() override {
        // Inside the class "Dialog" names the toolkit's base, which makes no controls.
        editor::RecordNamesDialog<MessageTable, MessageTableData>::onInitDialog();
        auto pane = std::make_unique<editor::FilterPane>();
        pane->addFilter("Kind", combo);
        setFilterPane(std::move(pane));
        return false;
    }
    bool matchesFilter(editor::FilterPane&, MessageTableData& record) override { return record.getId() % 3 == 0; }
    toolkit::ComboBox combo;
};

void fillLists() {
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    markers.clear();
    for (int id = 1; id <= 4; ++id) {
        auto marker = std::make_unique<MarkerModel>();
        marker->setId(id);
        marker->setName(u"Marker" + toWide(std::to_string(id)));
        marker->setBackgroundColor(0x204080u * static_cast<uint32_t>(id) & 0xFFFFFFu);
        markers.insert(std::move(marker), -1);
    }
    MessageTable& messages = MessageTable::getInstance();
    messages.clear();
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_unique<MessageTableData>();
        record->setId(i);
        record->setName(u"message " + toWide(std::to_string(i)));
        record->setMarker(i % 5 == 0 ? -1 : i % 5);
        messages.insert(std::move(record), -1);
    }
}

void BM_BuildToFirstPaint(benchmark::State& state) { openToFirstPaint<FilteredDialog>(state); }

void BM_RefreshRows(benchmark::State& state) {
    FilteredDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    for (auto _ : state) dialog.refreshRows();
    dialog.close(0);
}

void BM_SelectionChange(benchmark::State& state) {
    FilteredDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    alternateSelection(state, dialog.getItemTable(), 1, 500);
    dialog.close(0);
}

void BM_Paint40Rows(benchmark::State& state) {
    FilteredDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    toolkit::Table& table = dialog.getItemTable();
    table.setBounds(8, 8, 200, kVisibleRows * 20 + 24);
    QWidget* view = table.getHWND();
    for (auto _ : state) benchmark::DoNotOptimize(view->grab().width());
    dialog.close(0);
}

void BM_SetDataCount(benchmark::State& state) {
    FilteredDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    for (auto _ : state) {
        dialog.setDataCount(kRecords / 2);
        dialog.setDataCount(kRecords);
    }
    dialog.close(0);
    fillLists();
}

void BM_MoveRow1To999(benchmark::State& state) {
    FilteredDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    bool forward = true;
    for (auto _ : state) {
        if (forward) dialog.onRowsMoved(1, kRecords - 1);
        else dialog.onRowsMoved(kRecords - 1, 1);
        forward = !forward;
    }
    dialog.close(0);
}

BENCHMARK(BM_BuildToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefreshRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint40Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveRow1To999)->Unit(benchmark::kMillisecond);

// ---- the "Database" sheet: opening, record switches, the forms and trap reordering ----
// On the sheet's minimum lists with 255 enemies and 64 races filled: opening to the first
// painted sheet (target 300 ms), a record switch on Enemies (15 ms, the preview included) and on
// Races (10 ms), the enemy form's show and store alone (0.03 ms), a trap swap over 255 item
// tables (0.1 ms).
void fillSheetLists() {
    editor::loadSheetDatabases();
    for (int i = 0; i < MyrEnemyList::getInstance().size(); ++i) {
        MyrEnemyData& enemy = *MyrEnemyList::getInstance().get(i);
        enemy.setName(u"enemy " + toWide(std::to_string(i)));
        enemy.setFollowingEnemyId((i + 1) % 255);
    }
    for (int i = 0; i < MyrCharRace::getInstance().size(); ++i) {
        MyrCharRace::getInstance().get(i)->setName(u"race " + toWide(std::to_string(i)));
    }
    ItemTableList& tables = ItemTableList::getInstance();
    while (tables.size() < 255) tables.insert(std::make_unique<ItemTableData>(), -1);
    for (int i = 0; i < tables.size(); ++i) tables.get(i)->setTraps(i % 3 == 0 ? 3 : 1);
}

void BM_SheetOpenToFirstPaint(benchmark::State& state) {
    modalToFirstPaint(state, [] { editor::runDatabaseSheet(nullptr, [] {}); });
    fillSheetLists();
}

template <class Page>
void recordSwitch(benchmark::State& state) {
    Page page;
    toolkit::Dialog::showModeless(nullptr, page);
    alternateSelection(state, page.getItemTable(), 1, 200);
    page.close(0);
}

void BM_EnemyRecordSwitch(benchmark::State& state) { recordSwitch<editor::EnemyDatabaseDialog>(state); }
void BM_RaceRecordSwitch(benchmark::State& state) { recordSwitch<editor::MyrCharRaceDialog>(state); }

void BM_EnemyFormShowStore(benchmark::State& state) {
    MyrEnemyData record = *MyrEnemyList::getInstance().get(3);
    for (auto _ : state) {
        editor::EnemyForm form;
        const editor::EnemyForm::Controls shown = form.show(record);
        form.store(record, shown);
        benchmark::DoNotOptimize(record.getRace());
    }
}

void BM_TrapSwapOver255Tables(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(editor::TrapRows::swap(0, 1));
}

BENCHMARK(BM_SheetOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnemyRecordSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceRecordSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnemyFormShowStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrapSwapOver255Tables)->Unit(benchmark::kMillisecond);

void reportSheetTargets(const RatioReporter& reporter) {
    reporter.reportTimesOf({{"BM_SheetOpenToFirstPaint", 300.0},
                            {"BM_EnemyRecordSwitch", 15.0},
                            {"BM_RaceRecordSwitch", 10.0},
                            {"BM_EnemyFormShowStore", 0.03},
                            {"BM_TrapSwapOver255Tables", 0.1}});
}

}  // namespace

// The item, skill and class pages' figures and the script dialog's (defined at the end of this
// file).
void reportPageTargets(const RatioReporter& reporter);
void reportScriptTargets(const RatioReporter& reporter);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    toolkit::start();
    benchmark::Initialize(&argc, argv);
    const platform::ScopedRecordingNotifier quiet;
    fillSheetLists();
    fillLists();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.reportTimesOf({{"BM_BuildToFirstPaint", 150.0},
                            {"BM_RefreshRows", 40.0},
                            {"BM_SelectionChange", 2.0},
                            {"BM_Paint40Rows", 5.0},
                            {"BM_SetDataCount", 60.0},
                            {"BM_MoveRow1To999", 30.0}});
    reportSheetTargets(reporter);
    reportPageTargets(reporter);
    reportScriptTargets(reporter);
    return figureStatus();
}

// ---- the Items, Skills and Classes pages ----
// On lists grown to 255 skills, 255 items, 64 classes, 1,000 scripts and 1,000 formulas: the
// first build of each page (Items 150 ms, Skills and Classes 100 ms), a record switch on each
// (10 ms), the item form's show + store (20 us), matchesItemFilter over 255 items (10 us), the
// learning table's show of 100 entries (10 ms) and sort of 100 rows (2 ms), the trait table's
// setTraits of 64 traits (5 ms).
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/type_databases.h"
#include "editor/database/class_page.h"
#include "editor/database/filter_rules.h"
#include "editor/database/item_form.h"
#include "editor/database/item_page.h"
#include "editor/database/skill_page.h"
#include "editor/database/trait_list_view.h"

namespace {

template <class List, class Model = std::remove_pointer_t<decltype(List::getInstance().get(0))>>
Model& grow(List& list, int id, const std::u16string& name) {
    auto record = std::make_unique<Model>();
    record->setId(id);
    record->setName(name);
    Model& added = *record;
    list.insert(std::move(record), -1);
    return added;
}

void fillPageLists() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    for (int id = 1; id <= 2; ++id) grow(WeaponTypeDatabase::getInstance(), id, u"Weapon" + toWide(std::to_string(id)));
    for (int i = 0; i < 255; ++i) {
        SkillModel& skill = grow(SkillDatabase::getInstance(), i, u"Skill " + toWide(std::to_string(i)));
        skill.setType(static_cast<uint8_t>(1 + i % 3));
        skill.setResistanceFormula(i % 7);
        MyrItemModel& item = grow(MyrItemList::getInstance(), i, u"Item " + toWide(std::to_string(i)));
        item.setType(static_cast<uint8_t>(i % 9));
        item.setSubtype(static_cast<int16_t>(i % 3));
        item.setSkillOnUse(static_cast<uint8_t>(i));
        item.setSpecialPower(i % 50 - 1);
        item.setAlignmentFlags(static_cast<uint8_t>(i % 5));
        for (int t = 0; t < 4; ++t) item.getTraits().add(TraitModel(11 + t, t, 100 + t));
    }
    for (int i = 0; i < 64; ++i) {
        MyrCharClassData& data = grow(MyrCharClassList::getInstance(), i, u"Class " + toWide(std::to_string(i)));
        for (int k = 0; k < 100; ++k) data.setSkillEntry(k, static_cast<uint8_t>(1 + (k * 37) % 254), static_cast<uint8_t>(1 + k % 99));
        for (int k = 0; k < 25; ++k) data.setLevelUpExp(k, static_cast<uint32_t>(100 * (k + 1)));
    }
    const std::u16string script(benchSize(2048, 16), u'x');
    for (int i = 0; i < benchSize(1000, 20); ++i) {
        grow(ScriptDatabase::getInstance(), i, u"Script " + toWide(std::to_string(i))).setScript(script);
        grow(FormulaDatabase::getInstance(), i + 1, u"Formula " + toWide(std::to_string(i)));
    }
}

template <class Page>
void buildPage(benchmark::State& state) {
    fillPageLists();
    openToFirstPaint<Page>(state);
}

template <class Page>
void switchRecord(benchmark::State& state) {
    fillPageLists();
    Page page;
    toolkit::Dialog::showModeless(nullptr, page);
    alternateSelection(state, page.getItemTable(), 10, 11, true);
    page.close(0);
}

void BM_ItemPageBuild(benchmark::State& state) { buildPage<editor::MyrItemDialog>(state); }
void BM_SkillPageBuild(benchmark::State& state) { buildPage<editor::MyrCharSkillDialog>(state); }
void BM_ClassPageBuild(benchmark::State& state) { buildPage<editor::MyrCharClassDialog>(state); }
void BM_ItemRecordSwitch(benchmark::State& state) { switchRecord<editor::MyrItemDialog>(state); }
void BM_SkillRecordSwitch(benchmark::State& state) { switchRecord<editor::MyrCharSkillDialog>(state); }
void BM_ClassRecordSwitch(benchmark::State& state) { switchRecord<editor::MyrCharClassDialog>(state); }

void BM_ItemFormShowStore(benchmark::State& state) {
    fillPageLists();
    editor::ItemFormContext context;
    context.weaponTypes = {{1, {0, 2}}, {2, {1}}};
    for (int i = 0; i < benchSize(1000, 20); ++i) context.scriptIds.push_back(i);
    for (int i = 0; i < 255; ++i) context.skillIds.push_back(i);
    MyrItemModel record = *MyrItemList::getInstance().get(9);
    editor::ItemForm form;
    for (auto _ : state) {
        form.show(record, context);
        form.store(record);
    }
    benchmark::DoNotOptimize(record.getPrice());
}

void BM_MatchesItemFilter255(benchmark::State& state) {
    fillPageLists();
    const editor::FilterCriteria criteria = {1, 2, 1, 0, 1, 0};
    const MyrItemList& items = MyrItemList::getInstance();
    for (auto _ : state) {
        int matches = 0;
        for (int i = 0; i < items.size(); ++i) matches += editor::matchesItemFilter(criteria, *items.get(i)) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}

void BM_LearningShow100(benchmark::State& state) {
    fillPageLists();
    editor::MyrCharClassDialog page;
    toolkit::Dialog::showModeless(nullptr, page);
    const MyrCharClassData& record = *MyrCharClassList::getInstance().get(3);
    for (auto _ : state) page.getLearningSkillTable().showEntries(record);
    page.close(0);
}

void BM_LearningSort100(benchmark::State& state) {
    fillPageLists();
    editor::MyrCharClassDialog page;
    toolkit::Dialog::showModeless(nullptr, page);
    page.getLearningSkillTable().showEntries(*MyrCharClassList::getInstance().get(3));
    int column = 1;
    for (auto _ : state) {
        page.getLearningSkillTable().sortByColumn(column);
        column = column == 1 ? 3 : 1;
    }
    page.close(0);
}

void BM_TraitSetTraits64(benchmark::State& state) {
    fillPageLists();
    editor::MyrItemDialog page;
    toolkit::Dialog::showModeless(nullptr, page);
    TraitModelList traits;
    for (int t = 0; t < 64; ++t) traits.add(TraitModel(11 + t % 6, t, t));
    for (auto _ : state) page.getTraitList().setTraits(traits);
    page.close(0);
}

BENCHMARK(BM_ItemPageBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SkillPageBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClassPageBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ItemRecordSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillRecordSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassRecordSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemFormShowStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesItemFilter255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningShow100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningSort100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraitSetTraits64)->Unit(benchmark::kMillisecond);

}  // namespace

void reportPageTargets(const RatioReporter& reporter) {
    reporter.reportTimesOf({{"BM_ItemPageBuild", 150.0},
                            {"BM_SkillPageBuild", 100.0},
                            {"BM_ClassPageBuild", 100.0},
                            {"BM_ItemRecordSwitch", 10.0},
                            {"BM_SkillRecordSwitch", 10.0},
                            {"BM_ClassRecordSwitch", 10.0},
                            {"BM_ItemFormShowStore", 0.02},
                            {"BM_MatchesItemFilter255", 0.01},
                            {"BM_LearningShow100", 10.0},
                            {"BM_LearningSort100", 2.0},
                            {"BM_TraitSetTraits64", 5.0}});
}

// ---- the script database dialog ----
// On a Scripts.xml of 1,000 scripts of 2 KB, row 10 holding a script of 10,000 lines: opening
// to the first paint (at most 1.2x the list's own load of that file plus 150 ms), a row switch
// onto the long script (at most 1.2x the IDE's setScriptText of that text alone) and Cancel's
// restore of the 1,000 scripts (20 ms).
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "editor/database/list_snapshot.h"
#include "editor/database/script_database_dialog.h"
#include "editor/text/ide.h"
#include "foundation/game_data_io.h"
#include "median_time.h"
#include "thread_cpu_time.h"

namespace {

constexpr int kLongScriptRow = 10;

std::u16string longScript() {
    std::u16string text;
    for (int line = 0; line < benchSize(10000, 20); ++line) text += u"var total = total + " + toWide(std::to_string(line)) + u";\n";
    return text;
}

// The scripts of the page benchmarks with the long one, written once into a scratch data folder
// (removed at exit).
class ScriptFolder {
public:
    ScriptFolder() : folder(std::filesystem::temp_directory_path() / ("bench_editor_database_" + std::to_string(::getpid()))) {
        fillPageLists();
        std::filesystem::create_directories(folder);
        GameDataIO::getInstance().setDataFolder(folder);
        ScriptDatabase::getInstance().get(kLongScriptRow)->setScript(longScript());
        // Filled in memory, so the list has no file name yet and saves as "Scripts.xml".
        if (!ScriptDatabase::getInstance().save()) failStep("writing Scripts.xml");
    }
    ~ScriptFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::filesystem::path folder;
};

void prepareScripts() { static ScriptFolder folder; }

void BM_ScriptListLoad(benchmark::State& state) {
    prepareScripts();
    for (auto _ : state) benchmark::DoNotOptimize(loadScriptDatabase("Scripts.xml", 0));
}

void BM_ScriptDialogOpen(benchmark::State& state) {
    prepareScripts();
    openToFirstPaint<editor::ScriptDatabaseDialog>(state);
}

void BM_ScriptRowSwitchToLongScript(benchmark::State& state) {
    prepareScripts();
    editor::ScriptDatabaseDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    toolkit::Table& table = dialog.getItemTable();
    for (auto _ : state) {
        state.PauseTiming();
        table.clearSelection();
        table.selectRow(kLongScriptRow + 1);
        state.ResumeTiming();
        table.clearSelection();
        table.selectRow(kLongScriptRow);
    }
    dialog.close(0);
}

// The same IDE as the script page's, at its place in a parent of the dialog's size.
struct DialogSizedIde {
    QWidget parent;
    editor::IDE ide;
    DialogSizedIde() {
        parent.resize(editor::ScriptDatabaseDialog::kClientWidth, editor::ScriptDatabaseDialog::kClientHeight);
        ide.setIniPath({});
        ide.create(&parent);
        ide.setBounds(editor::ScriptDatabaseDialog::kFieldX, 48, 666, 508);
        parent.show();
    }
};

// That IDE given the long text after a short one.
void BM_IdeSetLongScript(benchmark::State& state) {
    const std::u16string text = longScript();
    DialogSizedIde sized;
    for (auto _ : state) {
        state.PauseTiming();
        sized.ide.setScriptText(u"short();");
        state.ResumeTiming();
        sized.ide.setScriptText(text);
    }
}

void BM_ScriptCancelRestore1000(benchmark::State& state) {
    prepareScripts();
    loadScriptDatabase("Scripts.xml", 0);
    editor::ListSnapshot<ScriptDatabase, ScriptData> snapshot;
    snapshot.take();
    for (auto _ : state) snapshot.restore();
}

// The row switch onto the long script over the IDE's setScriptText of it, as the two
// benchmarks above do them: medians of single runs timed in turn in thread CPU time, so that the
// shared machine's load, which drifts over the seconds each benchmark takes, falls on both alike
// (timed one benchmark after the other, the two swung between 2.6 and 7.9 ms from run to run of
// the program and the ratio from 1.0x to 1.3x).
double scriptSwitchRatio() {
    prepareScripts();
    editor::ScriptDatabaseDialog dialog;
    toolkit::Dialog::showModeless(nullptr, dialog);
    toolkit::Table& table = dialog.getItemTable();
    const std::u16string text = longScript();
    DialogSizedIde sized;
    std::vector<double> switches, sets;
    for (int i = 0; i < (benchSmoke ? 1 : 101); ++i) {
        table.clearSelection();
        table.selectRow(kLongScriptRow + 1);
        switches.push_back(threadCpuMillisecondsOf([&] {
            table.clearSelection();
            table.selectRow(kLongScriptRow);
        }));
        sized.ide.setScriptText(u"short();");
        sets.push_back(threadCpuMillisecondsOf([&] { sized.ide.setScriptText(text); }));
    }
    dialog.close(0);
    const double set = medianOf(sets);
    return set > 0 ? medianOf(switches) / set : 0.0;
}

BENCHMARK(BM_ScriptListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScriptRowSwitchToLongScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdeSetLongScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptCancelRestore1000)->Unit(benchmark::kMillisecond);

}  // namespace

void reportScriptTargets(const RatioReporter& reporter) {
    const double load = reporter.timeOf("BM_ScriptListLoad");
    // Targets built on a reference that did not run are not measured.
    reportTime("BM_ScriptDialogOpen (1.2x BM_ScriptListLoad + 150)", load > 0 ? reporter.timeOf("BM_ScriptDialogOpen") : 0,
               1.2 * load + 150.0, "ms");
    reportTime("script row switch / IDE setScriptText, in turn (CPU)", scriptSwitchRatio(), 1.2, "x");
    reporter.reportTimeOf("BM_ScriptCancelRestore1000", "BM_ScriptCancelRestore1000", 20.0);
}
