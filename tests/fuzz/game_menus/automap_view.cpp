// The input's bytes become a floor's cells (read by the floor's own cell reader), one automap
// record (name, counts, cells), a map-tree text, the party's cell, a teleport-blocking area, the
// viewer's mode and a key sequence; the automap viewer then runs 200 frames with a paint each.
// Nothing may crash, the view's origin stays within 0 .. max(0, floor size - view size), the
// cursor within the floor, and in mode 1 the party is moved only onto an explored cell of a
// teleportable floor outside the blocking area.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "database/map_history.h"
#include "database/party.h"
#include "foundation/xml_parser.h"
#include "game/menus/field_services.h"
#include "game/menus/map_history_pane.h"
#include "game/windows/game_window_container.h"
#include "map/myr_map.h"
#include "media/graphics.h"
#include "media/qt_startup.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace {

// Answers 0 once the input is used up, so a short input still gives a complete setup. Only take
// can return less than was asked for.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint32_t byte() { return at < size ? data[at++] : 0; }
    std::vector<uint8_t> take(size_t count) {
        std::vector<uint8_t> out;
        while (out.size() < count && at < size) out.push_back(data[at++]);
        return out;
    }
    bool empty() const { return at >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The floor's cells come from the input's bytes instead of a file.
class BytesFloor : public MyrMap {
public:
    // Reads no file; path is only passed on to the cell reader. The clear comes first, and the
    // teleport flag and the area are set again after the cells, so a repeated load ends in the
    // same state.
    void load(const std::string& path) override {
        clear();
        readCells(cells.data(), cells.size(), path);
        setTeleportable(teleportable);
        if (blockX >= 0) {
            AreaModel area(1, blockX, blockY);
            area.setTeleportIntrusionBlock(true);
            getAreaManager().insertArea(std::move(area));
        }
    }
    // These fields must be set before the floor is handed to the pane. A negative blockX means
    // there is no blocking area.
    std::vector<uint8_t> cells;
    bool teleportable = true;
    int blockX = -1;
    int blockY = 0;
};

// Records a scene request instead of acting on it. The frame loop compares the count before and
// after an update to see whether that frame asked for a scene.
class Field : public game::DefaultFieldServices {
public:
    void requestScene(int id) override {
        requested = id;
        ++requests;
    }
    int requested = 0;
    int requests = 0;
};

void fail() { std::abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's map tree
    // file.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_automap_" + std::to_string(getpid()));
    static const auto keys = std::make_shared<KeyStateTable>();
    static const auto clock = std::make_shared<platform::FakeClock>(0);
    // The lambda uses folder, keys and clock without capturing them because they are static, and
    // they must be declared above it. The key table and clock stay shared with the code under
    // test, so later presses and advances reach it.
    static const bool ready = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        media::ensureGuiApplication();
        std::filesystem::create_directories(folder / "Project");
        setScriptProjectFolder(folder);
        keys->setActionKey(ScriptInputState::kActionA, 'Z');
        keys->setActionKey(ScriptInputState::kActionB, 'X');
        keys->setActionKey(3, 'A');
        setScriptInputState(keys);
        platform::setCurrentClock(clock);
        return true;
    }();
    (void)ready;
    Bytes in(data, size);

    auto floor = std::make_unique<BytesFloor>();
    // A first byte of 3 asks for 48 bytes of cells. A shorter input gives a cut-off floor, which
    // the cell reader has to accept.
    const size_t cellBytes = in.byte() * 16;
    floor->cells = in.take(cellBytes);
    floor->teleportable = (in.byte() & 1) != 0;
    // The two position bytes are used up only when the flag is odd, so this flag shifts the
    // meaning of all later bytes.
    if (in.byte() & 1) {
        floor->blockX = static_cast<int>(in.byte() % 100);
        floor->blockY = static_cast<int>(in.byte() % 100);
    }
    // The floor is moved into the pane below, but the object stays at the same address. This
    // reference is for use only while the pane lives.
    BytesFloor& shown = *floor;

    MapHistoryList& records = MapHistoryList::getInstance();
    records.clear();
    // Under the other name, the party's floor has no record at all, which is the unvisited case.
    const bool recordNamed = (in.byte() & 1) != 0;
    // One read per statement: the arguments of one call run in an order the compiler picks.
    const int recordWidth = static_cast<int>(in.byte() % 101);
    const int recordHeight = static_cast<int>(in.byte() % 101);
    MapHistory& record = records.enter(recordNamed ? u"F.map" : u"Other.map", recordWidth, recordHeight);
    const int marks = static_cast<int>(in.byte());
    // Positions go up to 99 whatever the record's size, so a record 10 wide can be marked at
    // column 50.
    for (int i = 0; i < marks; ++i) {
        const int x = static_cast<int>(in.byte() % 100);
        const int y = static_cast<int>(in.byte() % 100);
        record.mark(x, y, uint8_t(in.byte()));
    }

    static const char* const kTrees[] = {"1 8192 Cave\r\n0 0 F\r\n", "2 8192 Cave\n0 0 F\n0 0 Other\n", "", "\n\nx\n0 0 F\n",
                                         "0 0 F\r\n0 8192 \r\n"};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the pane is made.
    std::ofstream(folder / "Project" / "MapHierarchy.ini", std::ios::binary | std::ios::trunc) << kTrees[in.byte() % 5];

    // Goes up to 109, so the party can stand outside the floor. Declarators in one declaration run
    // left to right, so x takes its byte first.
    const int x = static_cast<int>(in.byte() % 110), y = static_cast<int>(in.byte() % 110);
    const bool hasParty = (in.byte() % 8) != 0;
    {
        XMLParser parser;
        const std::string text = hasParty ? "<PartyList><Party id=\"0\" active=\"1\" location=\"F.map\" x=\"" + std::to_string(x) +
                                                "\" y=\"" + std::to_string(y) + "\" direction=\"1\" characterIDs=\"-1\"/></PartyList>"
                                          : "<PartyList/>";
        if (parser.parse(std::u16string(text.begin(), text.end())) && parser.getRootElement())
            MyrPartyList::getInstance().readXml(parser.getRootElement(), 0);
    }
    const auto field = std::make_shared<Field>();
    game::setFieldServices(field);
    const int mode = static_cast<int>(in.byte() % 3);

    {
        // The inner scope destroys the pane before the field services, party and records it works
        // with are taken away.
        game::MapHistoryPane pane(mode, std::move(floor));
        Graphics target(640, 480);
        // The numbers 37 to 40 are the virtual key codes of the arrow keys, and the last 0 stands
        // for a frame with no key.
        static const int kKeys[] = {'Z', 'X', 'A', 37, 38, 39, 40, 0};
        for (int frame = 0; frame < 200; ++frame) {
            keys->beginFrame();
            for (int vk : kKeys)
                if (vk) keys->release(vk);
            // The empty test matters: byte() would answer 0 for a used-up input, and entry 0 is Z,
            // so Z would be pressed on every remaining frame.
            const int key = in.empty() ? 0 : kKeys[in.byte() % 8];
            if (key) keys->press(key);
            // Time moves only here, so 200 frames are 3.2 seconds to the viewer on a machine of
            // any speed.
            clock->advance(16);
            const int requestsBefore = field->requests;
            pane.update();
            pane.paint(target);

            const int width = shown.getWidth(), height = shown.getHeight();
            // A floor of 30 columns in a view of 20 allows origins 0 to 10; a floor of 12 columns
            // allows only 0.
            if (pane.getOriginColumn() < 0 || pane.getOriginColumn() > std::max(0, width - pane.getViewColumns())) fail();
            if (pane.getOriginRow() < 0 || pane.getOriginRow() > std::max(0, height - pane.getViewRows())) fail();
            const auto& cursor = pane.getLocationCursor();
            // The lower limit of 1 lets the cursor rest at 0, 0 on a floor without cells.
            if (cursor.column < 0 || cursor.row < 0 || cursor.column >= std::max(1, width) || cursor.row >= std::max(1, height)) fail();
            if (field->requests != requestsBefore) {
                // Mode 0 must not ask for a scene, and neither may any mode when there is no
                // party.
                if (mode == 0 || !hasParty) fail();
                const MyrParty& party = *MyrPartyList::getInstance().get(0);
                if (mode == 1) {
                    // By now the party has its new position, so its own cell is the one tested.
                    // Bit 1 of the record's cell means explored.
                    const MapHistory* visited = records.get(records.indexOfName(pane.getMapName() + u".map"));
                    if (!shown.teleportable || !visited || (visited->getCell(party.getX(), party.getY()) & 1) == 0) fail();
                    if (party.getX() == shown.blockX && party.getY() == shown.blockY) fail();
                }
            }
            // Checked last, so the frame in which the viewer gives up focus is still painted and
            // tested.
            if (!pane.isFocused()) break;
        }
    }
    // The services, lists and windows are global, so they are emptied here for the next input.
    game::setFieldServices(nullptr);
    MyrPartyList::getInstance().clear();
    records.clear();
    game::GameWindowContainer::reset();
    return 0;
}
