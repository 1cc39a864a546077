/*
 * Builds an editor project on disk with known event floor kinds, flags, events and areas. The base
 * project is written first; the two XML lists are then written into its Data folder, and map B1 is
 * loaded from its Project folder, refilled and saved. The steps share no state except the files
 * under the given folder, and each reports failure as false, which stops the later ones.
 */
#include "editor_event_fixtures.h"

#include <exception>
#include <fstream>
#include <utility>
#include <vector>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "editor_fixtures.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"
#include "platform/utf.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Writes the BOM, then each code unit low byte first, so 'P' (0x0050) becomes 50 00. Binary mode
// keeps the runtime from altering line-end bytes inside two-byte units. A file that cannot be
// opened makes the writes do nothing and the result false; parent folders are not created here.
bool writeUtf16File(const fs::path& path, const std::u16string& text) {
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE", 2);
    for (char16_t c : u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + text) {
        const char bytes[2] = {char(c & 0xFF), char(c >> 8)};
        out.write(bytes, 2);
    }
    return static_cast<bool>(out);
}

// One row of the table in writeKinds. Rows are initialised by position, so reordering fields,
// above all the neighbouring bools, would silently change what the rows mean. The pointers refer
// to string literals and need no freeing.
struct Kind {
    const char16_t* name;
    const char16_t* texture;
    const char16_t* sprite;
    bool dark, warp, visible2D, visible3D, details, sync;
    int position;
    bool dialog, treasureBox;
    const char16_t* header;
    const char16_t* footer;
};

bool writeKinds(const fs::path& data) {
    const Kind kinds[] = {
        {u"Plain", u"Graphics/Dungeon/Floors/stone.png", u"", false, false, true, true, false, false, 0, false, false,
         u"", u""},
        {u"Warp", u"Graphics/Dungeon/Floors/gone.png", u"", false, true, true, true, false, false, 0, true, false, u"",
         u""},
        {u"Talk", u"", u"", false, false, true, true, true, false, 1, true, false, u"var npc = 1;", u"npc = 0;"},
        {u"", u"", u"", true, false, true, false, false, false, 0, false, false, u"", u""},
        {u"Chest", u"", u"chest", false, false, true, true, false, false, 0, false, true, u"open();", u""},
        {u"Ghost", u"Graphics/Dungeon/Walls/brick.png", u"ghost", false, false, false, true, false, true, 7, false,
         false, u"", u""},
    };
    MyrFloorList list;
    for (const Kind& k : kinds) {
        // Hides the path parameter of the same name; after the loop, data means the folder again.
        auto data = std::make_unique<MyrFloorData>();
        data->setName(k.name);
        data->setTexture(k.texture);
        data->setSprite(k.sprite);
        data->setDark(k.dark);
        data->setWarp(k.warp);
        data->setVisible2D(k.visible2D);
        data->setVisible3D(k.visible3D);
        data->setShowingDetails(k.details);
        data->setSyncWithLayer1(k.sync);
        data->setDisplayPosition(k.position);
        data->setUseEditDialog(k.dialog);
        data->setTreasureBox(k.treasureBox);
        data->setScriptBefore(k.header);
        data->setScriptAfter(k.footer);
        list.insert(std::move(data), list.size());
    }
    return writeUtf16File(data / "EventFloor.xml", list.writeListText());
}

bool writeFlags(const fs::path& data) {
    FlagDatabase flags;
    // The ids skip 1, 3 and 4, so an id cannot stand in for a list position. std::pair deduces a
    // plain pointer for each literal, which gives the entries one common type despite their
    // different lengths.
    for (auto [id, name] : {std::pair{0, u"Start"}, std::pair{2, u"Door open"}, std::pair{5, u"Boss"}}) {
        auto flag = std::make_unique<FlagModel>();
        flag->setId(id);
        flag->setName(name);
        flags.insert(std::move(flag), flags.size());
    }
    return writeUtf16File(data / "FlagList.xml", flags.writeListText());
}

void addEvent(EventManager& events, const char16_t* name, const char16_t* name2, int x, int y, int type, int trigger,
              int move, int direction, int priority, int hitbox, int conditions, const char16_t* script) {
    // The constructor takes the script before type, trigger, move and direction, unlike this
    // function's own parameter order. Several neighbouring arguments are ints, so a swap would
    // still compile.
    auto event = std::make_unique<GameEvent>(name, name2, x, y, script, type, trigger, move, direction);
    event->setPriority(priority);
    event->setHitbox(hitbox);
    event->setConditions(conditions);
    events.addEvent(std::move(event));
}

// Expects B1.map to exist already. Only exceptions from loading are turned into false; one thrown
// by a later step reaches the caller.
bool rewriteB1(const fs::path& maps) {
    MyrMap floor;
    try {
        floor.load((maps / "B1.map").string());
    } catch (const std::exception&) {
        return false;
    }
    floor.setEnemyTableID(12);
    EventManager& events = floor.getEventManager();
    // Clears the loaded events before adding the new ones, as the areas are cleared further down.
    events.deleteAll();
    addEvent(events, u"Gate", u"", 3, 12, 1, 0, 0, 0, 0, 0, -1, u"warp(7, 9);");
    addEvent(events, u"Sign", u"Schild", 5, 5, 2, 1, 1, 2, 1, 1, 2, u"say();");
    addEvent(events, u"Old", u"", 6, 6, 2, 2, 0, 8, 5, 0, 9, u"");
    auto box = std::make_unique<TreasureBoxEvent>(u"Box", u"", 8, 8, 4, 0);
    box->setConditions(-1);
    events.addEvent(std::move(box));
    AreaManager& areas = floor.getAreaManager();
    areas.clear();
    const struct { int number; const char16_t* name; int room, table; bool block; std::vector<std::pair<int, int>> cells; }
        list[] = {{3, u"Hall", 1, 10, false, {{10, 10}, {11, 10}}},
                  {5, u"Entrance", 0, -1, true, {{1, 1}, {2, 1}}},
                  {7, u"Pit", 1, 11, false, {{15, 15}}}};
    for (const auto& entry : list) {
        AreaModel area(entry.number, entry.cells[0].first, entry.cells[0].second);
        // The constructor already received cell 0, so this starts at 1: Hall is created at (10,
        // 10) and gains (11, 10), while Pit adds nothing. Each entry therefore needs at least one
        // cell.
        for (size_t i = 1; i < entry.cells.size(); ++i) area.addCell(entry.cells[i].first, entry.cells[i].second);
        area.setName(entry.name);
        area.setRoom(entry.room);
        area.setEnemyTableID(entry.table);
        area.setTeleportIntrusionBlock(entry.block);
        areas.insertArea(std::move(area));
    }
    // The path is set without the .map extension that the load call above includes.
    floor.setPath((maps / "B1").string());
    return floor.save();
}

}  // namespace

// The && chain fixes the order: the base project must come first, since the later steps use its
// folders and map. A failure leaves files already written in place.
bool writeEventsProject(const fs::path& folder) {
    return editor_fixtures::writeProject(folder) && writeKinds(folder / "Data") && writeFlags(folder / "Data") &&
           rewriteB1(folder / "Project");
}

}  // namespace dkit
