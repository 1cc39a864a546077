/*
 * Two fixture projects are written from values held in the code. For the maps project the order
 * matters: pictures first, then the catalogue and tables, then the floors, because B1 loads its
 * pictures from the project folder while it is being configured. The map hierarchy is written
 * last. One flag carries success through both functions, so after a first failure the later files
 * are skipped and the answer is false.
 */
#include "editor_map_fixtures.h"

#include <exception>
#include <string>

#include "content_writers.h"
#include "fixture_files.h"
#include "map/game_resource_manager.h"
#include "foundation/xml_element.h"
#include "map/myr_map.h"
#include "media/picture_io.h"
#include "platform/code_page.h"
#include "platform/utf.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// A 10 x 10 floor with default settings, or B1 with every property set.
bool writeFloor(const fs::path& base, int size, void (*configure)(MyrMap&)) {
    MyrMap floor;
    floor.setWidth(size);
    floor.setHeight(size);
    // A null configure keeps the floor's defaults apart from the size. Otherwise it runs before
    // save(), so that what it sets is part of the saved floor.
    if (configure) configure(floor);
    floor.setPath(base.string());
    return floor.save();
}

void configureB1(MyrMap& floor) {
    floor.setName(0, u"Cellar");
    floor.setName(1, u"地下倉庫");
    floor.setLevel(3);
    floor.setVisibleDistance(2);
    floor.setEnemyTableID(7);
    floor.setEncounterSteps(12);
    floor.setFogEnabled(true);
    floor.setFogColor(0x806040);  // RGB(64, 96, 128) as COLORREF
    floor.setFillDistantView(false);
    floor.setTeleportable(true);
    floor.setDisplayable(false);
    // The folder part is written with a backslash here, while catalogue() lists the same file as
    // boss/battle.ogg.
    floor.setBgm(u"boss\\battle.ogg");
    floor.setBgs(u"");
    // This name is not in the catalogue, whose sound effects include footstep.wav; door.wav below
    // is listed there.
    floor.setFootstep(u"step.wav");
    floor.setDoorSe(u"door.wav");
    // The order must follow the image kinds from Floor2D to DoorTexture, since the loop below
    // turns a kind into an index by subtracting Floor2D. Each path must also be among the pictures
    // writeMapsProject saves.
    const char16_t* pictures[] = {u"Graphics/System/floor2d.png",          u"Graphics/Dungeon/wall2d.png",
                                  u"Graphics/System/eventFloor.png",       u"Graphics/Backgrounds/sky.png",
                                  u"Graphics/Dungeon/Floors/stone.png",    u"Graphics/Dungeon/Ceilings/rock.png",
                                  u"Graphics/Custom/brick2.png",           u"Graphics/Dungeon/Doors/oak.png"};
    for (int kind = MyrMapImage::Floor2D; kind <= MyrMapImage::DoorTexture; ++kind)
        floor.loadImage(kind, pictures[kind - MyrMapImage::Floor2D]);
}

bool writePicture(const fs::path& file, unsigned colour) {
    content_writers::Picture picture(16, 16);
    picture.fill(0, 0, 16, 16, colour);
    // The white patch goes over the background colour, so this fill has to come second.
    picture.fill(4, 4, 8, 8, 0xFFFFFF);
    return picture.save(file, false);
}

// The outer tags are written by hand, while each entry comes from the resource classes' own toXML,
// so the entries have the form those classes produce. Paths are bare names such as sky.png, not
// the full Graphics/Backgrounds/sky.png used by the floors.
std::u16string catalogue() {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ResourceManager>\r\n";
    const struct {
        const char16_t* list;
        const char16_t* element;
        std::initializer_list<const char*> paths;
    } lists[] = {{u"BackgroundMusicList", u"BGM", {"town.ogg", "boss/battle.ogg"}},
                 {u"SoundEffectList", u"SE", {"footstep.wav", "door.wav", "chime.wav"}},
                 {u"BackgroundList", u"Background", {"sky.png"}},
                 {u"FloorList", u"Texture", {"stone.png"}},
                 {u"CeilingList", u"Texture", {"rock.png"}},
                 {u"WallList", u"Texture", {"brick.png"}},
                 {u"DoorList", u"Texture", {"oak.png"}}};
    for (const auto& list : lists) {
        text += std::u16string(u"<") + list.list + u">\r\n";
        // Ids restart at 0 in each list: boss/battle.ogg is 1 among the music and chime.wav is 2
        // among the sound effects.
        int id = 0;
        for (const char* path : list.paths) {
            // Background entries are made as ImageResourceItem, which takes two more values; the
            // other lists use the plain ResourceItem.
            const bool background = std::u16string_view(list.element) == u"Background";
            const auto element = background ? ImageResourceItem(id, path, 1, 0).toXML(list.element)
                                            : ResourceItem(id, path).toXML(list.element);
            text += element->writeElement() + u"\r\n";
            ++id;
        }
        text += std::u16string(u"</") + list.list + u">\r\n";
    }
    return text + u"</ResourceManager>\r\n";
}

}  // namespace

