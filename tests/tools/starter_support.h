#pragma once
// What the tests of the kit's resources share: where resources/ is, a copy of it (tests never
// write into resources/), and the files of a folder by relative name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace starter_support {

// The checked-in resources/ of the source tree.
std::filesystem::path resourcesFolder();
// Copies `from` into a new folder below `scratch` named `name` and answers it.
std::filesystem::path copyFolder(const std::filesystem::path& from, const std::filesystem::path& scratch, const std::string& name);
// A test on a copy of the starter of its own: `project` ("P") in `folder`, a scratch folder named
// after the test suite that the test's end removes.
class StarterCopyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;
    std::filesystem::path project;
};
// Every regular file below `root` by its relative name ("starter/Audio/SE/door.wav").
std::map<std::string, std::filesystem::path> filesBelow(const std::filesystem::path& root);
// Whether a relative name is one of the files the generator writes.
bool isGenerated(const std::string& relative);
// Replaces the first occurrence of `from` in a file; a file without it fails the test.
void replaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to);
// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
// The transcript's `text-missing` lines, whatever key they name (an empty one too).
std::vector<std::string> missingTextLines(const std::string& transcript);

// A picture `dkit game play` takes: at frame `frame` into a file `name` of the scratch folder.
struct Shot {
    const char* frame;
    const char* name;
};

// Appends "--key" for each "FRAME:KEY" and "--shot FRAME:FOLDER/NAME" for each shot.
void addKeysAndShots(std::vector<std::string>& args, const std::vector<std::string>& keys, std::span<const Shot> shots = {},
                     const std::filesystem::path& folder = {});

// Each shot in `folder` looks as the starter's golden of its name.
void expectShotsMatchGoldens(std::span<const Shot> shots, const std::filesystem::path& folder);

// One leg of a key script: `count` presses of `key`, `gap` frames apart; a leg without a key
// waits `count` frames.
struct Leg {
    const char* key;
    int count;
    int gap = 0;
};

// The frames of a key script that starts at frame 20, as "FRAME:KEY".
std::vector<std::string> keyFrames(std::span<const Leg> legs);
// The frame after a key script's last leg (its last press plus that leg's gap).
int framesOf(std::span<const Leg> legs);

// Plays a copy of the starter with the program's resources: the tavern's party of six first
// (the town's menu comes back with its cursor on the tavern), then `after`; `change` edits the
// copy's files first.
struct TavernPlay {
    std::span<const Leg> after;
    int frames;
    std::function<void(const std::filesystem::path&)> change = {};
    const char* seed = "1";
    std::span<const Shot> shots = {};
    std::vector<std::string> options = {};  // more options of `game play`
};
DkitResult playFromTheTavern(const std::filesystem::path& scratch, const std::filesystem::path& starter,
                             const TavernPlay& play);

}  // namespace starter_support
