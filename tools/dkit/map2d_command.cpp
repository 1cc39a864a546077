// dkit map2d: the 2D maps from outside. Writes the fixture project, prints a map's header and
// passability, resaves and imports maps, renders a whole map or the view around the walking
// figure, and walks the figure over a map with keys as the game's frame loop does.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/item_database.h"
#include "database/treasure_box_list.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/game_data_io.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "map/frame_clock.h"
#include "map/map2d.h"
#include "map/player_character.h"
#include "map2d_fixtures.h"
#include "media/qt_startup.h"
#include "media/picture_io.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace map2d_command {

namespace {

// Milliseconds in one frame, for the virtual clock and the elapsed time alike: --frames 10 covers
// 160 ms.
constexpr int kFrameMs = 16;

// One set of options for every subcommand but fixtures. Each command checks only the number of
// positional arguments and the options it needs, so an option it has no use for is accepted and
// ignored.
struct Options {
    std::vector<std::string> positional;
    // Unset means the current folder, see applyProject.
    std::optional<std::string> project;
    // Optional so that a missing --at differs from cell 0,0; view and walk refuse to run without
    // it.
    std::optional<std::pair<int, int>> at;
    int frames = 0;
    bool archiveMode = false;
    std::string images;
    std::string keys;
};

using dkit::parseInt;

// The commands call this before they touch any global state, so a usage error leaves the project
// folders and settings as they were.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
    return dkit::OptionReader()
        .flag("--archive-mode", options.archiveMode)
        .text("--project", options.project)
        .value("--at",
               [&](const std::string& text) {
                   // Parsed into a local pair first: a malformed text must leave options.at unset.
                   std::pair<int, int> at;
                   if (!dkit::parseNumberPair(text, ',', at)) return false;
                   options.at = at;
                   return true;
               })
        .value("--frames", [&](const std::string& text) { return parseInt(text, options.frames) && options.frames >= 0; })
        .text("--images", options.images)
        .text("--keys", options.keys)
        .read(args, options.positional);
}

// Points the pictures, the data and the scripts at the project folder.
void applyProject(const Options& options) {
    // Has to run before a map is loaded, since MAP is a path inside the project. The settings are
    // process-wide, and the archive mode is written even without the flag, which sets it to false.
    media::ensureGuiApplication();
    RuntimeSettings::getInstance().setArchiveMode(options.archiveMode);
    const std::filesystem::path folder = options.project ? std::filesystem::path(*options.project) : std::filesystem::path(".");
    picture_io::setProjectFolder(folder);
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    setScriptProjectFolder(folder);
}

// The map supplies only the reason. The path is the file the message is about, so failed saves
// pass the target and not the map that was loaded.
int loadFailed(const std::string& path, const Map2D& map) { return dkit::fail(path + ": " + map.getLastError()); }

using dkit::printLine;

// Events without a picture are drawn as squares coloured by kind, the figure red.
void colourCharacters(Map2D& map, PlayerCharacter* figure) {
    // Blue is the high byte here, so 0x00FFFF is yellow and 0xFF8000 a blue. The remainder keeps
    // the index inside the table for any event type: type 5 would take entry 1.
    static const int kColours[] = {0x808080, 0x00C0FF, 0x00FFFF, 0xFF8000};
    for (const auto& event : map.getEventManager().getEvents())
        event->setColor(kColours[static_cast<size_t>(event->getType()) % 4]);
    if (figure) figure->setColor(0x0000FF);
}

int fixtures(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("map2d fixtures");
    media::ensureGuiApplication();
    std::string error;
    if (!map2d_fixtures::writeProject(args[0], error)) return dkit::fail(error);
    return 0;
}

int info(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return dkit::usageError("map2d info");
    applyProject(options);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    std::printf("columns %d, rows %d, layers %d, endian %d, loop %d, enemy table %d\n", map.getColumnCount(),
                map.getRowCount(), map.getLayerCount(), map.getEndian(), map.getLoop(), map.getEnemyTableID());
    // Joined with a bar between layers, as in A.png|B.png. A layer with an empty name still gets
    // its place, so the position tells the layer.
    std::string images;
    for (int i = 0; i < map.getLayerCount(); ++i)
        images += (i ? "|" : "") + toMultiByte(map.getLayerImage(i)->getFileName());
    std::printf("bgm %s\nimages %s\nevents %d\nareas %d\n", toMultiByte(map.getBgm()).c_str(), images.c_str(),
                map.getEventManager().getEventCount(), map.getAreaManager().getAreaCount());
    return 0;
}

// Saves under the stored path, saying what was kept aside.
int saveMap(const std::string& path, Map2D& map) {
    // The map must have its target set with setPath before this; the path argument only serves the
    // error message. A notice about kept files is printed but does not change the exit status.
    if (!map.save()) return loadFailed(path, map);
    if (!map.getCompanionNotice().empty()) std::printf("%s\n", map.getCompanionNotice().c_str());
    return 0;
}

