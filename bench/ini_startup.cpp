// The game's start-up settings on a large Game.ini: a file of about 639 KB (the game's own keys
// missing, thousands of other keys), read and written key by key through the single profile
// calls in the order the start-up makes them (one read before, then the settings read and
// written back normalised inside one write batch). Printed: the processor time of that start-up
// (the median of eleven, each on its own copy of the file, last changed seconds before, as a
// player's file is) against the same reads and writes made by hand on one IniDocument loaded
// once and saved once (the median of eleven, the two timed in turn; target 2), and the
// start-up's peak memory above what was resident before (target 4 times the file), and 30 reads
// right after a save of the calls' own against the by-hand reference (target 1: the saved file is
// not read again). Exits 1 when one misses.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "figure_report.h"
#include "median_time.h"
#include "peak_memory.h"
#include "platform/ini_file.h"
#include "platform/ini_write_batch.h"
#include "thread_cpu_time.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kIniBytes = benchSize<size_t>(639u * 1024u, 8u * 1024u);
constexpr int kStartups = benchSize(11, 1);

// Sections of twenty keys with values of 12 to 40 characters, CR LF, up to the size.
std::string largeIniBytes() {
    std::string text;
    text.reserve(kIniBytes + 256);
    for (int section = 0; text.size() < kIniBytes; ++section) {
        text += "[Extra" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "Entry" + std::to_string(key) + "=" + std::string(size_t(12 + (section + key) % 29), char('a' + key)) +
                    "\r\n";
    }
    return text;
}

struct StartupKey {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;  // written back after the read; nullptr: read only
};

// The keys the game's start-up reads, in its order, and the values it writes back normalised.
constexpr StartupKey kStartupKeys[] = {
    {u"Window", u"AlwaysOnTop", nullptr},
    {u"Window", u"ResolutionRatio", u"1.6"},
    {u"Window", u"MaintainAspectRatio", nullptr},
    {u"Window", u"AlphaValue", nullptr},
    {u"Window", u"PartyStyle", nullptr},
    {u"Window", u"BattleStyle", nullptr},
    {u"Window", u"BackgroundColor", nullptr},
    {u"Window", u"TextColor", nullptr},
    {u"Font", u"Name", nullptr},
    {u"Game", u"FPS", nullptr},
    {u"Game", u"ScriptWaitlessLimit", nullptr},
    {u"Game", u"BlinkingCursorEnabled", nullptr},
    {u"Window", u"fullscreenResolution", nullptr},
    {u"GameSettings", u"Resolution", nullptr},
    {u"GameSettings", u"TextSpeed", nullptr},
    {u"Window", u"AlwaysOnTop", u"0"},
    {u"Window", u"MaintainAspectRatio", u"1"},
    {u"Window", u"AlphaValue", u"255"},
    {u"Window", u"BackgroundColor", u"#000000"},
    {u"Window", u"TextColor", u"#FFFFFF"},
    {u"Font", u"Name", u"Sans"},
    {u"Game", u"FPS", u"60"},
    {u"Game", u"BlinkingCursorEnabled", u"0"},
    {u"Window", u"PartyStyle", u"0"},
    {u"Window", u"BattleStyle", u"0"},
    {u"Window", u"fullscreenResolution", u"0"},
    {u"Logger", u"OutputType", u"0"},
    {u"GameSettings", u"TextSpeed", u"5"},
    {u"GameSettings", u"Resolution", u"640x480"},
    {u"Gamepad", u"B", nullptr},
    {u"Gamepad", u"A", nullptr},
    {u"Gamepad", u"Y", nullptr},
    {u"Gamepad", u"X", nullptr},
    {u"Gamepad", u"L1", nullptr},
    {u"Gamepad", u"R1", nullptr},
    {u"Gamepad", u"Select", nullptr},
    {u"Gamepad", u"Start", nullptr},
    {u"Gamepad", u"Menu", nullptr},
    {u"Keyboard", u"B", nullptr},
    {u"Keyboard", u"A", nullptr},
    {u"Keyboard", u"Y", nullptr},
    {u"Keyboard", u"X", nullptr},
    {u"Keyboard", u"L1", nullptr},
    {u"Keyboard", u"R1", nullptr},
    {u"Keyboard", u"Select", nullptr},
    {u"Keyboard", u"Start", nullptr},
    {u"Keyboard", u"Menu", nullptr},
    {u"Shortcuts", u"Reset", nullptr},
    {u"Shortcuts", u"SwitchLanguage", nullptr},
    {u"Audio", u"bgmVolume", nullptr},
    {u"Audio", u"bgsVolume", nullptr},
    {u"Audio", u"seVolume", nullptr},
};

