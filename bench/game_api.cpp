// The game script API on its hot paths: the registration, the whole start-up on a generated
// project, flag lookups by name and by id over 2,000 flags, an item search over a full party,
// and a thousand menus answered in a frame loop. Scripts run to their end on the calling thread;
// each call's time is the loop's time divided by its calls. Prints figure, target and ratio;
// exits 1 when a figure misses.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "figure_report.h"
#include "foundation/text_conversion.h"
#include "game/script/dungeon_game_system.h"
#include "game/windows/game_window_container.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/script_threads.h"
#include "median_time.h"
#include "peak_memory.h"
#include "rules/install_rules.h"
#include "script/class_registry.h"
#include "script/interpreter.h"
#include "script/key_state_table.h"
#include "script/script_library.h"
#include "startup_project.h"

namespace {

std::string n(int value) { return std::to_string(value); }

void registerAll() {
    clearScriptRegistries();
    registerBuiltinClasses();
    rules::installRules();
    game::DungeonGameSystem::registerScriptInterface();
}

constexpr int kFlags = benchSize(2000, 20);
constexpr int kMenus = benchSize(1000, 10);

// The microseconds of one call: a script of `calls` calls of `call`, less the same loop empty.
double perCall(const std::u16string& call, int calls) {
    calls = benchSize(calls, 20);
    auto timed = [&](const std::u16string& body) {
        const std::u16string text =
            u"for (var i = 0; i < " + std::u16string(toWide(n(calls))) + u"; i++) { " + body + u" }";
        return medianMicroseconds(5, [&] {
            Interpreter vm;
            vm.setIncludeGlobalScript(false);
            vm.compileScript(text);
            vm.runToEnd();
        });
    };
    return (timed(call) - timed(u"")) / calls;
}

void registration() {
    const double us = medianMicroseconds(20, registerAll);
    reportFigure("registration alone", us / 1000.0, 5.0, "ms");
}

void startUp() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_game_api";
    std::filesystem::remove_all(folder);
    startup_project::writeStartupProject(folder, benchSize(1000, 3));
    GameSystem::Options options;
    options.dataFolder = folder;
    options.iniPath = folder / "bench.ini";
    const double us = medianMicroseconds(1, [&] { game::DungeonGameSystem::initialize(options); });
    reportFigure("DungeonGameSystem::initialize, 1,000 records", us / 1000.0, 500.0, "ms");
    std::filesystem::remove_all(folder);
}

void flags() {
    std::string text = "<FlagList>";
    for (int i = 0; i < kFlags; ++i) text += "<data id=\"" + n(i) + "\" name=\"flag" + n(i) + "\" value=\"" + n(i) + "\"/>";
    fillListFromXml<FlagDatabase>(text + "</FlagList>");
    const double byName = perCall(u"getFlag(\"flag" + toWide(n(kFlags - 1)) + u"\");", 2000);
    reportFigure("getFlag by the name of the last of 2,000 flags", byName, 20.0, "us");
    // By id the lookup costs no more than by name, the number's parse aside.
    reportRatio("getFlag by the id / by the name, last of 2,000 flags",
                perCall(u"getFlag(\"" + toWide(n(kFlags - 1)) + u"\");", 2000), byName, 1.2);
}

void items() {
    std::string list = "<Items><data id=\"0\"/>";
    for (int i = 1; i < 100; ++i) list += "<data id=\"" + n(i) + "\" name=\"item" + n(i) + "\"/>";
    fillListFromXml<MyrItemList>(list + "</Items>");
    std::string characters = "<CharacterList>";
    for (int c = 0; c < 6; ++c) characters += "<Character id=\"" + n(c) + "\" name=\"C" + n(c) + "\" HP=\"20\" maxHP=\"20\"/>";
    fillListFromXml<MyrCharacterList>(characters + "</CharacterList>");
    fillListFromXml<MyrPartyList>("<PartyList><Party id=\"0\" location=\"B1\" active=\"1\" characterIDs=\"0,1,2,3,4,5\"/></PartyList>");
    for (int c = 0; c < 6; ++c)
        for (int slot = 0; slot < 16; ++slot) MyrCharacterList::getInstance().getById(c)->setItemSlot(slot, 1 + slot, 0);
    reportFigure("hasItem of a missing item, six full members", perCall(u"hasItem(\"item99\");", 2000), 2.0, "us");
}

// One script asks `menu("A\nB")` 1,000 times on its own thread; each menu is answered by Return in
// its second frame. A frame is the keys, the focused window's update and the script's turn, with
// no pacing and no paint. A call's time runs from the frame its menu opened to the next opening.
void menus() {
    game::setWindowSettings(std::make_shared<game::SettableWindowSettings>());
    game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(10));
    auto keys = std::make_shared<KeyStateTable>();
    constexpr int kReturn = 0x0D;
    keys->setActionKey(ScriptInputState::kActionA, kReturn);
    setScriptInputState(keys);
    game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();

    using Clock = std::chrono::steady_clock;
    std::vector<double> callUs;
    size_t peakAfter100 = 0;
    resetPeak();
    std::shared_ptr<Script> script = startScript(u"for (var i = 0; i < " + toWide(n(kMenus)) + u"; i++) menu(\"A\\nB\");");
    // The menu opened before frame 1; each later one opens in the frame whose Return closed the
    // one before (its window may reuse the address, so the press marks the change).
    const game::GameWindow* shown = root.getFocusedComponent();
    int shownFrame = 0;
    Clock::time_point opened = Clock::now();
    for (int frame = 1; script && frame < 10000; ++frame) {
        keys->beginFrame();
        keys->release(kReturn);
        const bool answer = shown && frame == shownFrame + 2;
        if (answer) keys->press(kReturn);
        if (root.getFocusedComponent()) root.updateFocusedComponent();
        const bool waiting = ScriptThreadList::getInstance().step();
        if (answer) shown = nullptr;
        const game::GameWindow* now = root.getFocusedComponent();
        if (now && now != shown) {
            const Clock::time_point at = Clock::now();
            callUs.push_back(std::chrono::duration<double, std::micro>(at - opened).count());
            if (callUs.size() == static_cast<size_t>(benchSize(100, 2))) peakAfter100 = peakResidentBytes();
            opened = at;
            shownFrame = frame;
            shown = now;
        }
        if (!waiting) break;
    }
    const size_t peakAfter1000 = peakResidentBytes();
    setScriptInputState(nullptr);
    if (callUs.size() < static_cast<size_t>(kMenus - 1)) {
        std::printf("menu calls: only %zu answered\n", callUs.size());
        figureStatus() = 1;
        return;
    }
    std::nth_element(callUs.begin(), callUs.begin() + callUs.size() / 2, callUs.end());
    reportFigure("menu(\"A\\nB\") answered in its second frame", callUs[callUs.size() / 2] / 1000.0, 0.5, "ms");
    const double growth = (double(peakAfter1000) - double(peakAfter100)) / (1024.0 * 1024.0);
    reportFigure("peak memory after 1,000 menus over 100", std::max(growth, 0.0), 1.0, "MB");
}

}  // namespace

int main() {
    registration();
    startUp();
    registerAll();
    flags();
    items();
    menus();
    return figureStatus();
}
