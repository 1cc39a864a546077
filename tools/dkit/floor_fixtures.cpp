/*
 * Builds a small dungeon project on disk from constants. writeProject() drives everything: it
 * fills the shared floor-kind list, writes that list, the catalogue and the pictures, then the
 * three floors, and last packs B1 into an archive. Cell data goes through Grid, which keeps the
 * two copies of a wall equal, while the companion XML is put together from mapLine(), eventLine()
 * and areaLine(). The result of each write is gathered into one bool, so a failed file does not
 * stop the later ones. B1.map has to be written before the archive step, which takes it from disk.
 */
#include "floor_fixtures.h"
#include "content_writers.h"

#include <memory>
#include <string>
#include <vector>

#include "database/event_floor_list.h"
#include "foundation/field_formats.h"
#include "foundation/game_resource_file.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_writer.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "platform/atomic_save.h"

namespace floor_fixtures {

// These constants get external linkage only because the header declares them extern first; a
// namespace-scope const is otherwise private to its source file.
const char16_t* const kKind6Before = u"before();";
const char16_t* const kKind6After = u"after();";

// Replaces whatever the list held. The position of a kind is its loop index, and the names run
// from KindA (0) to KindP (15), so a misplaced entry can be told by its name.
void fillFloorKinds(MyrFloorList& list) {
    list.clear();
    for (int i = 0; i < 16; ++i) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setName(u"Kind" + std::u16string(1, char16_t(u'A' + i)));
        switch (i) {
        case 1: kind->setDark(true); break;
        case 2:
            kind->setWarp(true);
            kind->setTexture(u"Graphics/Dungeon/x.png");
            break;
        case 3:
            kind->setDisplayPosition(1);
            kind->setTexture(u"Graphics/Dungeon/x.png");
            break;
        case 4: kind->setVisible3D(false); break;
        case 5:
            kind->setSyncWithLayer1(true);
            kind->setDark(true);
            break;
        case 6:
            kind->setScriptBefore(kKind6Before);
            kind->setScriptAfter(kKind6After);
            break;
        case 7: kind->setTreasureBox(true); break;
        case 8:
            kind->setUseEditDialog(false);
            kind->setDisplayPosition(2);
            break;
        default: break;
        }
        // Inserting at the current size appends, which keeps list position and i the same.
        list.insert(std::move(kind), list.size());
    }
}

