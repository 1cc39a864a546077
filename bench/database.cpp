// The database lists on generated 10 MB UTF-16LE files: "Classes.xml" (about 5,500 classes with
// names in both languages and full experience and skill lists) and "Items.xml" (about 5,000
// items with both descriptions and four traits each). Each file must first come back byte for
// byte from a load and a save. Then: load and save against pugixml (a reference only, never
// linked into the programs) on the same file, timed in turn, peak memory growth during a load,
// and the game's data start-up over every start-up list with 1,000 records, from loose files and
// from an archive holding the same data. The editor's NPC file (1,000 NPCs of twenty messages each, about
// 10 MB) and a message table of 1,000 entries with 2 KB texts are loaded and saved the same way.
//
// Peak memory is measured in a fresh process (this program run again with --peak), so that
// heap pages left over from generating the files do not hide the growth.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/tile_setting_list.h"
#include "database/type_databases.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "generated_list_files.h"
#include "in_turn.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "stderr_notifier.h"
#include "startup_project.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define KIT_HAVE_PUGIXML 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kClasses = benchSize(5500, 5);
constexpr int kItems = benchSize(5000, 5);
constexpr int kStartupRecords = benchSize(1000, 3);
constexpr int kNpcs = benchSize(1000, 3);
// The game's data start-up over 23 lists of 1,000 records, from loose files or the archive (whose
// database document is held whole while it is read).
constexpr double kStartupPeakMb = 64;
constexpr int kMessages = benchSize(1000, 3);

fs::path workFolder;
fs::path listFolder() { return workFolder / "lists"; }
fs::path looseFolder() { return workFolder / "loose"; }
fs::path archiveFolder() { return workFolder / "archive"; }

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// ---- our lists against pugixml (a reference only): the same files, every attribute read and
// every number converted; each load and each save timed in turn with pugixml's (bench/in_turn.h)

constexpr int kWarmRounds = 3;
constexpr int kRounds = 21;

#ifdef KIT_HAVE_PUGIXML
// Reads every attribute of the element and its descendants: texts are touched, numbers and
// number lists (split at ",") converted. Answers a checksum so nothing is optimised away.
long walk(const pugi::xml_node& node) {
    long sum = 0;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const char* value = attribute.value();
        if ((*value >= '0' && *value <= '9') || *value == '-') {
            const char* p = value;
            while (*p) {
                char* end = nullptr;
                sum += std::strtol(p, &end, 10);
                p = *end == ',' ? end + 1 : end;
                if (p == end && *end) break;
            }
        } else {
            sum += long(std::strlen(value));
        }
    }
    for (const pugi::xml_node& child : node.children()) sum += walk(child);
    return sum;
}
#endif

struct ListTimes {
    InTurnTimes load;
    InTurnTimes save;
};

// Our load of the list against pugixml's load and walk of the same file, then our save of the
// loaded list against pugixml's save of its document (without pugixml, ours alone: its ratios
// are not measured).
template <class List>
ListTimes timeList(const char* file) {
    GameDataIO::getInstance().setDataFolder(listFolder());
    const std::string path = (listFolder() / file).string();
    const std::string pugixmlCopy = (workFolder / "pugixml.xml").string();
    const auto loadOurs = [file] {
        List list;
        if (!list.load(file, 0)) failStep("our load");
        benchmark::DoNotOptimize(list.get(0));
    };
    List loaded;
    loaded.load(file, 0);
    const auto saveOurs = [&loaded] {
        if (!loaded.save()) failStep("our save");
    };
#ifdef KIT_HAVE_PUGIXML
    const auto loadPugixml = [&path] {
        pugi::xml_document document;
        if (!document.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf16_le))
            failStep("pugixml load");
        benchmark::DoNotOptimize(walk(document.document_element()));
    };
    pugi::xml_document document;
    document.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf16_le);
    const auto savePugixml = [&document, &pugixmlCopy] {
        if (!document.save_file(pugixmlCopy.c_str(), "\t", pugi::format_default, pugi::encoding_utf16_le))
            failStep("pugixml save");
    };
#else
    const auto loadPugixml = [] {};
    const auto savePugixml = [] {};