int resave(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 2) return dkit::usageError("map2d resave");
    applyProject(options);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    // save() takes no path, so the target is set here, after the load and before the save.
    map.setPath(options.positional[1]);
    return saveMap(options.positional[1], map);
}

int importUnit(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 2) return dkit::usageError("map2d import");
    applyProject(options);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    // Comes after the load because the number of layers is known only then. Without --images the
    // layers keep the sheets the load gave them.
    if (!options.images.empty()) {
        // One name serves every layer; several go to the layers in order.
        std::vector<std::u16string> names = split(toWide(options.images), u",");
        // With three layers, A.png becomes A.png for all three, while A.png,B.png sets layers 0
        // and 1 and leaves layer 2 alone.
        if (names.size() == 1) names.resize(static_cast<size_t>(map.getLayerCount()), names[0]);
        for (size_t layer = 0; layer < names.size(); ++layer) map.setLayerImage(static_cast<int>(layer), names[layer]);
    }
    map.setPath(options.positional[1]);
    return saveMap(options.positional[1], map);
}

// No figure is placed and the map is not updated, so the picture shows the map as it was loaded.
int render(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 2) return dkit::usageError("map2d render");
    applyProject(options);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    if (!map.saveAsImage(options.positional[1], 0, 0xFFFFFF)) return loadFailed(options.positional[1], map);
    return 0;
}

int passability(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return dkit::usageError("map2d passability");
    applyProject(options);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    // Blocked is tested before covered, so a blocked cell under a roof prints # and not R.
    for (int y = 0; y < map.getRowCount(); ++y) {
        std::string line;
        for (int x = 0; x < map.getColumnCount(); ++x)
            line += map.isBlocked(x, y, 0, false) ? '#' : map.isCoveredCell(x, y) ? 'R' : '.';
        printLine(line);
    }
    return 0;
}

// One frame of the game's loop on the virtual clock.
void advanceFrame(platform::FakeClock& clock) {
    // Both time sources must move by the same amount, and before the map or the scripts run, or
    // code reading the clock and code reading the elapsed time would disagree about the frame.
    clock.advance(kFrameMs);
    FrameClock::getInstance().setElapsed(kFrameMs);
}

void placeFigure(Map2D& map, PlayerCharacter& figure, std::pair<int, int> at) {
    // The map is given the figure's address, so the figure must stay alive as long as the map is
    // updated or drawn.
    map.setPlayer(&figure);
    figure.setColumn(at.first);
    figure.setRow(at.second);
    // The figure is put on the cell without a step, so the covered state is taken from the start
    // cell by hand.
    map.setPlayerCovered(map.isCoveredCell(at.first, at.second));
}

int view(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 2 || !options.at) return dkit::usageError("map2d view");
    applyProject(options);
    auto clock = std::make_shared<platform::FakeClock>(0);
    // Installed before the map is loaded, so that loading, updating and drawing all see virtual
    // time starting at 0 and a run does not depend on the machine's speed.
    platform::setCurrentClock(clock);
    Map2D map;
    if (!map.load(options.positional[0])) return loadFailed(options.positional[0], map);
    PlayerCharacter figure;
    placeFigure(map, figure, *options.at);
    colourCharacters(map, &figure);
    // With the default of 0 frames the view shows the start position before any update.
    for (int frame = 0; frame < options.frames; ++frame) {
        advanceFrame(*clock);
        map.update();
    }
    Graphics out(320, 240);
    map.drawView(out);
    // The result is kept so that the virtual clock is removed before a failure is reported.
    const bool saved = out.getImage().saveAs(toWide(options.positional[1]));
    platform::setCurrentClock(nullptr);
    if (!saved) return dkit::fail(options.positional[1] + ": " + toMultiByte(out.getImage().getBitmap().getLastError()));
    return 0;
}

// The frame's keys: each held key's byte, 0x40 added in the frame it went down.
class WalkInput : public ScriptInputState {
public:
    // A code outside 0 to 255 reads as a key that is up.
    uint8_t getKeyState(int key) override { return key >= 0 && key < 256 ? bytes[static_cast<size_t>(key)] : 0; }
    // Replaces the whole earlier state, so keys of the previous press do not stay down. 0xC0 is
    // 0x80 for held plus the 0x40 of a key that has just gone down. The codes index the array
    // unchecked and must lie in 0 to 255; walk passes only those from the table in parseKeys.
    void press(const std::vector<int>& keys) {
        bytes.fill(0);
        for (int key : keys) bytes[static_cast<size_t>(key)] = 0xC0;
    }
    void release() { bytes.fill(0); }

private:
    std::array<uint8_t, 256> bytes{};
};

