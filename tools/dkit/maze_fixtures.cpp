/*
 * Builds the text of a small maze project and writes it below a folder. Helpers assemble XML
 * elements as UTF-16 text; SaveParts holds the sections of one save, saveText joins them, and each
 * save variant copies the canonical parts and changes a few before it is rendered. Several facts
 * are spelled out more than once and must agree: the stock list and the item database, the
 * characters' party numbers and the parties' member lists, the party locations and the floors.
 * writeProject runs the writers in turn, and the first failure a writer reports ends the run with
 * its message.
 */
#include "maze_fixtures.h"

#include <vector>

#include "foundation/text_conversion.h"
#include "foundation/xml_writer.h"
#include "map/myr_map.h"
#include "media/bitmap.h"
#include "map2d_fixtures.h"
#include "platform/atomic_save.h"

namespace maze_fixtures {

namespace {

// Joins count copies of piece with commas between them and none at the ends: repeat(u"0", 3) gives
// "0,0,0". A count of 0 or less gives an empty text.
std::u16string repeat(const std::u16string& piece, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += u',';
        out += piece;
    }
    return out;
}

// The attribute order and the fixed values matter beyond this function: the membership save finds
// its characters by searching for long runs of exactly this text. The name and the items go in as
// they are, without XML escaping, so they must not hold quotes, '<' or '&'.
std::u16string characterLine(const std::u16string& name, int gold, int hp, int party, const std::u16string& items) {
    const std::u16string z9 = repeat(u"0", 9);
    return u"<Character name=\"" + name + u"\" race=\"0\" class=\"0\" alignment=\"0\" gold=\"" + toWide(std::to_string(gold)) +
           u"\" exp=\"0\" level=\"1\" HP=\"" + toWide(std::to_string(hp)) + u"\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"" +
           toWide(std::to_string(party)) + u"\" mageMP=\"" + z9 + u"\" mageMaxMP=\"" + z9 + u"\" priestMP=\"" + z9 +
           u"\" priestMaxMP=\"" + z9 + u"\" itemID=\"" + items + u"\" itemState=\"" + repeat(u"0", 8) + u"\" skillID=\"" +
           repeat(u"0", 32) + u"\" ability=\"10,10,10,10,10,10\" />";
}

// Eight entries, as many as the itemState values characterLine writes and as the itemLimit of
// System.xml.
const std::u16string kNoItems = u"255,255,255,255,255,255,255,255";

// One row of the character table; the fields are those in which the four characters differ, the
// rest is fixed in characterLine. The name points to a string literal, so copies of a Person can
// share it.
struct Person {
    const char16_t* name;
    int gold;
    int hp;
    int party;
    std::u16string items;
};

// A character's position in this list is the ID the parties use. In a save the party numbers must
// mirror canonicalParties: Cid is ID 2 with party 3, and party 3 lists member 2; Dora is ID 3 with
// party 2, and party 2 lists member 3. Outside a save all four have party -1 and no items.
std::vector<Person> people(bool inSave) {
    if (!inSave) return {{u"Aldo", 10, 10, -1, kNoItems}, {u"Bea", 0, 10, -1, kNoItems}, {u"Cid", 7, 0, -1, kNoItems}, {u"Dora", 1, 10, -1, kNoItems}};
    return {{u"Aldo", 10, 10, 0, u"3,4,255,255,255,255,255,255"}, {u"Bea", 0, 10, 1, kNoItems}, {u"Cid", 7, 0, 3, kNoItems}, {u"Dora", 1, 10, 2, kNoItems}};
}

// Serves both files: writeDatabases takes the list with false for CharacterList.xml,
// canonicalParts with true for the save.
std::u16string characterList(bool inSave) {
    std::u16string text = u"<CharacterList>\r\n";
    for (const Person& p : people(inSave)) text += u"\t" + characterLine(p.name, p.gold, p.hp, p.party, p.items) + u"\r\n";
    return text + u"</CharacterList>\r\n";
}

// members is the finished text of characterIDs: six entries separated by commas, with -1 in the
// places left over, so a party of Aldo alone is "0,-1,-1,-1,-1,-1".
std::u16string partyLine(int id, const char16_t* location, int x, int y, int direction, const char16_t* members) {
    return u"\t<Party id=\"" + toWide(std::to_string(id)) + u"\" location=\"" + location + u"\" x=\"" + toWide(std::to_string(x)) +
           u"\" y=\"" + toWide(std::to_string(y)) + u"\" direction=\"" + toWide(std::to_string(direction)) +
           u"\" active=\"0\" characterIDs=\"" + members + u"\" />\r\n";
}

// Pairs of item ID and stock, equal to what writeDatabases puts into Items.xml: 10 + ID, except
// 255 for item 5. Change both together. The variants in writeProject also search for this text,
// and for "3:13" within it.
const char16_t* const kStock = u"0:10,1:11,2:12,3:13,4:14,5:255,6:16,7:17,8:18,9:19,10:20,11:21,12:22,13:23,14:24,15:25";

// The sections of a save that the variants change. characters, stock and flags carry their own
// enclosing elements, so clearing one drops the element altogether; parties and histories hold
// only the inner lines, which saveText wraps. The defaults are the canonical values, but
// characters and parties start empty and are filled by canonicalParts.
struct SaveParts {
    std::u16string version = u"1.1";
    std::u16string characters;
    std::u16string parties;
    // data holds columnCount times rowCount values, here 3 x 2 = 6.
    std::u16string histories = u"\t<MapHistory name=\"B2F.map\" columnCount=\"3\" rowCount=\"2\" data=\"1,0,17,0,0,3\" />\r\n";
    std::u16string stock = std::u16string(u"<ItemStock idData=\"") + kStock + u"\" />\r\n";
    std::u16string flags = u"<Flags idData=\"0:0,1:1,2:0,3:-5\" />\r\n";
    bool gameLog = true;
};

// Each party has one member. The coordinates must lie on the floors writeProject makes, 20 x 20
// for B1F and 12 x 12 for B2F: (19, 3) is in the last column of B1F.
std::u16string canonicalParties() {
    return partyLine(0, u"B1F.map", 10, 10, 1, u"0,-1,-1,-1,-1,-1") + partyLine(1, u"B1F.map", 19, 3, 2, u"1,-1,-1,-1,-1,-1") +
           partyLine(2, u"B2F.map", 1, 1, 2, u"3,-1,-1,-1,-1,-1") + partyLine(3, u"B2F.map", 5, 5, 1, u"2,-1,-1,-1,-1,-1");
}

// Inserts the parts in a fixed order and checks nothing, so a variant can hold values that do not
// fit together. The declaration says UTF-16, which becomes true of the file only once utf16File
// has encoded the text.
std::u16string saveText(const SaveParts& parts) {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Save versionName=\"" + parts.version +
                          u"\" timePlayed=\"3600000\">\r\n\t";
    text += parts.characters;
    text += u"<PartyList>\r\n" + parts.parties + u"</PartyList>\r\n";
    text += u"<MapHistoryList>\r\n" + parts.histories + u"</MapHistoryList>\r\n\r\n";
    text += parts.stock;
    text += parts.flags;
    text += u"<NPCs>\r\n\t<NPC id=\"0\">\r\n\t\t<message id=\"0\" read=\"1\" />\r\n\t\t<message id=\"1\" read=\"0\">\r\n"
            u"\t\t\t<logs>\r\n\t\t\t\t<log type=\"1\" index=\"0\" value=\"2\" />\r\n\t\t\t</logs>\r\n\t\t</message>\r\n\t</NPC>\r\n</NPCs>\r\n";
    // Leaves out the whole element rather than writing an empty one.
    if (parts.gameLog)
        text += u"<GameLog>\r\n\t<ItemLog idData=\"3:1:3,4:2:0\" />\r\n\t<EnemyLog idData=\"1:2\" />\r\n</GameLog>\r\n";
    return text + u"</Save>\r\n";
}

SaveParts canonicalParts() {
    SaveParts parts;
    parts.characters = characterList(true);
    parts.parties = canonicalParties();
    return parts;
}

// The byte order mark has to come first in the bytes, and both calls must use the same encoding.
std::string utf16File(const std::u16string& text) {
    std::string bytes;
    writeByteOrderMark(bytes, TextEncoding::Unicode);
    writeWideText(bytes, text, TextEncoding::Unicode);
    return bytes;
}

// Changes the first match only. When from does not occur, the text comes back unchanged and
// nothing is reported, so a variant whose search text no longer fits the canonical save would
// silently equal it.
std::u16string replaced(std::u16string text, const std::u16string& from, const std::u16string& to) {
    const size_t at = text.find(from);
    if (at != std::u16string::npos) text.replace(at, from.size(), to);
    return text;
}

// For the database files, which are declared as UTF-8; the saves take the other way, through
// saveText and utf16File.
std::string databaseFile(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body; }

// Writes the files in the order of the table and stops at the first error, leaving the earlier
// ones on disk. The IDs fit the save: 16 items for the stock list, four flags for flags 0 to 3,
// one NPC with two messages.
std::optional<std::string> writeDatabases(const std::filesystem::path& data) {
    std::string items = "<Items>\r\n";
    for (int id = 0; id < 16; ++id) {
        // The rule behind kStock: item 3 gets 13, item 15 gets 25 and item 5 gets 255.
        const int stock = id == 5 ? 255 : 10 + id;
        items += "\t<data id=\"" + std::to_string(id) + "\" name=\"Item " + std::to_string(id) + "\" type=\"5\" price=\"10\" stock=\"" +
                 std::to_string(stock) + "\" />\r\n";
    }
    items += "</Items>\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"System.xml", "<System>\r\n\t<data title=\"Maze Test\" version=\"1.1\" itemLimit=\"8\" autoSaveFlags=\"0\" "
                       "supportSecondLanguage=\"0\" defaultVisibleDistance=\"3\" />\r\n</System>\r\n"},
        {"Races.xml", "<Races>\r\n\t<data id=\"0\" name=\"Human\" />\r\n</Races>\r\n"},
        {"Classes.xml", "<Classes>\r\n\t<data id=\"0\" name=\"Fighter\" detectionLevel=\"0\" />\r\n</Classes>\r\n"},
        {"Items.xml", items},
        {"Enemies.xml", "<Enemies>\r\n\t<data id=\"0\" name=\"Slime\" />\r\n\t<data id=\"1\" name=\"Bat\" />\r\n</Enemies>\r\n"},
        {"EnemyTables.xml", "<EnemyTables>\r\n\t<data id=\"0\" enemyIDs=\"1\" enemyPriorities=\"1\" />\r\n"
                            "\t<data id=\"1\" enemyIDs=\"0,1\" enemyPriorities=\"0,0\" />\r\n</EnemyTables>\r\n"},
        {"FlagList.xml", "<FlagList>\r\n\t<Flag id=\"0\" name=\"F0\" value=\"0\" />\r\n\t<Flag id=\"1\" name=\"F1\" value=\"0\" />\r\n"
                         "\t<Flag id=\"2\" name=\"F2\" value=\"0\" />\r\n\t<Flag id=\"3\" name=\"F3\" value=\"0\" />\r\n</FlagList>\r\n"},
        {"NPCs.xml", "<NPCs>\r\n\t<NPC id=\"0\" name=\"Old Man\">\r\n\t\t<message id=\"0\" type=\"1\"><text>Hello</text></message>\r\n"
                     "\t\t<message id=\"1\" type=\"1\"><text>Bye</text></message>\r\n\t</NPC>\r\n</NPCs>\r\n"},
        {"VersionControls.xml", "<VersionControls>\r\n\t<data id=\"0\" targetVersionName=\"1.0\" itemIdCorrespondenceTable=\"3:7\" />\r\n"
                                "</VersionControls>\r\n"},
        {"CharacterList.xml", toMultiByte(characterList(false))},
    };
    for (const auto& [name, body] : files)
        if (auto error = platform::saveFileAtomically(data / name, databaseFile(body))) return error;
    return std::nullopt;
}