namespace {

// An "Event" element line from the event table's attribute order.
struct EventRow {
    std::u16string name;
    std::u16string name2;
    // The order of the members matters: the rows below are filled by position, so a member added
    // in the middle would shift the later values in each of them. The -1 in conditions is written
    // out like any other number.
    int x = 0, y = 0, direction = 0, type = 0, move = 0, trigger = 0, hitbox = 0, priority = 0, conditions = -1;
    std::u16string script;
    int treasureboxID = -1;  // written when not -1
};

// Gives one complete element ending in CR LF. Names are escaped as attribute values and the script
// as element text, hence the different escapeXml() arguments.
std::u16string eventLine(const EventRow& e) {
    std::u16string line = u"<Event name=\"" + escapeXml(e.name, true, 2) + u"\" name2=\"" + escapeXml(e.name2, true, 2) +
                          u"\" x=\"" + decimalText(e.x) + u"\" y=\"" + decimalText(e.y) + u"\" direction=\"" + decimalText(e.direction) +
                          u"\" type=\"" + decimalText(e.type) + u"\" move=\"" + decimalText(e.move) + u"\" trigger=\"" + decimalText(e.trigger) +
                          u"\" hitbox=\"" + decimalText(e.hitbox) + u"\" priority=\"" + decimalText(e.priority) + u"\" conditions=\"" +
                          decimalText(e.conditions) + u"\"";
    // Left out at -1, so an ordinary event has no such attribute; the chest in b1Xml() with 7 gets
    // treasureboxID="7".
    if (e.treasureboxID != -1) line += u" treasureboxID=\"" + decimalText(e.treasureboxID) + u"\"";
    return line + u">" + escapeXml(e.script, false, 0) + u"</Event>\r\n";
}

// Filled by position as well. The int members are number, room, enemyTableID and block, in that
// order, and swapping two of them would still compile.
struct AreaRow {
    std::u16string name;
    int number = 0, room = 0, enemyTableID = -1, block = 0;
    std::u16string coordinates;
    std::u16string description;
};

// The coordinates go in unescaped, so they must hold nothing that needs escaping in an attribute;
// the callers pass digits, commas and spaces. Name and description are escaped.
std::u16string areaLine(const AreaRow& a) {
    return u"<Area name=\"" + escapeXml(a.name, true, 2) + u"\" number=\"" + decimalText(a.number) + u"\" room=\"" +
           decimalText(a.room) + u"\" enemyTableID=\"" + decimalText(a.enemyTableID) + u"\" teleportIntrusionBlock=\"" + decimalText(a.block) +
           u"\" coordinates=\"" + a.coordinates + u"\">" + escapeXml(a.description, false, 0) + u"</Area>\r\n";
}

const char16_t* const kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";

// Opens the Map element and leaves it open: the caller adds the rows and the closing tag. The name
// is already escaped here, and the fog text is inserted as given. Some attributes use single
// quotes and others double quotes, both of which XML allows.
std::u16string mapLine(int visibleDistance, int fillDistantView, const std::u16string& fog) {
    return u"<Map name=\"First &amp; &quot;best&quot;\" name2=\"\" bgm=\"\" bgs=\"\" footstep=\"footstep.wav\" "
           u"doorSe=\"door.wav\" background2D=\"\" floor2D=\"Graphics/System/floor2D.png\" "
           u"wall2D=\"Graphics/Dungeon/wall2D.png\" background=\"Graphics/Backgrounds/cave.png\" "
           u"floor=\"Graphics/Dungeon/Floors/x.png\" ceiling=\"Graphics/Dungeon/Ceilings/c.png\" "
           u"wall=\"Graphics/Dungeon/wall.png\" door=\"Graphics/Dungeon/door.png\" level='0' visibleDistance='" +
           decimalText(visibleDistance) + u"' enemyTable='0' fillDistantView='" + decimalText(fillDistantView) +
           u"' fogEnabled='1' fogColor='" + fog + u"' teleportable='1' displayable='1' encounterSteps='100'>\r\n";
}

// Cells of a floor: 5 bytes each, width × height.
struct Grid {
    int width;
    int height;
    std::vector<uint8_t> bytes;
    // Starts with all cells zero, so only the edges and bytes that differ need to be set. A 20 x
    // 20 floor takes 2000 bytes.
    Grid(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(5 * w * h), 0) {}
    // Wraps coordinates around both borders; adding the size before the second remainder handles
    // negatives, so x = -1 at width 20 gives 19. Cells are stored row by row: (5, 3) in a 20-wide
    // grid starts at byte 5 * (3 * 20 + 5) = 325. Bytes 0 to 3 are the sides and byte 4 is
    // separate from them.
    uint8_t* cell(int x, int y) {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return &bytes[static_cast<size_t>(5 * (y * width + x))];
    }
    // Both copies of an edge (0 north, 1 east, 2 south, 3 west).
    void wall(int x, int y, int side, uint8_t kind) {
        cell(x, y)[side] = kind;
        const int dx[] = {0, 1, 0, -1};
        const int dy[] = {-1, 0, 1, 0};
        // The neighbour sees the same edge from the opposite side, which is two steps further
        // round. North of (5, 3) is therefore also side 2 of (5, 2). At the border the neighbour
        // is the cell on the far side, because cell() wraps.
        cell(x + dx[side], y + dy[side])[(side + 2) % 4] = kind;
    }
    // Four header bytes come first, width and then height, each with the low byte leading. A width
    // of 20 gives 20, 0. The cells follow unchanged, so a 20 x 20 floor makes 2004 bytes.
    std::string file() const {
        std::string out = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
        out.append(bytes.begin(), bytes.end());
        return out;
    }
};

std::string b1Cells() {
    Grid grid(20, 20);
    for (int y = 2; y <= 5; ++y) {
        // Sides 3 and 1 wall off column 5 to the west and east for rows 2 to 5, leaving a corridor
        // that runs north and south.
        grid.wall(5, y, 3, 1);
        grid.wall(5, y, 1, 1);
    }
    grid.wall(12, 12, 0, 1);
    grid.wall(5, 3, 0, 4);   // NE Door north of (5, 3)
    grid.wall(7, 4, 0, 8);   // 1/2 Door north of (7, 4)
    grid.wall(2, 10, 0, 11);  // Invisible Wall
    grid.wall(3, 10, 0, 12);  // SW Shutter
    grid.wall(4, 10, 0, 13);  // NE Shutter
    // Sets the fifth byte of a single cell. It belongs to no edge, so no neighbour needs a copy.
    grid.cell(15, 5)[4] = 5;
    return grid.file();
}

std::string b2Cells() {
    Grid grid(10, 10);
    // On the top row the edge wraps: the second copy lands on the south side of (3, 9). The next
    // two walls have their neighbours inside the floor, at (9, 6) and (9, 4).
    grid.wall(3, 0, 0, 1);
    grid.wall(9, 5, 2, 1);
    grid.wall(8, 4, 1, 1);
    return grid.file();
}

std::string b3Cells() {
    Grid grid(10, 10);
    // East of (1, 1), so the west side of (2, 1) gets kind 2 too.
    grid.wall(1, 1, 1, 2);
    return grid.file();
}

// Pictures: coloured quadrants inside a border, and the key colour in the top-left pixel.
struct Picture : content_writers::Picture {
    using content_writers::Picture::Picture;
    bool save(const std::filesystem::path& path) {
        // Set last, just before saving, because the fills drawn earlier may have covered this
        // pixel.
        bitmap.setPixelRGB(0, 0, kKeyColor);
        return saveKeyed(path, kKeyColor);
    }
};

// The border is a sixteenth of the shorter side but at least one pixel: 64 x 48 gives 3, 32 x 32
// gives 2. Colours go top left, top right, bottom left, bottom right. The right and lower parts
// use w - w / 2 and h - h / 2, so an odd size leaves no gap.
bool saveQuadrants(const std::filesystem::path& path, int w, int h, const unsigned colors[4], unsigned border) {
    Picture picture(w, h);
    picture.fill(0, 0, w, h, border);
    const int b = std::max(1, std::min(w, h) / 16);
    picture.fill(b, b, w / 2 - b, h / 2 - b, colors[0]);
    picture.fill(w / 2, b, w - w / 2 - b, h / 2 - b, colors[1]);
    picture.fill(b, h / 2, w / 2 - b, h - h / 2 - b, colors[2]);
    picture.fill(w / 2, h / 2, w - w / 2 - b, h - h / 2 - b, colors[3]);
    return picture.save(path);
}

// A palette colour per index (COLORREF).
unsigned paletteColor(int i) {
    // A COLORREF has red in its low byte, so 0x0000C0 is a dark red and 0xC00000 a dark blue.
    static const unsigned colors[] = {0x808080, 0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0, 0xC0C000, 0x4080FF,
                                      0xFF8040, 0x40FF80, 0x8040FF, 0x204060, 0x606020, 0x206040, 0xA0A0FF, 0xFFA0A0};
    // The remainder repeats the table from index 16 on; the index must not be negative.
    return colors[i % 16];
}

bool writePictures(const std::filesystem::path& root) {
    // The &= on bool evaluates its right side each time, so one failed picture does not keep the
    // others from being written.
    bool ok = true;
    const unsigned wallColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    ok &= saveQuadrants(root / "Graphics/Dungeon/wall.png", 64, 48, wallColors, 0xFFFFFF);
    {
        // Later fills cover earlier ones, so the order is frame, leaf, window, handle. The leaf
        // spans x 4 to 27 and reaches the bottom edge, which leaves a frame of 4 pixels at the
        // left, right and top only.
        Picture door(32, 64);
        door.fill(0, 0, 32, 64, 0x2050A0);      // frame
        door.fill(4, 4, 24, 60, 0x103070);      // leaf
        door.fill(12, 28, 8, 8, kKeyColor);     // a window that shows the wall
        door.fill(22, 30, 3, 3, 0x00FFFF);      // handle
        ok &= door.save(root / "Graphics/Dungeon/door.png");  // (2, 2) and (30, 3) are frame
    }
    const unsigned floorColors[] = {0x306030, 0x60A060, 0x205020, 0x90C090};
    ok &= saveQuadrants(root / "Graphics/Dungeon/Floors/x.png", 32, 32, floorColors, 0x000000);
    ok &= saveQuadrants(root / "Graphics/Dungeon/x.png", 32, 32, wallColors, 0x404040);
    const unsigned ceilingColors[] = {0x603030, 0xA06060, 0x502020, 0xC09090};
    ok &= saveQuadrants(root / "Graphics/Dungeon/Ceilings/c.png", 32, 32, ceilingColors, 0x000000);
    const unsigned caveColors[] = {0x402010, 0x503020, 0x604030, 0x705040};
    ok &= saveQuadrants(root / "Graphics/Backgrounds/cave.png", 64, 48, caveColors, 0x200000);
    const unsigned northColors[] = {0x800000, 0x800000, 0x400000, 0x400000};
    ok &= saveQuadrants(root / "Graphics/Backgrounds/cave_n.png", 64, 48, northColors, 0x200000);
    const unsigned eastColors[] = {0x008000, 0x008000, 0x004000, 0x004000};
    ok &= saveQuadrants(root / "Graphics/Backgrounds/cave_e.png", 64, 48, eastColors, 0x002000);
    {
        // A band across the middle of each tile, its upper half darker so that the turn shows;
        // kind 0 is a thin grid line.
        Picture strip(224, 16);
        strip.fill(0, 0, 224, 16, kKeyColor);
        strip.fill(0, 7, 16, 2, 0x606060);
        // Tile k starts at x = 16 * k, so the 14 tiles cover kinds 0 to 13, and 13 is the highest
        // kind b1Cells() places. Rows 5 and 6 are black, rows 7 to 10 keep the colour of the kind.
        for (int k = 1; k < 14; ++k) {
            strip.fill(16 * k, 5, 16, 6, paletteColor(k));
            strip.fill(16 * k, 5, 16, 2, 0x000000);
        }
        ok &= strip.save(root / "Graphics/Dungeon/wall2D.png");
    }
    {
        Picture tiles(64, 32);
        for (int i = 0; i < 8; ++i) tiles.fill(16 * (i % 4), 16 * (i / 4), 16, 16, paletteColor(i + 8));
        // Replaces the palette colour the loop gave tile 0. The other seven keep theirs: tile 5
        // sits at (16, 16) with palette entry 13.
        tiles.fill(0, 0, 16, 16, 0xE0E0E0);
        ok &= tiles.save(root / "Graphics/System/floor2D.png");
    }
    {
        Picture marks(64, 64);
        // One mark per floor kind, four to a row. Kind 6 has its tile at (32, 16) and its 8 x 8
        // square at (36, 20); the 4 pixels around it stay in the key colour.
        for (int i = 0; i < 16; ++i) {
            marks.fill(16 * (i % 4), 16 * (i / 4), 16, 16, kKeyColor);
            marks.fill(16 * (i % 4) + 4, 16 * (i / 4) + 4, 8, 8, paletteColor(i));
        }
        ok &= marks.save(root / "Graphics/System/eventFloor.png");
    }
    return ok;
}

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The save returns a value only when it failed, so an empty result means success.
    return !platform::saveFileAtomically(path, bytes).has_value();
}

