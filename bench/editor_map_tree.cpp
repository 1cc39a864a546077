// The map tree pane over a 5,000-map file (CP932, maps "Map0001".., folders four deep),
// offscreen: loading it into the pane to the first paint (target 250 ms), saving it (20 ms), a
// drag of a folder of 1,000 maps (document and view, 100 ms) and deleting a folder of 1,000 maps
// without files (100 ms). The resource drop-down adapter over 2,000 catalogue files per texture
// kind: building a wall list (8,000 rows, 10 ms) and finding its last row by path (1 ms).
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "editor/map/map_tree_pane.h"
#include "editor/map/resource_list_adapter.h"
#include "map/game_resource_manager.h"
#include "figure_report.h"
#include "hierarchy_file.h"
#include "platform/recording_notifier.h"
#include "ratio_reporter.h"
#include "toolkit/toolkit_start.h"

namespace {

namespace fs = std::filesystem;

fs::path root;
platform::RecordingNotifier* questions = nullptr;

// Every map has a file (none is deleted for real); nothing is open.
class NoFiles : public editor::MapTreeEditor {
public:
    bool mapFileExists(const std::string&) const override { return true; }
    bool deleteMapFiles(const std::string&) override { return true; }
    std::string getMapName() const override { return {}; }
    fs::path getMapFolder() const override { return root; }
    void forgetMap() override {}
    bool editMapProperties() override { return false; }
    bool createNewMap() override { return false; }
};


struct Pane {
    NoFiles editor;
    QWidget host;
    editor::MapTreePane pane{editor};
    Pane() {
        host.resize(220, 600);
        pane.create(&host);
        pane.setBounds(0, 0, 220, 600);
        host.show();
        QCoreApplication::processEvents();
    }
    void paint() {
        pane.getTree().getHWND()->repaint();
        QCoreApplication::processEvents();
    }
};

void BM_LoadToFirstPaint(benchmark::State& state) {
    Pane view;
    for (auto _ : state) {
        view.pane.loadHierarchy(root / "MapHierarchy.ini");
        view.paint();
    }
}

void BM_SaveHierarchy(benchmark::State& state) {
    Pane view;
    view.pane.loadHierarchy(root / "MapHierarchy.ini");
    for (auto _ : state) view.pane.saveHierarchy(nullptr);
}

// The folder "Floors0" (1,000 maps) dropped on the root's last folder and back.
void BM_DragFolder(benchmark::State& state) {
    Pane view;
    view.pane.loadHierarchy(root / "MapHierarchy.ini");
    for (auto _ : state) {
        editor::MapTreePane::Item* folder = view.pane.findItem("Floors0");
        editor::MapTreePane::Item* target = view.pane.findItem(state.iterations() % 2 ? "Folder0_2" : "Folder4_0");
        view.pane.dropItem(folder, target);
    }
}

void BM_DeleteFolder(benchmark::State& state) {
    Pane view;
    for (auto _ : state) {
        state.PauseTiming();
        view.pane.loadHierarchy(root / "MapHierarchy.ini");
        QCoreApplication::processEvents();
        editor::MapTreePane::Item* folder = view.pane.findItem("Floors2");
        questions->queueAnswer(true);
        state.ResumeTiming();
        view.pane.deleteItem(folder);
    }
}

// 2,000 files for each texture kind, so that a wall list shows 8,000 rows.
void fillTextureCatalogue() {
    for (int kind : {ResourceFloor, ResourceCeiling, ResourceWall, ResourceDoor}) {
        ResourceItemList& list = getResourceList(kind);
        list.clear();
        for (int i = 0; i < benchSize(2000, 3); ++i)
            list.add(std::make_unique<ResourceItem>(i, "tex" + std::to_string(kind) + "_" + std::to_string(i) + ".png"));
    }
}

void BM_AdapterBuild(benchmark::State& state) {
    for (auto _ : state) {
        editor::ResourceListAdapter walls(ResourceWall);
        benchmark::DoNotOptimize(walls.getCount());
    }
}

// The last row (a door) by its full path.
void BM_AdapterIndexOfPath(benchmark::State& state) {
    editor::ResourceListAdapter walls(ResourceWall);
    const std::string path = walls.getPath(walls.getCount() - 1);
    for (auto _ : state) benchmark::DoNotOptimize(walls.indexOfPath(path));
}

BENCHMARK(BM_LoadToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHierarchy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdapterBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdapterIndexOfPath)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    toolkit::start();
    benchmark::Initialize(&argc, argv);
    platform::ScopedRecordingNotifier answers;
    questions = &*answers;
    root = fs::temp_directory_path() / ("bench_editor_map_tree_" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::ofstream(root / "MapHierarchy.ini", std::ios::binary) << hierarchyFileBytes();
    fillTextureCatalogue();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(root);
    const struct {
        const char* name;
        double target;
    } targets[] = {{"BM_LoadToFirstPaint", 250.0}, {"BM_SaveHierarchy", 20.0}, {"BM_DragFolder", 100.0},
                   {"BM_DeleteFolder", 100.0}, {"BM_AdapterBuild", 10.0}, {"BM_AdapterIndexOfPath", 1.0}};
    for (const auto& target : targets) {
        const double ms = reporter.timeOf(target.name);
        if (ms <= 0) figureStatus() = 1;
        reportFigure(target.name, ms, target.target, "ms");
    }
    return figureStatus();
}
