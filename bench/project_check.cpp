// `dkit project check` over projects that grow: the starter with 16,000, 64,000 and 256,000
// items, and one enemy for every 256 items dropping one of them, so that the references to check
// grow with the lists they name. Each check runs in a child of its own, as the program runs, and
// is timed in processor time. A check linear in the project's size takes the same time per item
// at every size. Target: the time per item of the largest project at most 1.3 times that of the
// smallest (the fixed costs of the start-up make the smallest's time per item the larger one).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "figure_report.h"
#include "smoke_mode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmallest = benchSize(16000, 40);
constexpr int kGrowth = 4;     // each project has four times the items of the one before
constexpr int kSizes = benchSize(3, 1);  // the smoke run checks one project
constexpr int kItemsPerEnemy = benchSize(256, 8);

// Replaces the closing tag of a list file with `records` and the tag.
void appendRecords(const fs::path& file, const char* closing, const std::string& records) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.rfind(closing);
    if (at == std::string::npos) throw std::runtime_error("no " + std::string(closing) + " in " + file.string());
    text.insert(at, records);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The starter with `items` items in all.
fs::path makeProject(const fs::path& folder, int items) {
    fs::create_directories(folder);
    fs::copy(fs::path(KIT_RESOURCES_DIR) / "starter", folder, fs::copy_options::recursive);
    const int firstItem = 21, firstEnemy = 13;  // the starter's own records come first
    std::string records;
    for (int id = firstItem; id < items; ++id)
        records += "\t<data id=\"" + std::to_string(id) + "\" name=\"Item " + std::to_string(id) +
                   "\" type=\"6\" price=\"5\" stock=\"1\" skillOnUse=\"7\"/>\n";
    appendRecords(folder / "Data/Items.xml", "</Items>", records);
    records.clear();
    for (int k = 0; k < items / kItemsPerEnemy; ++k) {
        const int dropped = (k * 7919) % items;
        records += "\t<data id=\"" + std::to_string(firstEnemy + k) + "\" name=\"Enemy " + std::to_string(k) +
                   "\" itemTableID=\"0\" dropItemID=\"" + std::to_string(dropped == 255 ? 254 : dropped) +
                   "\" followingEnemyID=\"255\" imageID=\"0\"/>\n";
    }
    appendRecords(folder / "Data/Enemies.xml", "</Enemies>", records);
    return folder;
}

// The processor time of `dkit project check --project FOLDER` in a child, its output discarded;
// -1 when the child did not end by itself.
double checkSeconds(const fs::path& folder) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        std::string words[] = {"dkit", "project", "check", "--project", folder.string()};
        char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(), nullptr};
        dkit::run(5, argv);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("bench_project_check_" + std::to_string(::getpid()));
    std::vector<double> perItemUs;
    int items = kSmallest;
    for (int size = 0; size < kSizes; ++size, items *= kGrowth) {
        const fs::path folder = makeProject(work / std::to_string(items), items);
        const double seconds = checkSeconds(folder);
        fs::remove_all(folder);
        if (seconds < 0) {
            failStep("project check of a generated project");
            break;
        }
        perItemUs.push_back(seconds * 1e6 / items);
        std::printf("project check of %7d items: %8.1f ms, %.3f us an item\n", items, seconds * 1e3, perItemUs.back());
    }
    fs::remove_all(work);
    if (perItemUs.size() == kSizes)
        reportRatio("check time per item, largest / smallest project", perItemUs.back(), perItemUs.front(), 1.3);
    return figureStatus();
}