bool writeUtf16(const std::filesystem::path& path, const std::u16string& text) {
    std::filesystem::create_directories(path.parent_path());
    return writeTextFile(path, text, TextEncoding::Unicode);
}

}  // namespace

std::u16string b1Xml() {
    std::u16string text = kDeclaration + mapLine(2, 0, u"#203040");
    EventRow warp{u"Warp", u"", 10, 5, 0, 2, 0, 0, 0, 0, -1, u"warp(3, 5);"};
    EventRow plain{u"Sign", u"Schild", 2, 2, 0, 0, 0, 0, 0, 0, -1, u"message(\"hi\");"};
    EventRow wallNorth{u"Torch", u"", 5, 4, 8, 3, 0, 0, 0, -1, -1, u""};
    EventRow wallAny{u"Plaque", u"", 6, 5, 0, 3, 0, 0, 0, -1, -1, u""};
    EventRow mark{u"Mark", u"", 12, 13, 4, 0, 0, 0, 0, 0, -1, u""};
    EventRow ceiling{u"Lamp", u"", 13, 12, 0, 8, 0, 0, 0, 0, -1, u""};
    // Puts markup characters, quotes and line breaks into the name, the second name and the
    // script, so the escaping of attributes and of text are both exercised. It is also the row
    // with nonzero move, trigger and hitbox and a set condition.
    EventRow tom{u"Tom & \"Jerry\" <1>", u"two\nlines", 8, 8, 0, 0, 1, 2, 3, -1, 4,
                 u"if (a < b && c > 'd')\r\n  talk(\"hi\");"};
    EventRow box{u"Chest", u"", 9, 9, 0, 7, 0, 2, 1, 0, -1, u"", 7};
    // Shares cell (10, 5) with the warp above but has another type, so that one cell holds two
    // events.
    EventRow onWarp{u"Guard", u"", 10, 5, 0, 6, 0, 0, 0, 0, -1, u"stop();"};
    for (const EventRow* e : {&warp, &plain, &wallNorth, &wallAny, &mark, &ceiling, &tom, &box, &onWarp})
        text += eventLine(*e);
    text += areaLine({u"Hall", 1, 1, 3, 0, u"12,12 13,12 12,13", u"Big hall"});
    // Both areas list cell (12, 12), so they overlap there.
    text += areaLine({u"Cellar & <Vault>", 2, 0, -1, 1, u"3,4 5,4 12,12", u"Dark\r\nand damp"});
    return text + u"</Map>\r\n";
}