// Makes a square floor of size x size cells and saves it at base, a path without an extension.
// Returns the floor's own message when saving fails.
std::optional<std::string> writeFloor(const std::filesystem::path& base, int size, const char16_t* name, int level, int steps,
                                      bool walls) {
    MyrMap floor;
    floor.setWidth(size);
    floor.setHeight(size);
    floor.setName(0, name);
    floor.setLevel(level);
    floor.setEncounterSteps(steps);
    floor.setEnemyTableID(0);
    floor.setBgm(u"");
    floor.setBgs(u"");
    floor.setFootstep(u"");
    floor.setDoorSe(u"");
    // The first four calls put a different kind of wall on each of the directions 1, 2, 4 and 8 of
    // the one cell (10, 10), where party 0 of the canonical save stands. A floor made with walls
    // must therefore be larger than 10 cells each way.
    if (walls) {
        floor.setWall(WallNEDoor, 1, 10, 10);
        floor.setWall(WallInvisible, 2, 10, 10);
        floor.setWall(WallNEShutter, 4, 10, 10);
        floor.setWall(WallSWShutter, 8, 10, 10);
        floor.setWall(WallSecretDoor, 1, 0, 3);
    }
    // save() takes no path, so it has to be set before.
    floor.setPath(base.string());
    if (!floor.save()) return floor.getLastError();
    return std::nullopt;
}

