// The editor frame's hot paths, offscreen: start-up to the first painted 800 x 600 main window
// (target 300 ms), a 2,000-item language file through LanguageManager::loadItems against the
// XML reader alone (target 1.2x, medians of loads timed in turn), a language switch with 500 bound windows (target 60 ms), the
// menu state update of a pop-up (target 1 ms) and a load and save of a 200-key settings file
// (target 5 ms).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/app_frame.h"
#include "editor/frame/language_manager.h"
#include "foundation/xml_parser.h"
#include "platform/recording_notifier.h"
#include "platform/settings_path.h"
#include "in_turn.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/language_lookup.h"
#include "smoke_mode.h"
#include "toolkit/toolkit_start.h"

namespace fs = std::filesystem;

namespace {

fs::path root;
constexpr int kItems = benchSize(2000, 20);
constexpr int kBoundWindows = benchSize(500, 5);

std::string languageFile(const std::string& prefix) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n\t<DisplayText>\n";
    for (int i = 0; i < kItems; ++i) {
        text += "\t\t<item DefaultText=\"Key " + std::to_string(i) + "\" text=\"" + prefix + " " + std::to_string(i) +
                "\" tooltip=\"tip\" />\n";
    }
    return text + "\t</DisplayText>\n</Language>\n";
}

void generate() {
    root = fs::temp_directory_path() / ("bench_editor_frame_" + std::to_string(::getpid()));
    fs::create_directories(root / "project/Languages");
    fs::create_directories(root / "project/Project");
    std::ofstream(root / "project/Languages/English.xml") << languageFile("English");
    std::ofstream(root / "project/Languages/Japanese.xml") << languageFile("Japanese");
    std::ofstream(root / "project/Project/MapHierarchy.ini") << "0 12384 Project\r\n";
    std::string settings;
    for (int section = 0; section < 20; ++section) {
        settings += "[Section" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 10; ++key) settings += "Key" + std::to_string(key) + "=" + std::to_string(key) + "\r\n";
    }
    std::ofstream(root / "editor.ini") << settings;
    platform::setIniFilePath((root / "editor.ini").string());
    editor::LanguageManager::getInstance().setFolders(root / "project", {});
    toolkit::setLanguageLookup(&editor::LanguageManager::getInstance());
}

editor::EditorPaths paths() {
    editor::EditorPaths result;
    result.project = root / "project";
    result.programName = "editor";
    result.language = "Languages/English.xml";
    return result;
}

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        editor::AppFrame frame(paths());
        if (!frame.createWindow()) state.SkipWithError("the main window could not be made");
        frame.getHWND()->resize(800, 600);
        frame.getHWND()->show();
        benchmark::DoNotOptimize(frame.getHWND()->grab().width());
        state.PauseTiming();
        frame.destroy();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_LoadItems(benchmark::State& state) {
    editor::LanguageManager& language = editor::LanguageManager::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(language.loadItems("Languages/English.xml"));
}

void BM_XmlLoad(benchmark::State& state) {
    for (auto _ : state) {
        XMLParser parser;
        benchmark::DoNotOptimize(parser.load(root / "project/Languages/English.xml"));
    }
}

void BM_LanguageSwitch500(benchmark::State& state) {
    editor::LanguageManager& language = editor::LanguageManager::getInstance();
    language.scanLanguageFiles();
    toolkit::BaseWindow parent;
    parent.createPane(nullptr, 0, 0, 100, 100);
    std::vector<std::unique_ptr<toolkit::BaseWindow>> windows;
    for (int i = 0; i < kBoundWindows; ++i) {
        windows.push_back(std::make_unique<toolkit::BaseWindow>());
        windows.back()->create(parent.getHWND());
        windows.back()->localize("Key " + std::to_string(i * 3));
    }
    int next = 1;
    for (auto _ : state) {
        language.switchLanguage(next);
        next = 1 - next;
    }
    language.clearBindings();
    windows.clear();
    parent.destroy();
}

void BM_UpdateMenuState(benchmark::State& state) {
    editor::AppFrame frame(paths());
    if (!frame.createWindow()) state.SkipWithError("the main window could not be made");
    for (auto _ : state) frame.updateMenuState();
    frame.destroy();
}

void BM_Settings200(benchmark::State& state) {
    editor::AppFrame frame(paths());
    if (!frame.createWindow()) state.SkipWithError("the main window could not be made");
    for (auto _ : state) {
        frame.loadSettings();
        benchmark::DoNotOptimize(frame.saveSettings());
    }
    frame.destroy();
}

// loadItems over the XML reader's load of the same file, timed in turn (bench/in_turn.h) after
// a few untimed rounds (timed one benchmark after the other, the ratio of the same build swung
// from 1.06x to 1.26x between runs).
double loadItemsRatio() {
    editor::LanguageManager& language = editor::LanguageManager::getInstance();
    const fs::path file = root / "project/Languages/English.xml";
    return timeInTurn(
               5, 201, [&] { benchmark::DoNotOptimize(language.loadItems("Languages/English.xml")); },
               [&] {
                   XMLParser parser;
                   benchmark::DoNotOptimize(parser.load(file));
               })
        .ratio();
}

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageSwitch500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateMenuState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Settings200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    toolkit::start();
    benchmark::Initialize(&argc, argv);
    const platform::ScopedRecordingNotifier quiet;
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // From here freed blocks stay with the allocator, as bench_xml keeps them for the same
    // reader: left to itself it hands a block of a document's size back to the system and maps
    // it afresh by thresholds that move with what was freed before, so which side of the in-turn
    // ratio paid the page faults of its text depended on the benchmarks that ran before it
    // (1.06x after the two loads alone, 1.5-2.2x after the menu state and settings benchmarks,
    // same build). Set only now, so the benchmarks above are timed as they always were.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const double itemsRatio = loadItemsRatio();
    toolkit::setLanguageLookup(nullptr);
    platform::setIniFilePath({});
    fs::remove_all(root);
    reporter.reportTimesOf({{"BM_StartUp", 300.0}, {"BM_LanguageSwitch500", 60.0}, {"BM_UpdateMenuState", 1.0}, {"BM_Settings200", 5.0}});
    reportTime("loadItems / XML reader, in turn (CPU)", itemsRatio, 1.2, "x");
    return figureStatus();
}