// Input with older or irregular attributes; b3ExpectedXml() holds the matching normalised text, so
// a change to a row here needs the same change there.
std::u16string b3Xml() {
    std::u16string text = kDeclaration + mapLine(2, 0, u"#203040");
    text += u"<Event name=\"a\" x=\"1\" y=\"1\" aliveFlag=\"3\"></Event>\r\n";
    text += u"<Event name=\"b\" x=\"2\" y=\"1\" aliveFlag=\"0\"></Event>\r\n";
    text += u"<Event name=\"c\" x=\"3\" y=\"1\" conditions=\"5\" aliveFlag=\"2\"></Event>\r\n";
    text += u"<Event name=\"d\" x=\"4\" y=\"1\" sprite=\"Door\" hitbox=\"1\"><![CDATA[say(\"<d>\");]]></Event>\r\n";
    text += u"<Event name=\"e\" x=\"5\" y=\"1\" direction=\"3\"></Event>\r\n";
    text += u"<Event name=\"f\" x=\"6\" y=\"1\" type=\"7\" trigger=\"0\" move=\"1\" direction=\"8\" treasureboxID=\"4\"/>\r\n";
    text += u"<Area number=\"5\" coordinates=\"1,1\"/>\r\n";
    text += u"<Area number=\"0\" coordinates=\"2,2\"/>\r\n";
    text += u"<Area number=\"2\" coordinates=\"3,3\"/>\r\n";
    text += u"<Area number=\"7\" x=\"2\" y=\"3\" width=\"2\" height=\"1\"/>\r\n";
    text += u"<Area number=\"8\" coordinates=\"\"/>\r\n";
    // Of the four entries only "4,4" is a plain pair of numbers, and it is the one the expected
    // text keeps.
    text += u"<Area number=\"9\" coordinates=\"7 a,b 1,2,3 4,4\"/>\r\n";
    text += u"<Area number=\"10\" x=\"0\" y=\"0\" width=\"2000\" height=\"2000\"/>\r\n";
    return text + u"</Map>\r\n";
}

