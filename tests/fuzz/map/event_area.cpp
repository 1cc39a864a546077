// Text into the XML reader, then the readers of "Event" and "Area" elements; every element read
// is written back with its element text and read again, and both readings must agree field by
// field (names with line breaks come back escaped: LF as backslash-n, CR dropped).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/event_floor_list.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "map/area_manager.h"
#include "map/event_manager.h"
#include "map/treasure_box_event.h"
#include "fuzz_floor_kinds.h"

namespace {

void check(bool condition) {
    // Aborting makes the fuzzer keep the input as a failure, and unlike assert it still works when
    // NDEBUG is defined.
    if (!condition) std::abort();
}

// What a name looks like after one write and read.
std::u16string writtenName(const std::u16string& name) {
    // For example, "a", CR, LF, "b", LF becomes "a\nb" with a literal backslash and n: the CR is
    // skipped, the inner LF is escaped and the last LF adds nothing.
    std::u16string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == u'\r') continue;
        if (name[i] == u'\n') {
            // Only an LF in the very last position vanishes; one followed by just a CR is still
            // escaped, since the test looks at the position in the original name.
            if (i + 1 != name.size()) out += u"\\n";
            continue;
        }
        out += name[i];
    }
    return out;
}

void compareEvents(const GameEvent& a, const GameEvent& b) {
    // The order of arguments matters: a is the first reading and b the one read back, so only a's
    // names go through writtenName.
    check(writtenName(a.getName(0)) == b.getName(0) && writtenName(a.getName(1)) == b.getName(1));
    check(a.getColumn() == b.getColumn() && a.getRow() == b.getRow() && a.getType() == b.getType());
    check(a.getFacing() == b.getFacing() && a.getMove() == b.getMove() && a.getTrigger() == b.getTrigger());
    check(a.getHitbox() == b.getHitbox() && a.getPriority() == b.getPriority());
    check(a.getConditions() == b.getConditions() && a.getScript() == b.getScript());
    check(a.getTreasureBoxID() == b.getTreasureBoxID());
    // Both must be treasure boxes or neither, which compares the objects' class rather than a
    // stored field.
    check((dynamic_cast<const TreasureBoxEvent*>(&a) != nullptr) == (dynamic_cast<const TreasureBoxEvent*>(&b) != nullptr));
}

void compareAreas(const AreaModel& a, const AreaModel& b) {
    // Unlike the name, the description must come back unchanged, line breaks included.
    check(writtenName(a.getName()) == b.getName() && a.getDescription() == b.getDescription());
    check(a.getNumber() == b.getNumber() && a.isRoom() == b.isRoom() && a.getEnemyTableID() == b.getEnemyTableID());
    check(a.getTeleportIntrusionBlock() == b.getTeleportIntrusionBlock() && a.getCells() == b.getCells());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareFloorFuzzing();
    std::u16string text;
    text.reserve(size);
    // Each byte becomes one code unit, so 0xE9 is U+00E9 and no character above U+00FF occurs.
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text)) return 0;
    Element& root = *parser.getRootElement();

    EventManager events;
    events.readEvents(root);
    AreaManager areas;
    areas.readAreas(root);
    for (int i = 0; i < events.getEventCount(); ++i) {
        XMLParser again;
        // Written text that the parser refuses is passed over, not treated as a failure.
        if (!again.parse(EventManager::eventElementText(*events.getEvent(i)))) continue;
        // A fresh manager for each element makes index 0 the event just read back.
        EventManager back;
        check(back.readEvent(*again.getRootElement()) && back.getEventCount() == 1);
        compareEvents(*events.getEvent(i), *back.getEvent(0));
    }
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        XMLParser again;
        if (!again.parse(AreaManager::areaElementText(*areas.getArea(i)))) continue;
        AreaManager back;
        back.readArea(*again.getRootElement());
        // The count shows whether readArea accepted the element.
        check(back.getAreaCount() == 1);
        compareAreas(*areas.getArea(i), *back.getArea(0));
    }
    // These lookups run even with no events or areas; their results are not checked, so only a
    // crash or sanitizer report counts.
    std::vector<GameEvent*> found;
    events.getWallEventsAt(0, 0, Direction::None, found);
    areas.findAreaAt(0, 0);
    return 0;
}
