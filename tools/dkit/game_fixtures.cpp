/*
 * Builds a small game project on disk from data held in the code, so that the in-game windows have
 * known pictures, tables and scripts. writeProject makes the main folders first, saves the skin,
 * the wait cursor and two tables, then hands on to the script files and the battle pictures.
 * Pictures are painted pixel by pixel into a Bitmap, while the message, formula, script and novel
 * lists go through the database records' own XML output. Saving stops at the first error text and
 * leaves the files written before it in place.
 */
#include "game_fixtures.h"

#include <iterator>
#include <memory>
#include <utility>

#include "database/editor_lists.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "media/bitmap.h"
#include "platform/atomic_save.h"

namespace game_fixtures {

namespace {

constexpr uint32_t kOuter = 0xFFE0E0E0u;  // bytes as A R G B
constexpr uint32_t kInner = 0xFF3060C0u;
constexpr uint32_t kCursor = 0xFFFFD040u;
constexpr uint32_t kArrow = 0xFF60E060u;

// Two-colour corners and edges on black, the cursor piece and three arrows.
void drawSkin(Bitmap& skin) {
    skin.setAlphaEnabled(true);
    skin.create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) skin.setPixel(x, y, 0xFF000000u);
    // Colours a pixel by its distance d to the nearest edge of the 64 x 64 square: 0 and 1 give
    // the outer line, 2 and 3 the inner one. (1, 30) has dx 1 and dy 30, so it is kOuter; (50, 61)
    // has dx 13 and dy 2, so it is kInner.
    auto frameLines = [&](int px, int py) {
        // A piece of the frame square (0..63 with its border 2 pixels from the outside).
        const int dx = std::min(px, 63 - px), dy = std::min(py, 63 - py);
        const int d = std::min(dx, dy);
        if (d <= 1) return kOuter;
        if (d <= 3) return kInner;
        // Zero means no line here, and the loop below then leaves the black. It is written 0u
        // because the returns of a lambda without a stated type must agree, and the others are
        // uint32_t.
        return 0u;
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool framePart = x < 16 || x >= 48 || y < 16 || y >= 48;
            if (!framePart) continue;
            if (const uint32_t c = frameLines(x, y)) skin.setPixel(x, y, c);
        }
    // The cursor at (16, 16): a right-pointing triangle.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x >= 2 && x - 2 <= (y < 8 ? y : 15 - y)) skin.setPixel(16 + x, 16 + y, kCursor);
    // Arrows: up at (16, 32), down at (32, 16), right at (32, 32).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distance from column 8, the axis of the up and down arrows. For the up arrow row 3
            // allows 0, a tip of one pixel, and row 12 allows 9, the whole 16 pixel width; the
            // down arrow runs the other way round.
            const int half = std::abs(x - 8);
            if (y >= 3 && y <= 12 && half <= y - 3) skin.setPixel(16 + x, 32 + y, kArrow);
            if (y >= 3 && y <= 12 && half <= 12 - y) skin.setPixel(32 + x, 16 + y, kArrow);
            const int vhalf = std::abs(y - 8);
            if (x >= 3 && x <= 12 && vhalf <= 12 - x) skin.setPixel(32 + x, 32 + y, kArrow);
        }
}

// The values differ from their keys, so a text that was looked up can be told from a bare key. The
// novel scene "string" asks for FRAME_TITLE.
const char* const kStringTable =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<StringTable>\r\n"
    "<string name=\"FRAME_TITLE\">Camp</string>\r\n"
    "<string name=\"Yes\">Surely</string>\r\n"
    "<string name=\"No\">Never</string>\r\n"
    "</StringTable>\r\n";