std::u16string b3ExpectedXml() {
    std::u16string text = kDeclaration + mapLine(2, 0, u"#203040");
    // aliveFlag 3 becomes conditions 3, while the 0 of "b" becomes -1. For "c" the explicit
    // conditions 5 wins over aliveFlag 2.
    text += eventLine({u"a", u"", 1, 1, 0, 0, 0, 0, 0, 0, 3, u""});
    text += eventLine({u"b", u"", 2, 1, 0, 0, 0, 0, 0, 0, -1, u""});
    text += eventLine({u"c", u"", 3, 1, 0, 0, 0, 0, 0, 0, 5, u""});
    text += eventLine({u"d", u"", 4, 1, 0, 0, 0, 0, 1, 0, -1, u"say(\"<d>\");"});
    text += eventLine({u"e", u"", 5, 1, 0, 0, 0, 0, 0, 0, -1, u""});
    // The chest changes most: direction 8 becomes 0, move 1 becomes 0, trigger 0 becomes 2 and
    // hitbox becomes 1.
    text += eventLine({u"f", u"", 6, 1, 0, 7, 0, 2, 1, 0, -1, u"", 4});
    // Areas come out sorted by number. The one numbered 0 becomes 2 and stands before the area
    // that already had 2, as in the input. Area 7 turns its rectangle into the cells 2,3 and 3,3;
    // areas 8 and 10 are absent.
    text += areaLine({u"", 2, 0, 0, 0, u"2,2", u""});
    text += areaLine({u"", 2, 0, 0, 0, u"3,3", u""});
    text += areaLine({u"", 5, 0, 0, 0, u"1,1", u""});
    text += areaLine({u"", 7, 0, 0, 0, u"2,3 3,3", u""});
    text += areaLine({u"", 9, 0, 0, 0, u"4,4", u""});
    return text + u"</Map>\r\n";
}

