// List loads on hostile files that once cost far more than their size:
//  - FlagList.xml of 16,000 flags all with id 0 (their ids repaired on load), and Items.xml of
//    16,000 items all with id 0 (the zero-id repair): each load's processor time against the
//    same list with distinct ids (target 2: the repair linear in the records);
//  - Markers.xml of 11,538 markers, of which a project has at most 30: the load's processor time
//    (target 50 ms), the markers kept (target 30) and the heap they keep (target 64 KB).
// Each time is the best of three loads. Exits 1 when a figure misses.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/editor_lists.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/marker_list_load.h"
#include "figure_report.h"
#include "foundation/game_data_io.h"
#include "platform/notifier.h"
#include "silent_notifier.h"
#include "thread_cpu_time.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFlags = benchSize(16000, 40);
constexpr int kItems = benchSize(16000, 40);
constexpr int kMarkers = benchSize(11538, 40);

// A list file of `count` records made by `record(i)`.
template <class Record>
void writeListFile(const fs::path& path, const char* root, int count, Record record) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + std::string(root) + ">\n";
    for (int i = 0; i < count; ++i) text += "\t" + record(i) + "\n";
    text += "</" + std::string(root) + ">\n";
    std::ofstream(path, std::ios::binary) << text;
}

template <class Load>
double bestOfThreeMs(Load load) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpuMilliseconds();
        load();
        best = std::min(best, threadCpuMilliseconds() - start);
    }
    return best;
}

// The time of loading `zeroFile` (all ids 0) over that of `distinctFile`, after checking that
// the repair left distinct ids.
template <class List>
double zeroIdRatio(const char* what, const char* zeroFile, const char* distinctFile) {
    List& list = List::getInstance();
    const double distinctMs = bestOfThreeMs([&] { list.load(distinctFile, 0); });
    const double zeroMs = bestOfThreeMs([&] { list.load(zeroFile, 0); });
    if (list.size() < 2 || list.get(list.size() - 1)->getId() == 0) {
        std::fprintf(stderr, "%s: the ids were not repaired\n", what);
        std::exit(1);
    }
    std::printf("%s: %d records, distinct ids %.2f ms, all id 0 %.2f ms (processor time)\n", what, list.size(),
                distinctMs, zeroMs);
    return zeroMs / distinctMs;
}

}  // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("bench-list-costs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    platform::setNotifier(std::make_shared<SilentNotifier>());
    GameDataIO::getInstance().setDataFolder(folder);

    auto flag = [](int id) {
        return [id](int i) {
            return "<Flag name=\"flag " + std::to_string(i) + "\" id=\"" + std::to_string(id < 0 ? i : id) +
                   "\" value=\"0\"></Flag>";
        };
    };
    writeListFile(folder / "FlagsDistinct.xml", "FlagList", kFlags, flag(-1));
    writeListFile(folder / "FlagsZero.xml", "FlagList", kFlags, flag(0));
    auto item = [](int id) {
        return [id](int i) {
            return "<data id=\"" + std::to_string(id < 0 ? i : id) + "\" name=\"item " + std::to_string(i) +
                   "\" name2=\"item " + std::to_string(i) + "\" price=\"10\" stock=\"1\"/>";
        };
    };
    writeListFile(folder / "ItemsDistinct.xml", "Items", kItems, item(-1));
    writeListFile(folder / "ItemsZero.xml", "Items", kItems, item(0));
    writeListFile(folder / "Markers.xml", "Markers", kMarkers, [](int i) {
        return "<data id=\"" + std::to_string(i + 1) + "\" name=\"marker " + std::to_string(i) +
               "\" name2=\"marker\" backgroundColor=\"#ffe0a0\"/>";
    });

    const double flagRatio = zeroIdRatio<FlagDatabase>("FlagList.xml", "FlagsZero.xml", "FlagsDistinct.xml");
    const double itemRatio = zeroIdRatio<MyrItemList>("Items.xml", "ItemsZero.xml", "ItemsDistinct.xml");

    MarkerDatabase& markers = MarkerDatabase::getInstance();
    // As the editor loads it.
    const double markerMs = bestOfThreeMs([] { loadMarkerList("Markers.xml"); });
    markers.clear();
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().uordblks;
    loadMarkerList("Markers.xml");
    const size_t heapAfter = mallinfo2().uordblks;
    const double keptKb = heapAfter > heapBefore ? double(heapAfter - heapBefore) / 1024.0 : 0.0;
    fs::remove_all(folder);

    reportFigure("16,000 flags of id 0 / distinct ids, load", flagRatio, 2.0, "x");
    reportFigure("16,000 items of id 0 / distinct ids, load", itemRatio, 2.0, "x");
    reportFigure("Markers.xml of 11,538 markers, load", markerMs, 50.0, "ms");
    reportFigure("Markers.xml of 11,538 markers, markers kept", double(markers.size()), 30.0, "");
    reportFigure("Markers.xml of 11,538 markers, heap kept", keptKb, 64.0, "KB");
    return figureStatus();
}