std::string messageTable() {
    Element root(u"MessageTable");
    struct Entry {
        const char16_t* first;
        const char16_t* second;
    };
    // English goes in as message 0 and German as message 1. The doubled backslash puts a backslash
    // and an f into the text, not a form feed; the second entry has that mark in its German text
    // alone.
    const Entry entries[] = {
        {u"Welcome to the inn.\\fRest well.", u"Willkommen im Gasthaus.\\fSchlaf gut."},
        {u"The door is locked.", u"Die Tür ist verschlossen.\\fDu brauchst einen Schlüssel."},
    };
    // Ids follow the array order from 0, so the second entry is id 1. The novel scene "basic"
    // refers to @message/1, so reordering the entries touches that scene too.
    int id = 0;
    for (const Entry& e : entries) {
        MessageTableData record;
        record.setId(id++);
        record.setMessage(0, e.first);
        record.setMessage(1, e.second);
        root.appendChild(record.toXmlElement());
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + toMultiByte(root.writeElement());
}

// The novel scenes of the transcript checks, by name.
const std::pair<const char16_t*, const char16_t*> kNovels[] = {
    {u"basic", u"<msg text=\"Hello\" text2=\"こんにちは\"/><msg text=\"@message/1\"/>"},
    {u"choice",
     u"<msg text=\"Pick\"/><menu title=\"Where?\"><menuitem text=\"Left\" target=\"L\"/><menuitem text=\"Right\" "
     u"target=\"R\"/></menu><label id=\"L\"/><msg text=\"You went left\"/><goto target=\"end\"/><label id=\"R\"/>"
     u"<msg text=\"You went right\"/><label id=\"end\"/>"},
    {u"cond",
     u"<msg text=\"A\" cond=\"0\"/><msg text=\"B\" cond=\"1\"/><msg text=\"C\" cond=\"@formula/always\"/>"
     u"<msg text=\"D\" cond=\"@formula/never\"/>"},
    {u"string", u"<msg text=\"@string/FRAME_TITLE\"/>"},
    {u"script", u"<script><![CDATA[TextToWav.speak(\"from script\"); waitFrame(2);]]></script><msg text=\"after\"/>"},
    {u"script-record", u"<script src=\"speaker\"/><msg text=\"after\"/>"},
    {u"undefined", u"<msg text=\"A\"/><dance/>"},
    {u"nolabel", u"<goto target=\"nowhere\"/>"},
    {u"nosuch", u"<script src=\"nosuch\"/>"},
    {u"loop", u"<label id=\"a\"/><stopse/><goto target=\"a\"/>"},
    {u"scroll", u"<msg text=\"L1\\nL2\\nL3\\nL4\\nL5\\nL6\\nL7\\nL8\\nL9\\nL10\\nL11\\nL12\\nL13\\nL14\\nL15\\nL16\\n"
                u"L17\\nL18\\nL19\\nL20\"/>"},
};

// A list of text records (id from 0, or from 1 for formulas) as its XML file.
template <class Record>
std::string textList(const char16_t* tag, const std::pair<const char16_t*, const char16_t*>* entries, size_t count,
                     int firstId, void (Record::*set)(std::u16string)) {
    // The entries come as a bare pointer, so count must match the array behind it. The member
    // pointer set chooses the field for the second string, which lets formulas, scripts and novels
    // share this code.
    Element root(tag);
    for (size_t i = 0; i < count; ++i) {
        Record record;
        record.setId(firstId + static_cast<int>(i));
        record.setName(entries[i].first);
        (record.*set)(entries[i].second);
        root.appendChild(record.toXmlElement());
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + toMultiByte(root.writeElement());
}

// The script fixtures' files: a colour-keyed tile, JScript sources, formulas, scripts and the
// novel scenes.
std::optional<std::string> writeScriptFiles(const std::filesystem::path& folder) {
    // The error code is not looked at; a folder that could not be made is left to show up in the
    // saves below. Graphics and Data are not created here, so writeProject has to make them before
    // the call.
    std::error_code ec;
    std::filesystem::create_directories(folder / "Scripts", ec);
    Bitmap tile;
    tile.create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tile.setPixel(x, y, x < 8 ? 0xFFFF00FFu : 0xFFFFFF00u);
    if (!tile.saveAs(toWide((folder / "Graphics" / "tile.png").string()))) return toMultiByte(tile.getLastError());
    const std::pair<const char*, const char*> files[] = {
        {"Scripts/calc.js", "function twice(s) { return s + s; }\n"},
        {"Scripts/other.js", "function other() { return 'other'; }\n"},
        {"Scripts/broken.js", "function (\n"},
        {"Scripts/empty.js", ""},
        {"Scripts/Game.txt", ""},
        // The game starts in the town: a script that does nothing keeps it quiet there.
        {"Scripts/Town.txt", "var town = 0;\n"},
    };
    for (const auto& [name, text] : files)
        if (auto error = platform::saveFileAtomically(folder / name, text)) return error;
    const std::pair<const char16_t*, const char16_t*> formulas[] = {{u"always", u"1"}, {u"never", u"0"}};
    // The scene "script-record" names speaker, while the scene "nosuch" asks for a name that this
    // list does not have.
    const std::pair<const char16_t*, const char16_t*> scripts[] = {{u"speaker", u"TextToWav.speak(\"from record\");"}};
    const std::pair<std::string, std::string> lists[] = {
        {"Formulas.xml", textList<FormulaData>(u"Formulas", formulas, 2, 1, &FormulaData::setFormula)},
        {"Scripts.xml", textList<ScriptData>(u"Scripts", scripts, 1, 0, &ScriptData::setScript)},
        {"NovelScripts.xml", textList<NovelScriptData>(u"NovelScripts", kNovels, std::size(kNovels), 0,
                                                       &NovelScriptData::setScript)},
    };
    for (const auto& [name, text] : lists)
        if (auto error = platform::saveFileAtomically(folder / "Data" / name, text)) return error;
    return std::nullopt;
}

// A picture of the size drawn pixel by pixel: `paint` answers the colour (0 transparent).
template <class Paint>
std::optional<std::string> savePicture(const std::filesystem::path& path, int width, int height, Paint paint) {
    Bitmap picture;
    picture.setAlphaEnabled(true);
    picture.create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, paint(x, y));
    if (!picture.saveAs(toWide(path.string()))) return toMultiByte(picture.getLastError());
    return std::nullopt;
}

// Inside the ellipse of centre (cx, cy) and radii (rx, ry).
bool inEllipse(int x, int y, double cx, double cy, double rx, double ry) {
    // Distances are scaled by the radii, so the edge is at 1.0 and counts as inside. For an eye of
    // centre 24 and radius 4, x = 28 in the centre row gives 1.0 and is in; x = 29 gives 1.5625
    // and is out. The radii must not be 0.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// An enemy of the battle fixtures: a body of its colour with two white eyes; a wide kind
// (wings) gets triangles at its sides.
uint32_t enemyPixel(int x, int y, uint32_t body, bool wings) {
    // The eyes lie within the body's ellipse, so they are tested first; otherwise the body colour
    // would cover them.
    if (inEllipse(x, y, 24, 26, 4, 4) || inEllipse(x, y, 40, 26, 4, 4)) return 0xFFFFFFFFu;
    if (inEllipse(x, y, 32, 36, 20, 18)) return body;
    // The wings widen downwards beside the body: row 30 fills x 10 to 13 at the left and 51 to 53
    // at the right, and row 40 reaches both edges. The numbers fit a picture 64 pixels wide.
    if (wings && y >= 20 && y <= 40 && (x < 14 ? x >= 40 - y : x > 50 && 63 - x >= 40 - y)) return body;
    return 0;
}

// The treasure chest, the gold pile and the enemies' pictures with the catalogue entries that
// name them (enemy picture id = enemy id for the first six kinds).
std::optional<std::string> writeBattlePictures(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder / "Graphics" / "Enemies", ec);
    const std::filesystem::path system = folder / "Graphics" / "System";
    // The first match wins: the 2 pixel rim, the band in rows 12 to 15, then the lock. The lock
    // spans rows 10 to 20, but the band is tested before it, so the lock shows above and below the
    // band.
    if (auto error = savePicture(system / "chest.png", 48, 36, [](int x, int y) -> uint32_t {
            if (y < 2 || y > 33 || x < 2 || x > 45) return 0xFF402010u;
            if (y >= 12 && y <= 15) return 0xFFE0B030u;
            if (x >= 21 && x <= 26 && y >= 10 && y <= 20) return 0xFFF0D060u;
            return 0xFF905020u;
        }))
        return error;
    // 11.5 is the middle of columns 0 to 23, which keeps the disc symmetric. The return type is
    // spelled out because the plain 0 is an int and the colours are unsigned, so it could not be
    // deduced.
    if (auto error = savePicture(system / "gold.png", 24, 24, [](int x, int y) -> uint32_t {
            if (!inEllipse(x, y, 11.5, 11.5, 11, 11)) return 0;
            return inEllipse(x, y, 11.5, 11.5, 7, 7) ? 0xFFF0D040u : 0xFFC09020u;
        }))
        return error;
    struct Kind {
        const char* file;
        uint32_t body;
        bool wings;
    };
    // The position in this array becomes the EnemyImage id, slime 0 up to newt 5, so a new kind
    // belongs at the end.
    const Kind kinds[] = {{"slime.png", 0xFF30B040u, false}, {"sprite.png", 0xFFE0A0F0u, true},
                          {"ghoul.png", 0xFF708070u, false}, {"bat.png", 0xFF603080u, true},
                          {"rat.png", 0xFF909090u, false},   {"newt.png", 0xFFE07020u, false}};
    std::string entries;
    int id = 0;
    for (const Kind& kind : kinds) {
        if (auto error = savePicture(folder / "Graphics" / "Enemies" / kind.file, 64, 64,
                                     [&](int x, int y) { return enemyPixel(x, y, kind.body, kind.wings); }))
            return error;
        entries += "<EnemyImage id=\"" + std::to_string(id++) + "\" path=\"" + kind.file + "\"/>\r\n";
    }
    return platform::saveFileAtomically(folder / "Data" / "ResourceManager.xml",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ResourceManager>\r\n"
                                        "<EnemyImageList scale=\"1.0\">\r\n" + entries +
                                        "</EnemyImageList>\r\n</ResourceManager>\r\n");
}

}  // namespace