// Commas separate presses, + joins keys that go down together, and *N repeats the whole press:
// "right*2,up+ctrl" gives {right}, {right}, {up, ctrl}. On false, presses may already hold the
// entries before the bad one, so the caller must discard it.
bool parseKeys(const std::string& text, std::vector<std::vector<int>>& presses) {
    static const std::map<std::string, int> names = {
        {"left", PlayerCharacter::kKeyLeft}, {"right", PlayerCharacter::kKeyRight}, {"up", PlayerCharacter::kKeyUp},
        {"down", PlayerCharacter::kKeyDown}, {"enter", PlayerCharacter::kKeyEnter},
        {"ctrl", PlayerCharacter::kKeyLeftControl}, {"w", PlayerCharacter::kKeyW}};
    size_t start = 0;
    // The <= lets an empty last token through to the name lookup, which rejects it. So an empty
    // text fails, which makes --keys necessary for walk, and so does a trailing comma.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        std::string token = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int times = 1;
        if (const size_t star = token.find('*'); star != std::string::npos) {
            // The count runs from 1 to 1000, so right*0 and right*1001 are both refused.
            if (!parseInt(token.substr(star + 1), times) || times < 1 || times > 1000) return false;
            // Cuts off the star and the count, leaving only key names for the lookup below.
            token.resize(star);
        }
        std::vector<int> keys;
        size_t part = 0;
        while (part <= token.size()) {
            const size_t plus = token.find('+', part);
            const auto found = names.find(token.substr(part, plus == std::string::npos ? std::string::npos : plus - part));
            if (found == names.end()) return false;
            keys.push_back(found->second);
            if (plus == std::string::npos) break;
            part = plus + 1;
        }
        // Each repetition is an entry of its own, so walk lets the figure come to rest between
        // them.
        for (int i = 0; i < times; ++i) presses.push_back(keys);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

int walk(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::vector<int>> presses;
    if (!parseOptions(args, options) || options.positional.size() != 1 || !options.at ||
        !parseKeys(options.keys, presses))
        return dkit::usageError("map2d walk");
    applyProject(options);
    // Loaded after applyProject, as these bare names rely on the data folder set there, and
    // cleared first because the lists are shared by the whole process.
    MyrItemList::getInstance().clear();
    MyrItemList::getInstance().load("Item.dat", 0);
    TreasureBoxList::getInstance().clear();
    TreasureBoxList::getInstance().load("TreasureBoxList.xml", 0);
    auto clock = std::make_shared<platform::FakeClock>(0);
    // The clock, the input and the trace sink are installed before the map is loaded and before
    // any script can start, so scripts run on virtual time, read the simulated keys and print
    // their traces among the step lines.
    platform::setCurrentClock(clock);
    auto input = std::make_shared<WalkInput>();
    setScriptInputState(input);
    setTraceSink([](std::u16string_view line) { printLine(toMultiByte(line)); });
    initScriptLibrary();
    registerGlobalWaits();

    // A failed load is kept here instead of returned at once, so the lines at the end that remove
    // the sink, the input and the clock run in that case too.
    int status = 0;
    {
        // The block ends the life of the map and the figure before the clock, input and sink are
        // taken away.
        Map2D map;
        if (!map.load(options.positional[0])) {
            status = loadFailed(options.positional[0], map);
        } else {
            PlayerCharacter figure;
            placeFigure(map, figure, *options.at);
            // The last known direction of each event, by its index in the event list. Filled
            // before the first frame, so only later turns are printed.
            std::vector<int> facing;
            for (const auto& event : map.getEventManager().getEvents()) facing.push_back(event->getDirection());
            ScriptThreadList& list = ScriptThreadList::getInstance();
            // The previous frame's value of the figure's flag. A step counts when the flag goes
            // from false to true, so a flag that stays set over several frames prints one line.
            bool wasFinished = false;
            int steps = 0;
            auto frame = [&] {
                advanceFrame(*clock);
                // A frame does one or the other, so the map stands still while scripts wait. A
                // script started by update() gets its first step from here in the next frame at
                // the earliest.
                if (!list.isEmpty()) list.step();
                else map.update();
                // The flag stays set while the box transition holds the map still.
                if (figure.isStepFinished() && !wasFinished)
                    printLine("step " + std::to_string(figure.getColumn()) + "," + std::to_string(figure.getRow()) +
                              " covered " + std::to_string(map.isPlayerCovered() ? 1 : 0));
                if (figure.isStepFinished() && !wasFinished) ++steps;
                // Must follow both tests above, which compare against the previous frame.
                wasFinished = figure.isStepFinished();
                const auto& events = map.getEventManager().getEvents();
                // The second bound covers events that appear after the start: they have no stored
                // direction and are not reported.
                for (size_t i = 0; i < events.size() && i < facing.size(); ++i) {
                    if (events[i]->getDirection() == facing[i]) continue;
                    facing[i] = events[i]->getDirection();
                    printLine(toMultiByte(events[i]->getName(0)) + " faces " + toMultiByte(getDirectionName(facing[i])));
                }
            };
            for (const auto& keys : presses) {
                // The keys go down for one frame; then the frames run until the figure stands,
                // no script waits and no box transition runs.
                input->press(keys);
                // The keys are seen as freshly pressed in this one frame.
                frame();
                // Released before the settling frames, so a press does not go on as a held key and
                // start further steps.
                input->release();
                auto busy = [&] {
                    return figure.getDx() != 0 || figure.getDy() != 0 || !list.isEmpty() || map.getTransitionCounter() > 0;
                };
                // Read after the press frame, so it covers only the settling frames. A step that
                // ended in the press frame itself is kept from printing "stay" by the
                // isStepFinished test below, as long as the flag still stands.
                const int stepsBefore = steps;
                // At most 600 frames, 9600 ms of virtual time. The limit keeps a script that waits
                // for a key from blocking the loop: the next entry of presses can then supply that
                // key.
                for (int settle = 0; settle < 600 && busy(); ++settle) frame();
                // A walking key that moved nothing: the way is blocked.
                const bool walking = std::any_of(keys.begin(), keys.end(), [](int key) {
                    // Relies on the four direction codes lying together, with kKeyLeft the lowest
                    // and kKeyDown the highest, and on no other key of the table falling between
                    // them.
                    return key >= PlayerCharacter::kKeyLeft && key <= PlayerCharacter::kKeyDown;
                });
                if (walking && steps == stepsBefore && !figure.isStepFinished())
                    printLine("stay " + std::to_string(figure.getColumn()) + "," + std::to_string(figure.getRow()));
            }
            // The thread list outlives this block, so scripts still waiting are ended while the
            // map and the figure exist.
            list.stopAll();
        }
    }
    setTraceSink(nullptr);
    setScriptInputState(nullptr);
    platform::setCurrentClock(nullptr);
    return status;
}

// A namespace-level object whose construction enters the command in the table; nothing else refers
// to it by name. The first string is the same text the handler passes to usageError, so the two
// must be changed together, here and in the registrations below.
const dkit::Registration fixturesCommand({
    "map2d fixtures", "map2d fixtures DIR",
    "Writes the fixture 2D project: maps under Project2D (Town, Tiny, Narrow, Loop, Field.unit), the tile\n"
    "sheet, the event-floor picture and the data files.",
    fixtures,
});
const dkit::Registration infoCommand({
    "map2d info", "map2d info [--project DIR] MAP",
    "Prints the map's size, layers, endian flag, loop mode and enemy table, then its music, tile\n"
    "sheets, event count and area count. MAP is a stored path inside the project.",
    info,
});
const dkit::Registration resaveCommand({
    "map2d resave", "map2d resave [--project DIR] MAP OUT",
    "Loads MAP and saves it as OUT.map and OUT.xml (stored paths inside the project).",
    resave,
});
const dkit::Registration importCommand({
    "map2d import", "map2d import [--project DIR] UNIT OUT [--images A.png,B.png]",
    "Imports a foreign map unit, gives its layers the named tile sheets (one name: every layer), and\n"
    "saves OUT.map and OUT.xml.",
    importUnit,
});
const dkit::Registration renderCommand({
    "map2d render", "map2d render [--project DIR] MAP OUT.png",
    "Draws the whole map (every layer, automatic tiles included) into a PNG.",
    render,
});
const dkit::Registration viewCommand({
    "map2d view", "map2d view [--project DIR] MAP OUT.png --at X,Y [--frames N]",
    "Places the walking figure on cell X,Y (setting its covered state), runs N frames of 16 ms and\n"
    "writes the 320 x 240 view around it.",
    view,
});
const dkit::Registration passabilityCommand({
    "map2d passability", "map2d passability [--project DIR] MAP",
    "Prints one line per row: # blocked, . free, R free and under a roof.",
    passability,
});
// Not in the help text: N is limited to 1000, and the frames after each press stop at 600 even
// when something is still running.
const dkit::Registration walkCommand({
    "map2d walk", "map2d walk [--project DIR] MAP --at X,Y --keys KEY[*N],... [--archive-mode]",
    "Walks the figure from X,Y. Each KEY (left, right, up, down, enter, ctrl, w, or several joined by\n"
    "+) goes down for one frame; then frames of 16 ms run until the figure stands, no script\n"
    "waits and the roof's box transition has ended. While scripts wait a frame steps them, otherwise it updates the map. Prints each\n"
    "finished step (\"step X,Y covered C\"), a walking key that moved nothing (\"stay X,Y\"), events\n"
    "that turn, and the traces of started scripts.",
    walk,
});

}  // namespace

}  // namespace map2d_command