// The floor pictures the floors name (plain colours, 64 x 64).
std::optional<std::string> writePictures(const std::filesystem::path& folder) {
    const std::pair<const char*, uint32_t> pictures[] = {
        {"Graphics/Dungeon/wall.png", 0xFF707880u},
        {"Graphics/Dungeon/door.png", 0xFF806030u},
        {"Graphics/Dungeon/wall2D.png", 0xFFC0C0C0u},
        {"Graphics/System/floor2D.png", 0xFF303030u},
    };
    for (const auto& [name, colour] : pictures) {
        const std::filesystem::path path = folder / name;
        std::error_code ec;
        // The Graphics folders are not among those writeProject creates. The error code is not
        // looked at here; a folder that could not be made shows up when saveAs fails.
        std::filesystem::create_directories(path.parent_path(), ec);
        Bitmap picture;
        picture.create(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // A dark frame two pixels wide: columns and rows 0, 1, 62 and 63.
                const bool edge = x < 2 || y < 2 || x > 61 || y > 61;
                picture.setPixel(x, y, edge ? 0xFF202020u : colour);
            }
        if (!picture.saveAs(toWide(path.string()))) return toMultiByte(picture.getLastError());
    }
    return std::nullopt;
}

// Each handler traces its own name, those with parameters their values too, separated by '/', so a
// run's trace shows which were called, in what order and with what.
const char* const kMazeScript =
    "function onEnterMaze() { trace(\"onEnterMaze\"); }\r\n"
    "function onOutch() { trace(\"onOutch\"); }\r\n"
    "function onCollisionWithInvisibleWall() { trace(\"onCollisionWithInvisibleWall\"); }\r\n"
    "function onShutter() { trace(\"onShutter\"); }\r\n"
    "function onEncounter(id, room, bgm) { trace(\"onEncounter \" + id + \"/\" + room + \"/\" + bgm); }\r\n"
    "function onCamp(room) { trace(\"onCamp/\" + room); }\r\n";

}  // namespace