#endif
    ListTimes times{timeInTurn(kWarmRounds, kRounds, loadOurs, loadPugixml),
                    timeInTurn(kWarmRounds, kRounds, saveOurs, savePugixml)};
#ifndef KIT_HAVE_PUGIXML
    times.load.reference = times.save.reference = 0;
#endif
    return times;
}

// ---- the data start-up

// Runs the start-up over the folder; answers the outcomes.
std::vector<GameDatabaseOutcome> startUp(const fs::path& folder) {
    GameDataIO::getInstance().setDataFolder(folder);
    openGameArchive(folder);
    auto outcomes = loadGameDatabases({});
    for (const auto& outcome : outcomes)
        if (outcome.failed) std::fprintf(stderr, "start-up: a list failed to load\n");
    return outcomes;
}

// "n lists, m records, k from the archive".
void printStartup(const char* road, const std::vector<GameDatabaseOutcome>& outcomes) {
    int records = 0, archived = 0;
    for (const auto& outcome : outcomes) {
        records += outcome.records;
        archived += outcome.source == GameDatabaseOutcome::Source::Archive;
    }
    std::printf("start-up from %s: %zu lists, %d records, %d lists from the archive\n", road, outcomes.size(),
                records, archived);
}

void BM_StartupLooseFiles(benchmark::State& state) {
    for (auto _ : state) startUp(looseFolder());
}
void BM_StartupArchive(benchmark::State& state) {
    for (auto _ : state) startUp(archiveFolder());
}
BENCHMARK(BM_StartupLooseFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupArchive)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Every start-up list but the system settings with kStartupRecords records as loose files, and
// an archive whose "DATABASE" document holds the same lists.
void generateStartupData() {
    fs::create_directories(archiveFolder());
    startup_project::writeStartupProject(looseFolder(), kStartupRecords);

    // The archive: the lists as the loose start-up read them, one block each.
    printStartup("loose files", startUp(looseFolder()));
    std::u16string document = u"<Database>\r\n";
    for (const auto& db : gameDatabases()) document += db.listText() + u"\r\n";
    document += u"</Database>\r\n";
    GameResourceFile archive;
    archive.addTextEntry(u"DATABASE", document);
    archive.save(archiveFolder() / "GameData.gamedata");
    printStartup("the archive", startUp(archiveFolder()));
}

// ---- peak memory

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::stol(line.substr(n));
    return -1;
}

// In the fresh process: the growth of the peak resident size over the size before the work.
int measurePeak(const std::string& what, const fs::path& folder) {
    workFolder = folder;
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from the current size
    const long before = statusKb("VmRSS:");
    if (what == "classes") {
        GameDataIO::getInstance().setDataFolder(listFolder());
        MyrCharClassList list;
        list.load("Classes.xml", 0);
    } else if (what == "items") {
        GameDataIO::getInstance().setDataFolder(listFolder());
        MyrItemList list;
        list.load("Items.xml", 0);
    } else if (what == "archive") {
        startUp(archiveFolder());
    } else if (what == "loose") {
        startUp(looseFolder());
    }
    std::printf("%ld\n", statusKb("VmHWM:") - before);
    return 0;
}

// Runs this program again with --peak and answers the growth in kB (-1 on failure).
long peakGrowthKb(const char* what) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    const std::string command = std::string("'") + self + "' --peak " + what + " '" + workFolder.string() + "'";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    long kb = -1;
    if (std::fscanf(child, "%ld", &kb) != 1) kb = -1;
    ::pclose(child);
    return kb;
}

// ---- set-up and report

// Generates a list file, then checks that a load and a save give its bytes back.
template <class List>
bool generateAndCheck(const char* file, const std::string& bytes) {
    writeBytes(listFolder() / file, bytes);
    GameDataIO::getInstance().setDataFolder(listFolder());
    List list;
    if (!list.load(file, 0) || !list.save()) return false;
    return readBytes(listFolder() / file) == bytes;
}



}  // namespace

