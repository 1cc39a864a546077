// The message editors' hot paths, offscreen with pinned fonts: opening the message table on
// 1,000 entries of 200 characters to its first paint (target 300 ms); switching between two
// entries with two texts of 5,000 characters each, stored, shown and painted (25 ms); a full
// repaint of the novel editor at 800 x 600 with its whole keyword table, against the same
// repaint with the script editor's table (ratio 1.2); switching the message tag between
// playbgm and font over 2,000 sound files in 50 folders, against a plain walk of the tree
// (1.3 x the walk + 5 ms); the novel pane's refill after a message-table save with 1,000 named
// messages and 2,000 string keys (40 ms).
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/database/message_table_dialog.h"
#include "editor/database/novel_editor.h"
#include "editor/database/novel_property_pane.h"
#include "editor/text/game_api_declarations.h"
#include "editor/text/script_editor.h"
#include "figure_report.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/main_thread.h"
#include "platform/recording_notifier.h"
#include "ratio_reporter.h"
#include "toolkit/combo_box.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"

namespace {

namespace fs = std::filesystem;

// Generates a project in a temporary folder, runs the editors on it under Google Benchmark, and
// turns the collected times into figures with targets. The message table dialog is a singleton
// shared by several benchmarks, so those that open it close it again before they return. The
// project must be written and the data folder set before the benchmarks run, and the folder is
// deleted once the figures are reported. Some figures are relative: one benchmark serves as the
// yardstick for another.
constexpr int kMessages = benchSize(1000, 10);

fs::path projectFolder() {
    // The process id keeps simultaneous runs in separate folders; being static, the path is worked
    // out once and stays the same for writing, walking and deleting.
    static const fs::path folder = fs::temp_directory_path() / ("bench-message-editors-" + std::to_string(::getpid()));
    return folder;
}

// Appends whole pieces, then cuts to the exact length, so the end can fall inside markup. The
// 43-character piece used below is added five times (215) and cut to 200, just after an opening
// font tag. An empty piece with a nonzero length would loop forever.
std::string repeated(const std::string& piece, size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

// Data/MessageTable.xml with kMessages entries of 200 characters (the first two of 5,000),
// Data/StringTable.xml with 2,000 keys, Audio/BGM with 2,000 files in 50 folders.
void writeProject() {
    const fs::path folder = projectFolder();
    // Clears what an earlier process with the same id may have left; a folder that does not exist
    // is no error.
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    {
        std::ofstream out(folder / "Data/MessageTable.xml", std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MessageTable>\n";
        for (int i = 0; i < kMessages; ++i) {
            const size_t length = i < 2 ? benchSize(5000, 500) : 200;
            // The text goes in twice, one CDATA section for each of the entry's two texts. CDATA
            // lets the font tags stand unescaped, as long as the piece never contains "]]>".
            const std::string text = repeated("Hello <font color=\"#ff0000\">there</font>\\! ", length);
            out << "\t<message id=\"" << i << "\" name=\"message " << i << "\"><![CDATA[" << text << "]]><![CDATA["
                << text << "]]></message>\n";
        }
        out << "</MessageTable>\n";
    }
    {
        std::ofstream out(folder / "Data/StringTable.xml", std::ios::binary);
        out << "<StringTable>\n";
        for (int i = 0; i < benchSize(2000, 5); ++i) out << "\t<string name=\"key" << i << "\">text</string>\n";
        out << "</StringTable>\n";
    }
    for (int f = 0; f < benchSize(50, 2); ++f) {
        const fs::path sub = folder / "Audio/BGM" / ("folder" + std::to_string(f));
        fs::create_directories(sub);
        // Each temporary stream creates an empty file and closes it at once. Extensions alternate,
        // also in letter case: track0.WAV, track1.ogg.
        for (int i = 0; i < benchSize(40, 2); ++i) std::ofstream(sub / ("track" + std::to_string(i) + (i % 2 ? ".ogg" : ".WAV")));
    }
    GameDataIO::getInstance().setDataFolder(folder / "Data");
}

editor::MessageTableDialog& table() { return editor::MessageTableDialog::getInstance(); }

void BM_OpenMessageTable(benchmark::State& state) {
    for (auto _ : state) {
        editor::openMessageTableDialog(nullptr);
        // Grabbing the widget forces it to render, so the time covers the first paint and not just
        // the opening.
        benchmark::DoNotOptimize(table().getHWND()->grab().width());
        // Closing and its pending events are kept out of the time, yet must finish before the next
        // iteration opens the same dialog.
        state.PauseTiming();
        table().close(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_SwitchLongEntries(benchmark::State& state) {
    editor::openMessageTableDialog(nullptr);
    toolkit::Table& list = table().getItemTable();
    // Rows 0 and 1 are the two entries with long texts; the row alternates 1, 0, 1, so successive
    // iterations select different entries.
    int row = 1;
    for (auto _ : state) {
        list.clearSelection();
        list.selectRow(row);
        benchmark::DoNotOptimize(table().getEditor(0).getHWND()->grab().width());
        benchmark::DoNotOptimize(table().getEditor(1).getHWND()->grab().width());
        row = 1 - row;
    }
    table().close(0);
}

std::u16string novelText() {
    std::u16string text;
    for (int i = 0; i < 60; ++i) {
        text += u"<msg text=\"@message/Greeting\" x=\"" + toWide(std::to_string(i)) + u"px\" />\r\n";
        text += u"<!-- a comment " + toWide(std::to_string(i * 7)) + u" -->\r\n<script>wait(10); if (a < b) go(1);</script>\r\n";
    }
    return text;
}

// Both editor types go through this with the same text, size and host, so the ratio of their times
// reflects only the editors. The host is declared first and therefore destroyed after the editor
// created in it.
template <class Editor>
void repaint(benchmark::State& state) {
    QWidget host;
    host.resize(800, 600);
    Editor editor;
    editor.create(&host);
    editor.setBounds(0, 0, 800, 600);
    editor.setText(std::u16string_view(novelText()));
    host.show();
    // Lets the events caused by showing the host run before timing starts.
    QCoreApplication::processEvents();
    for (auto _ : state) benchmark::DoNotOptimize(editor.getHWND()->grab().width());
}

void BM_RepaintNovelEditor(benchmark::State& state) { repaint<editor::NovelEditor>(state); }
void BM_RepaintScriptEditor(benchmark::State& state) { repaint<editor::ScriptEditor>(state); }

void BM_SwitchSoundTag(benchmark::State& state) {
    editor::openMessageTableDialog(nullptr);
    editor::MessagePropertyPane& pane = table().getTagPane();
    for (auto _ : state) {
        // One iteration is two switches, to the sound tag and back, so the reported time covers
        // the pair.
        pane.setTagName("playbgm");
        pane.setTagName("font");
    }
    table().close(0);
}

// The yardstick for the tag switch: it visits the same tree and checks each entry's type, without
// any editor work.
void BM_WalkSoundTree(benchmark::State& state) {
    for (auto _ : state) {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(projectFolder() / "Audio/BGM")) {
            files += entry.is_regular_file() ? 1 : 0;
        }
        benchmark::DoNotOptimize(files);
    }
}

void BM_MessageTableChanged(benchmark::State& state) {
    MessageTable::loadList("MessageTable.xml", 0);
    QWidget host;
    // The pane is not passed to the notification below; it only has to exist while the loop runs.
    // The dialog is not opened here, so the messages are loaded explicitly first.
    editor::NovelPropertyPane pane;
    pane.create(&host);
    pane.setBounds(0, 0, 180, 500);
    for (auto _ : state) table().notifyMessageTableChanged();
}

// A fixed iteration count becomes part of the benchmark's reported name; main() looks it up with
// "/iterations:5", so change both together.
BENCHMARK(BM_OpenMessageTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SwitchLongEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintNovelEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScriptEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchSoundTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkSoundTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageTableChanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts are pinned before the application object exists; a failure ends the program before any
    // project folder is written.
    if (auto error = toolkit_gallery::pinFonts()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    QApplication application(argc, argv);
    toolkit::start();
    platform::MainThread::setCurrentThreadAsMain();
    // The novel editor's keyword table holds the game API's classes, as in the editor.
    editor::registerGameApiDeclarations();
    benchmark::Initialize(&argc, argv);
    // Stays in force until main() returns, so it covers all the benchmarks.
    const platform::ScopedRecordingNotifier quiet;
    writeProject();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.timeOf("BM_WalkSoundTree");
    reportFigure("open message table (1,000 entries)", reporter.timeOf("BM_OpenMessageTable/iterations:5"), 300.0, "ms");
    reportFigure("switch entries of 5,000 characters", reporter.timeOf("BM_SwitchLongEntries"), 25.0, "ms");
    const double script = reporter.timeOf("BM_RepaintScriptEditor");
    // With no script editor time the ratio is reported as 0 instead of dividing by zero.
    reportFigure("novel editor repaint / script editor's", script > 0 ? reporter.timeOf("BM_RepaintNovelEditor") / script : 0,
                 1.2, "x");
    // The target moves with the measured disk walk: a walk of 4 ms allows 1.3 x 4 + 5 = 10.2 ms.
    reportFigure("tag switch over 2,000 sound files", reporter.timeOf("BM_SwitchSoundTag"), 1.3 * walk + 5.0, "ms");
    reportFigure("refill after a message-table save", reporter.timeOf("BM_MessageTableChanged"), 40.0, "ms");
    fs::remove_all(projectFolder());
    return figureStatus();
}