bool writeProject(const std::filesystem::path& folder) {
    bool ok = true;
    std::filesystem::create_directories(folder / "Data");
    // This is the process-wide list, so its previous content is lost for other users too.
    MyrFloorList& kinds = MyrFloorList::getInstance();
    fillFloorKinds(kinds);
    ok &= writeUtf16(folder / "Data/EventFloor.xml", kDeclaration + kinds.writeListText());

    std::u16string catalogue = kDeclaration + std::u16string(u"<ResourceManager>\r\n<BackgroundList>\r\n");
    catalogue += ImageResourceItem(0, "cave.png", 1, 0).toXML(u"Background")->writeElement() + u"\r\n";
    catalogue += u"</BackgroundList>\r\n<FloorList>\r\n";
    catalogue += ResourceItem(0, "x.png").toXML(u"Texture")->writeElement() + u"\r\n";
    catalogue += u"</FloorList>\r\n</ResourceManager>\r\n";
    ok &= writeUtf16(folder / "Data/ResourceManager.xml", catalogue);

    ok &= writePictures(folder);
    ok &= writeBytes(folder / "Dungeon/B1.map", b1Cells());
    ok &= writeUtf16(folder / "Dungeon/B1.xml", b1Xml());
    ok &= writeBytes(folder / "Dungeon/B2.map", b2Cells());
    // B2 has neither events nor areas, and differs from the others in visible distance 0, distant
    // view fill 1 and black fog.
    ok &= writeUtf16(folder / "Dungeon/B2.xml", kDeclaration + mapLine(0, 1, u"#000000") + u"</Map>\r\n");
    ok &= writeBytes(folder / "Dungeon/B3.map", b3Cells());
    ok &= writeUtf16(folder / "Dungeon/B3.xml", b3Xml());
    ok &= writeUtf16(folder / "Dungeon/B3.expected.xml", b3ExpectedXml());

    GameResourceFile archive;
    // Added from the file written above, whereas the XML entry is built again from b1Xml(). Only
    // B1 goes into the archive.
    archive.addFileEntry(u"Dungeon/B1.map", folder / "Dungeon/B1.map");
    archive.addTextEntry(u"Dungeon/B1.xml", b1Xml());
    ok &= archive.save(folder / "Data/GameData.gamedata");
    return ok;
}

}  // namespace floor_fixtures