std::u16string canonicalSave() { return saveText(canonicalParts()); }

// tavern chooses the town script and whether saves are written. The saves are texts built from one
// canonical SaveParts, collected first and written together at the end.
std::optional<std::string> writeProject(const std::filesystem::path& folder, bool tavern) {
    std::error_code ec;
    std::string error;
    if (!map2d_fixtures::writeProject(folder, error)) return error;
    // Made before the writers below, which put their files into these folders. ec is not examined.
    for (const char* sub : {"Data", "Project", "Project2D", "Scripts", "Saves"}) std::filesystem::create_directories(folder / sub, ec);
    if (auto failed = writeDatabases(folder / "Data")) return failed;
    if (auto failed = writePictures(folder)) return failed;
    if (auto failed = writeFloor(folder / "Project" / "B1F", 20, u"First Floor", 1, 0, true)) return failed;
    if (auto failed = writeFloor(folder / "Project" / "B2F", 12, u"Second Floor", 2, 1, false)) return failed;
    const std::string town = tavern ? "gotoTavern();\r\ntrace(\"after tavern\");\r\ngotoMaze();\r\n"
                                    : "restartAdventure();\r\ntrace(\"town ends\");\r\n";
    const std::pair<const char*, std::string> scripts[] = {
        {"Game.txt", "changeScene(\"Town\");\r\n"},
        {"Town.txt", town},
        {"GameOver.txt", "trace(\"gameover\");\r\n"},
        {"Maze.txt", kMazeScript},
    };
    for (const auto& [name, body] : scripts)
        if (auto failed = platform::saveFileAtomically(folder / "Scripts" / name, body)) return failed;
    // The tavern variant ends here, without Data/Save.xml and without the variants.
    if (tavern) return std::nullopt;

    const SaveParts canonical = canonicalParts();
    std::vector<std::pair<std::filesystem::path, std::u16string>> saves;
    saves.emplace_back(folder / "Data" / "Save.xml", saveText(canonical));
    // The list form without IDs: values stand by position, the stock has an empty second entry,
    // and the flags mix words with numbers.
    SaveParts old = canonical;
    old.stock = u"<ItemStock data=\"3,,7\" />\r\n";
    old.flags = u"<Flags data=\"true,false,0,5\" />\r\n";
    saves.emplace_back(folder / "Saves" / "old-form.xml", saveText(old));
    // Pairs out of order, a pair without a value ("2:"), most items not named at all, and a flag
    // value beyond the range of 32 bits.
    SaveParts edge = canonical;
    edge.stock = replaced(edge.stock, u"idData=\"" + std::u16string(kStock) + u"\"", u"idData=\"5:3,1:5,2:\"");
    edge.flags = u"<Flags idData=\"0:0,1:1,2:99999999999,3:-5\" />\r\n";
    saves.emplace_back(folder / "Saves" / "idlist-edge.xml", saveText(edge));
    // Version 1.0 is the targetVersionName in VersionControls.xml, whose table names the pair 3:7.
    // Item 3 gets stock 2 in place of 13, so its count differs from the one in Items.xml.
    SaveParts upgrade = canonical;
    upgrade.version = u"1.0";
    upgrade.stock = replaced(upgrade.stock, u"3:13", u"3:2");
    saves.emplace_back(folder / "Saves" / "upgrade.xml", saveText(upgrade));
    // The two records of membership contradict each other. Working outwards, the replacements set
    // Bea's party from 1 to -1, Cid's (the one with HP 0) from 3 to 1 and Dora's (the one with
    // gold 1) from 2 to 3.
    SaveParts membership = canonical;
    membership.characters = replaced(replaced(replaced(membership.characters, u"name=\"Bea\" race=\"0\" class=\"0\" alignment=\"0\" gold=\"0\" exp=\"0\" level=\"1\" HP=\"10\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"1\"",
                                                      u"name=\"Bea\" race=\"0\" class=\"0\" alignment=\"0\" gold=\"0\" exp=\"0\" level=\"1\" HP=\"10\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"-1\""),
                                             u"HP=\"0\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"3\"",
                                             u"HP=\"0\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"1\""),
                                    u"gold=\"1\" exp=\"0\" level=\"1\" HP=\"10\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"2\"",
                                    u"gold=\"1\" exp=\"0\" level=\"1\" HP=\"10\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"3\"");
    // Party 1 lists character 9, though the list has only IDs 0 to 3. Party 2 lists Bea, who says
    // -1, and party 4 lists Cid, who says 1; Aldo in party 0 and Dora in party 3 agree with their
    // own numbers.
    membership.parties = partyLine(0, u"B1F.map", 10, 10, 1, u"0,-1,-1,-1,-1,-1") + partyLine(1, u"B1F.map", 0, 0, 1, u"9,-1,-1,-1,-1,-1") +
                         partyLine(2, u"B1F.map", 19, 3, 2, u"1,-1,-1,-1,-1,-1") + partyLine(3, u"B2F.map", 1, 1, 2, u"3,-1,-1,-1,-1,-1") +
                         partyLine(4, u"B2F.map", 5, 5, 1, u"2,-1,-1,-1,-1,-1");
    saves.emplace_back(folder / "Saves" / "membership.xml", saveText(membership));
    // Adds histories for two maps that are neither B1F nor B2F, the floors written above.
    SaveParts erase = canonical;
    erase.histories += u"\t<MapHistory name=\"Gone.map\" columnCount=\"1\" rowCount=\"1\" data=\"1\" />\r\n"
                       u"\t<MapHistory name=\"Town.map\" columnCount=\"2\" rowCount=\"1\" data=\"1,0\" />\r\n";
    saves.emplace_back(folder / "Saves" / "erase.xml", saveText(erase));
    // Both optional sections go: the flags by clearing their text, the game log by its switch.
    SaveParts missing = canonical;
    missing.flags.clear();
    missing.gameLog = false;
    saves.emplace_back(folder / "Saves" / "missing.xml", saveText(missing));
    for (const auto& [path, text] : saves)
        if (auto failed = platform::saveFileAtomically(path, utf16File(text))) return failed;
    return std::nullopt;
}

}  // namespace maze_fixtures