int main(int argc, char** argv) {
    platform::setNotifier(std::make_shared<StderrNotifier>());
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return measurePeak(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);

    workFolder = fs::temp_directory_path() / ("bench_database_" + std::to_string(::getpid()));
    fs::create_directories(listFolder());
    const std::string classes = generated_lists::classesFile(kClasses);
    const std::string items = generated_lists::itemsFile(kItems);
    const double classesMb = double(classes.size()) / (1024.0 * 1024.0);
    const double itemsMb = double(items.size()) / (1024.0 * 1024.0);
    std::printf("Classes.xml: %d classes, %.1f MB UTF-16LE; Items.xml: %d items, %.1f MB\n", kClasses, classesMb,
                kItems, itemsMb);
    // The round trip must be exact before anything is timed.
    const std::string npcs = generated_lists::npcsFile(kNpcs);
    const std::string messages = generated_lists::messageTableFile(kMessages);
    std::printf("NPCs.xml: %d NPCs, %.1f MB; MessageTable.xml: %d entries, %.1f MB\n", kNpcs,
                double(npcs.size()) / (1024.0 * 1024.0), kMessages, double(messages.size()) / (1024.0 * 1024.0));
    const bool classesSame = generateAndCheck<MyrCharClassList>("Classes.xml", classes);
    const bool itemsSame = generateAndCheck<MyrItemList>("Items.xml", items);
    const bool npcsSame = generateAndCheck<NPCList>("NPCs.xml", npcs);
    const bool messagesSame = generateAndCheck<MessageTable>("MessageTable.xml", messages);
    if (!classesSame || !itemsSame || !npcsSame || !messagesSame) {
        std::printf("FAILED: load then save does not reproduce%s%s%s%s byte for byte\n",
                    classesSame ? "" : " Classes.xml", itemsSame ? "" : " Items.xml", npcsSame ? "" : " NPCs.xml",
                    messagesSame ? "" : " MessageTable.xml");
        fs::remove_all(workFolder);
        return 1;
    }
    std::printf("load then save reproduces every file byte for byte\n");
    generateStartupData();

    const long classesPeak = peakGrowthKb("classes");
    const long itemsPeak = peakGrowthKb("items");
    const long loosePeak = peakGrowthKb("loose");
    const long archivePeak = peakGrowthKb("archive");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The lists after the start-up's benchmarks, each load and save in turn with pugixml's, in
    // CPU time: on a shared machine the real time also counts waiting for the core.
    const auto list = [](const std::string& what, const InTurnTimes& times, double ratioTarget, double msTarget) {
        reportTime((what + " (CPU)").c_str(), times.ours, msTarget, "ms");
        reportTime((what + " / pugixml, in turn (CPU)").c_str(), times.ratio(), ratioTarget, "x");
    };
    const auto lists = [&list](const char* name, const ListTimes& times, double loadTarget, double saveTarget) {
        list(std::string(name) + " load", times.load, loadTarget, 300);
        list(std::string(name) + " save", times.save, saveTarget, 200);
    };
    lists("Classes", timeList<MyrCharClassList>("Classes.xml"), 1.0, 1.0);
    lists("Items", timeList<MyrItemList>("Items.xml"), 1.2, 1.2);
    lists("NPCs", timeList<NPCList>("NPCs.xml"), 4, 5);
    lists("Message table", timeList<MessageTable>("MessageTable.xml"), 4, 5);
    // A growth of -1 (the measuring child failed) misses as not measured.
    const auto memory = [](const char* what, long kb, double fileMb) {
        reportTime(what, kb >= 0 ? double(kb) / 1024.0 / fileMb : 0.0, 3.0, "x");
    };
    memory("Classes load peak memory growth / the file", classesPeak, classesMb);
    memory("Items load peak memory growth / the file", itemsPeak, itemsMb);
    reporter.reportCpuTimeOf("Start-up from loose files (CPU)", "BM_StartupLooseFiles", 50);
    reporter.reportCpuTimeOf("Start-up from the archive (CPU)", "BM_StartupArchive", 50);
    reportFigure("Start-up peak memory growth, loose files", double(loosePeak) / 1024.0, kStartupPeakMb, "MB");
    reportFigure("Start-up peak memory growth, the archive", double(archivePeak) / 1024.0, kStartupPeakMb, "MB");
    fs::remove_all(workFolder);
    return figureStatus();
}
