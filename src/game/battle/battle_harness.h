#pragma once
// The headless battle driver shared by `dkit game battle`, the tests and the benchmark: it opens
// a battle on the window root, runs frames on a fake 16 ms clock with scripted keys, and
// records the transcript (play events, message pages, menus, keys) until the window closes or
// the frame limit. The project, the party and the seed are the caller's.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Graphics;

namespace game {

class BattleWindow;

struct BattleHarnessOptions {
    int32_t enemyId = 0;
    bool escapeAllowed = true;
    int style = 0;
    float scale = 2.0f;
    double aspect = 4.0 / 3.0;
    // 0: the real font measurer; N: N pixels per character.
    int fixedMeasure = 0;
    // Tokens, one per input wait: a key name, or "=TEXT" (walk to the menu item and choose it).
    std::vector<std::string> tokens;
    // The key of every later input wait; empty presses nothing.
    std::string thenKey = "Return";
    int maxFrames = 20000;
    // Screenshots: frame -> files.
    std::multimap<int, std::string> shots;
    // The party's cell (default: the active party's), the previous cell (default none) and the
    // maze level.
    std::optional<std::pair<int, int>> at;
    std::optional<std::pair<int, int>> from;
    int level = 1;
    // Called after each frame's paint with the frame number, the battle and the screen (the
    // benchmark times paints at a chosen moment with it).
    std::function<void(int frame, BattleWindow& battle, Graphics& screen)> afterFrame;
    // False: frames are stepped without painting (the headless turns of the benchmark).
    bool paint = true;
};

struct BattleHarnessRun {
    // "FRAME EVENT ..." lines, then "unused TOKEN" lines.
    std::vector<std::string> transcript;
    std::u16string result;
    bool closed = false;
    // Screenshots that could not be written.
    std::vector<std::string> failedShots;
    int x = 0;
    int y = 0;
};

// The virtual key of a harness key name (Return, Escape, Space, Up, Down, Left, Right, A-Z,
// 0-9, F1-F12), with the Ctrl+ prefix as kHarnessCtrl; nothing for an unknown name.
constexpr int kHarnessCtrl = 0x10000;
std::optional<int> harnessKeyCode(std::string_view name);

// Runs a battle to its end. Installs for the run (and restores afterwards) the window settings,
// the measurer, a fake clock, a recording audio, the key table (B = X, A = Z), the field
// services, the battle style and the play-event sink. Sounds and music reach the transcript
// as the battle reports them; the audio itself is silent.
BattleHarnessRun runBattleHarness(const BattleHarnessOptions& options);

}  // namespace game