// The same reads and writes on one document: one load, one save.
void byHandOn(const fs::path& ini) {
    platform::IniDocument doc;
    if (doc.load(ini)) throw std::runtime_error("the generated file does not load");
    doc.getInt(u"Language", u"index", 0);
    for (const StartupKey& entry : kStartupKeys) {
        if (entry.value) doc.setString(entry.section, entry.key, entry.value);
        else doc.getString(entry.section, entry.key, u"");
    }
    if (doc.save(ini)) throw std::runtime_error("the file was not saved");
}

void startUpOn(const fs::path& ini) {
    platform::getProfileInt(u"Language", u"index", 0, ini);
    platform::IniWriteBatch batch;
    for (const StartupKey& entry : kStartupKeys) {
        if (entry.value) platform::writeProfileString(entry.section, entry.key, entry.value, ini);
        else platform::getProfileString(entry.section, entry.key, u"", ini);
    }
}

}  // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("bench-ini-startup-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string bytes = largeIniBytes();
    std::vector<fs::path> copies;
    for (int i = 0; i < 2 * kStartups; ++i) {
        copies.push_back(folder / ("Game" + std::to_string(i) + ".ini"));
        std::ofstream(copies.back(), std::ios::binary) << bytes;
    }
    // A parsed copy is trusted once its file has settled, as a player's Game.ini has.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    // The by-hand reference on copies of its own, the start-ups on the others, in turn, each the
    // median of its runs: timed as two blocks one after the other (the least of the reference's,
    // the median of the start-ups) the ratio read 0.98x to 2.12x from one sweep to the next.
    std::vector<double> times, byHandTimes;
    size_t peakGrowth = 0;
    for (int i = 0; i < kStartups; ++i) {
        byHandTimes.push_back(threadCpuMillisecondsOf([&] { byHandOn(copies[size_t(kStartups + i)]); }));
        resetPeak();
        const size_t resident = peakResidentBytes();
        times.push_back(threadCpuMillisecondsOf([&] { startUpOn(copies[size_t(i)]); }));
        const size_t peak = peakResidentBytes();
        peakGrowth = std::max(peakGrowth, peak > resident ? peak - resident : 0);
    }
    const double byHandMs = medianOf(std::move(byHandTimes));
    const double startupMs = medianOf(std::move(times));
    if (platform::getProfileString(u"Window", u"AlphaValue", u"", copies[0]) != u"255") {
        std::fprintf(stderr, "the start-up's settings were not written\n");
        return 1;
    }
    // The reads right after a save of the calls' own (a key written outside a batch, as the
    // window placement and the language are at the close): served by the kept copy. Before, each
    // read within two seconds of a save read and parsed the whole file again.
    platform::writeProfileString(u"Window", u"MainLeft", u"10", copies[0]);
    const uint64_t readsBefore = platform::profileFileReads();
    const double afterSaveStart = threadCpuMilliseconds();
    for (int i = 0; i < 30; ++i)
        platform::getProfileString(u"Extra" + std::u16string(1, char16_t(u'0' + i % 10)), u"Entry1", u"", copies[0]);
    const double afterSaveMs = threadCpuMilliseconds() - afterSaveStart;
    const uint64_t readsAfterSave = platform::profileFileReads() - readsBefore;
    fs::remove_all(folder);

    std::printf("Game.ini of %zu bytes: by hand %.2f ms, start-up settings %.2f ms (processor time)\n", bytes.size(),
                byHandMs, startupMs);
    reportFigure("start-up settings / by hand on one document", startupMs / byHandMs, 2.0, "x");
    reportFigure("start-up settings peak memory / file size", double(peakGrowth) / double(bytes.size()), 4.0, "x");
    std::printf("30 reads right after a save: %.2f ms, the file read %llu times\n", afterSaveMs,
                static_cast<unsigned long long>(readsAfterSave));
    reportFigure("30 reads after a save / by hand", afterSaveMs / byHandMs, 1.0, "x");
    return figureStatus();
}