std::optional<std::string> writeProject(const std::filesystem::path& folder) {
    // The folders come before everything else, because the saves here and in the two helpers write
    // into them.
    std::error_code ec;
    std::filesystem::create_directories(folder / "Graphics" / "System", ec);
    std::filesystem::create_directories(folder / "Data", ec);
    Bitmap skin;
    drawSkin(skin);
    const std::filesystem::path skinPath = folder / "Graphics" / "System" / "system.png";
    if (!skin.saveAs(toWide(skinPath.string()))) return toMultiByte(skin.getLastError());
    // The wait cursor: four 16 x 16 frames, each a white bar at another height.
    Bitmap wait;
    wait.setAlphaEnabled(true);
    wait.create(64, 16);
    // y / 4 picks the bar's height and x / 16 the frame: (35, 9) gives 2 and 2, so frame 2 has its
    // bar in rows 8 to 11.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) wait.setPixel(x, y, y / 4 == x / 16 ? 0xFFFFFFFFu : 0xFF000000u);
    const std::filesystem::path waitPath = folder / "Graphics" / "System" / "cursor_wait.png";
    if (!wait.saveAs(toWide(waitPath.string()))) return toMultiByte(wait.getLastError());
    if (auto error = platform::saveFileAtomically(folder / "Data" / "StringTable.xml", kStringTable)) return error;
    if (auto error = platform::saveFileAtomically(folder / "Data" / "MessageTable.xml", messageTable())) return error;
    if (auto error = writeScriptFiles(folder)) return error;
    return writeBattlePictures(folder);
}

}  // namespace game_fixtures
