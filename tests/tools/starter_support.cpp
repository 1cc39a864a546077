/*
 * Prepares copies of the starter project for tests, turns short key scripts into arguments for the
 * dkit program, and checks what comes back. A play runs in a fixed order: copy the starter, add
 * the program's resources, let the caller edit the copy, expand the legs into timed keys, then
 * run. Pictures land in the scratch folder, where a later call compares them with the goldens. The
 * helpers keep no state between calls; only the fixture holds its two paths.
 */
#include "starter_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "run_dkit.h"
#include <vector>

namespace starter_support {

namespace fs = std::filesystem;

fs::path resourcesFolder() {
    // Without KIT_SOURCE_DIR the path is relative, so the tests must then run from the source
    // tree's root.
    const char* source = std::getenv("KIT_SOURCE_DIR");
    return fs::path(source ? source : ".") / "resources";
}

void replaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
    std::string bytes = readBytes(file);
    const size_t at = bytes.find(from);
    // A failed assertion leaves only this function: the file stays as it was and the caller runs
    // on.
    ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
    bytes.replace(at, from.size(), to);
    writeBytes(file, bytes);
}

fs::path copyFolder(const fs::path& from, const fs::path& scratch, const std::string& name) {
    const fs::path to = scratch / name;
    // No overwrite option is given, so copying onto files that already exist throws; each copy
    // needs a fresh name or scratch folder.
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
}

void StarterCopyTest::SetUp() {
    folder = makeScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    project = copyFolder(resourcesFolder() / "starter", folder, "P");
}

void StarterCopyTest::TearDown() { fs::remove_all(folder); }

std::map<std::string, fs::path> filesBelow(const fs::path& root) {
    std::map<std::string, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = entry.path();
    return files;
}

// The name must be relative to resources/, with forward slashes, for the two prefixes to match.
bool isGenerated(const std::string& relative) {
    const std::string ext = fs::path(relative).extension().string();
    for (const char* binary : {".png", ".bmp", ".wav", ".ogg", ".mid", ".map"})
        if (ext == binary) return true;
    // The companions of the generated maps.
    return ext == ".xml" && (relative.rfind("starter/Project/", 0) == 0 || relative.rfind("starter/Project2D/", 0) == 0);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Steps over the newline, so "a\n\nb\n" gives "a", "" and "b", with no empty line after
        // the last one.
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> missingTextLines(const std::string& transcript) {
    std::vector<std::string> missing;
    for (const std::string& line : linesOf(transcript)) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos && line.compare(blank + 1, 12, "text-missing") == 0) missing.push_back(line);
    }
    return missing;
}

void addKeysAndShots(std::vector<std::string>& args, const std::vector<std::string>& keys, std::span<const Shot> shots,
                     const fs::path& folder) {
    for (const std::string& key : keys) {
        args.push_back("--key");
        args.push_back(key);
    }
    for (const Shot& shot : shots) {
        args.push_back("--shot");
        args.push_back(std::string(shot.frame) + ":" + (folder / shot.name).string());
    }
}

void expectShotsMatchGoldens(std::span<const Shot> shots, const fs::path& folder) {
    const fs::path golden = fixturePath("starter") / "golden";
    std::vector<std::vector<std::string>> compares;
    for (const Shot& shot : shots)
        compares.push_back({"picture", "compare", "--tolerance", "8", (folder / shot.name).string(), (golden / shot.name).string()});
    if (compares.empty()) return;
    // The results are read by index, so the comparisons must stay in the order of the shots.
    const std::vector<DkitResult> same = runDkitSeries(compares);
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(same[i].status, 0) << shots[i].name << ": " << same[i].out << same[i].err;
}

// Three Returns 20 apart, a wait of 10 and one X give 20, 40, 60 and then 90: the gap after the
// last press counts before the wait starts.
std::vector<std::string> keyFrames(std::span<const Leg> legs) {
    std::vector<std::string> keys;
    int frame = 20;
    for (const Leg& leg : legs) {
        if (!leg.key) {
            frame += leg.count;
            continue;
        }
        for (int i = 0; i < leg.count; ++i, frame += leg.gap) keys.push_back(std::to_string(frame) + ":" + leg.key);
    }
    return keys;
}

// Must advance as keyFrames does, or plays timed by it end too early or late.
int framesOf(std::span<const Leg> legs) {
    int frame = 20;
    for (const Leg& leg : legs) frame += leg.key ? leg.count * leg.gap : leg.count;
    return frame;
}

DkitResult playFromTheTavern(const fs::path& scratch, const fs::path& starter, const TavernPlay& play) {
    // These legs take 210 frames from frame 20, so the first leg of `after` starts at frame 230.
    static const Leg kTheTavernsSix[] = {{"Return", 3, 20}, {"Return", 6, 20}, {nullptr, 10}, {"X", 1, 20}};
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    // Runs after the resources are in place, so that it can edit those files too.
    if (play.change) play.change(project);
    std::vector<Leg> legs(std::begin(kTheTavernsSix), std::end(kTheTavernsSix));
    legs.insert(legs.end(), play.after.begin(), play.after.end());
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", play.seed, "--frames",
                                     std::to_string(play.frames), "--ini", (scratch / "game.ini").string()};
    addKeysAndShots(args, keyFrames(legs), play.shots, scratch);
    args.insert(args.end(), play.options.begin(), play.options.end());
    return runDkit(args);
}

}  // namespace starter_support