bool writeMapsProject(const fs::path& folder) {
    bool ok = true;
    // The first eight are the paths configureB1 loads; marks.png is an extra picture in a
    // subfolder of System and belongs to no slot of B1.
    const struct {
        const char* path;
        unsigned colour;
    } pictures[] = {{"Graphics/System/floor2d.png", 0x406040},       {"Graphics/Dungeon/wall2d.png", 0x404080},
                    {"Graphics/System/eventFloor.png", 0x806020},    {"Graphics/Backgrounds/sky.png", 0x80A0E0},
                    {"Graphics/Dungeon/Floors/stone.png", 0x707070}, {"Graphics/Dungeon/Ceilings/rock.png", 0x503020},
                    {"Graphics/Custom/brick2.png", 0xA04020},        {"Graphics/Dungeon/Doors/oak.png", 0x805020},
                    {"Graphics/System/sub/marks.png", 0xC0C000}};
    for (const auto& picture : pictures) {
        std::error_code error;
        // The error code only keeps this call from throwing; it is not read, and the result of
        // saving the picture decides.
        fs::create_directories((folder / picture.path).parent_path(), error);
        ok = ok && writePicture(folder / picture.path, picture.colour);
    }
    // Converted to UTF-8 to agree with the encoding named in the catalogue's XML declaration.
    ok = ok && writeText(folder / "Data/ResourceManager.xml", platform::utf16ToUtf8(catalogue()));
    // Only ids 0 and 3 exist, so B1's table 7 finds no entry, and an id is not the same as a row:
    // id 3 is in row 1.
    ok = ok && writeText(folder / "Data/EnemyTables.xml",
                         list("EnemyTables", {"<data id=\"0\" name=\"Cave\" enemyIDs=\"0\" enemyPriorities=\"1\"/>",
                                              "<data id=\"3\" name=\"Deep\" enemyIDs=\"1\" enemyPriorities=\"1\"/>"}));
    const fs::path maps = folder / "Project";
    std::error_code error;
    fs::create_directories(maps, error);
    ok = ok && !error;
    // B1's pictures resolve inside this project.
    picture_io::setProjectFolder(folder);
    for (const char* name : {"Town", "Map05", "Map06", "地下室"}) ok = ok && writeFloor(maps / name, 10, nullptr);
    ok = ok && writeFloor(maps / "B1", 20, configureB1);
    // Entries are listed parent first, and the first number on a line equals the count of direct
    // children: 4 for Project (Town, Map05, Cave, Attic), 2 for Cave (B1, B2), 1 for Attic. Adding
    // or removing an entry means changing its parent's number too.
    const std::u16string hierarchy =
        u"4 12384 Project\r\n0 4096 Town\r\n0 4096 Map05\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n"
        u"1 8192 Attic\r\n0 4096 地下室\r\n";
    const auto bytes = platform::encodeCodePage(hierarchy, platform::CodePage::ShiftJis);
    // The encoded text is dereferenced only after the test that the encoding succeeded.
    return ok && bytes && writeText(maps / "MapHierarchy.ini", *bytes);
}

bool writeRecordDialogProject(const fs::path& folder) {
    const fs::path data = folder / "Data";
    // The marker attributes in the message table below refer to these ids: shop uses 2 and inn
    // uses 4, while greeting and bye carry none.
    bool ok = writeText(data / "Markers.xml",
                        list("Markers", {"<data id=\"1\" name=\"Red\" backgroundColor=\"#ff0000\"/>",
                                         "<data id=\"2\" name=\"Blue\" backgroundColor=\"#0000ff\"/>",
                                         "<data id=\"3\" name=\"Grey\" backgroundColor=\"#000000\"/>",
                                         "<data id=\"4\" name=\"Green\" backgroundColor=\"#00ff00\"/>"}));
    ok = ok && writeText(data / "MessageTable.xml",
                         list("MessageTable",
                              {"<message id=\"0\" name=\"greeting\"><![CDATA[Hello]]><![CDATA[]]></message>",
                               "<message id=\"1\" marker=\"2\" name=\"shop\"><![CDATA[Welcome]]><![CDATA[]]></message>",
                               "<message id=\"2\" name=\"bye\"><![CDATA[Bye]]><![CDATA[]]></message>",
                               "<message id=\"3\" marker=\"4\" name=\"inn\"><![CDATA[Rest?]]><![CDATA[]]></message>"}));
    // The ids have gaps, so that row and id differ: row 1 is id 2 and row 2 is id 5.
    ok = ok && writeText(data / "Scripts.xml",
                         list("Scripts", {"<data id=\"0\" name=\"main\"><![CDATA[start();]]></data>",
                                          "<data id=\"2\" name=\"door\"><![CDATA[open();]]></data>",
                                          "<data id=\"5\" name=\"chest\"><![CDATA[take();]]></data>"}));
    // In each table the two comma lists have the same length: Cave has two enemy ids and two
    // priorities, Deep has one of each.
    return ok && writeText(data / "EnemyTables.xml",
                           list("EnemyTables",
                                {"<data id=\"0\" name=\"Cave\" enemyIDs=\"0,1\" enemyPriorities=\"10,2\"/>",
                                 "<data id=\"1\" name=\"Deep\" enemyIDs=\"2\" enemyPriorities=\"5\"/>"}));
}

}  // namespace dkit
