/*
 * Builds a single HTML page from maps and keeps the template it is poured into.
 * MapPageTemplateStore holds a settings document in memory, from which the template is read and
 * into which an edited one is written. For an export, mapsUnder gives the names, buildMapPage
 * appends a section per map to one body through renderMap, then puts the body into the template.
 * exportMapPage writes the result only after the whole page was built. Element ids and class names
 * in the body must match those the template's scripts use.
 */
#include "editor/frame/map_html_page.h"

#include <algorithm>
#include <cstdio>

#include "foundation/path_utilities.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element_lookup.h"
#include "foundation/xml_parser.h"
#include "map/map_hierarchy.h"
#include "map/myr_map.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"
#include "platform/settings_path.h"
#include "platform/utf.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// Pixels per map cell in the picture. Positions add one more cell for the margin, so column 3
// starts at 3 * 16 + 16 = 64.
constexpr int kCell = 16;

// Pads with zeros up to width: number(7, 2) is "07", while number(123, 2) stays "123". The buffer
// holds any 32-bit int with its sign.
std::u16string number(int value, int width = 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return toWide(text);
}

// Deletes the picture file however the page ends.
class TempFile {
public:
    explicit TempFile(std::string path) : path(std::move(path)) {}
    ~TempFile() {
        // The overload with an error code does not throw, which a destructor must not do; a file
        // already gone is no problem either.
        std::error_code ignored;
        if (!path.empty()) fs::remove(path, ignored);
    }
    // A copy would delete the same file a second time, perhaps while the other object still needs
    // it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& get() const { return path; }

private:
    std::string path;
};

// The temporary copy wins over the file in the map folder, so the page shows the map as it stands
// in the editor. Without a temporary folder the map folder is used directly.
fs::path mapFile(const MapPageRequest& request, const std::string& name) {
    std::error_code error;
    const fs::path copy = request.tempFolder / (name + ".map");
    if (!request.tempFolder.empty() && fs::is_regular_file(copy, error)) return copy;
    return request.mapFolder / (name + ".map");
}

bool isSafeName(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return false;
    // The unsigned parameter matters: with a signed char, bytes from 0x80 up would be negative,
    // fall below 0x20 and refuse names with accented letters.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// One map's picture, areas and event descriptions; false when the map cannot be read.
bool renderMap(const fs::path& path, std::u16string& body) {
    // Both failure returns come before the first append, so a map that fails adds nothing to body
    // here.
    MyrMap map;
    try {
        map.load(path.string());
    } catch (const std::exception&) {
        return false;
    }
    // Lives until the function returns, so the picture is still there when it is encoded below.
    const TempFile png(makeTempFileName("maze.png", true));
    // The map editor's colours of the floor.
    const MyrMap::OverheadColours colours = map.getOverheadColours();
    if (png.get().empty() || !map.saveAsImage(png.get(), colours.background, colours.text)) return false;
    body += u"<div class='maze-image'>\r\n<img src='data:image/png;base64,";
    // The picture is embedded in the page itself, so the exported file needs no image beside it.
    body += toWide(base64EncodeFile(fs::path(png.get())));
    body += u"'>\r\n";
    // Plain pointers to events the map owns, valid as long as map is. They are sorted by type,
    // then row, then column; the stable sort keeps the event manager's order for events equal in
    // all three.
    std::vector<const GameEvent*> events;
    for (const auto& event : map.getEventManager().getEvents()) events.push_back(event.get());
    std::stable_sort(events.begin(), events.end(), [](const GameEvent* a, const GameEvent* b) {
        if (a->getType() != b->getType()) return a->getType() < b->getType();
        if (a->getRow() != b->getRow()) return a->getRow() < b->getRow();
        return a->getColumn() < b->getColumn();
    });
    std::u16string descriptions;
    for (const GameEvent* event : events) {
        const Rect marker = MyrMap::shiftEventMarker(*event, kCell, event->getColumn() * kCell + kCell,
                                                     event->getRow() * kCell + kCell);
        // The body's length serves as a number that does not repeat: body grows with each link and
        // is shared by all maps of the page. A counter starting again per map would give two maps
        // the same ids.
        const std::u16string id = u"event" + number(static_cast<int>(body.size()));
        body += u"<a class='area' style='left: " + number(marker.x) + u"px; top: " + number(marker.y) +
                u"px;' href='#' onclick='showEvent(\"" + id + u"\");";
        int x = 0, y = 0;
        // Warp floors whose script yields a target also pass the target's pixel position, computed
        // with the same margin as the markers.
        if (isWarpFloor(event->getType()) && parseWarpScript(*event, x, y)) {
            body += u"showWarp(this, " + number(x * kCell + kCell) + u", " + number(y * kCell + kCell) + u");";
        }
        body += u" return false;'></a>\r\n";
        // Collected apart from the links, because the descriptions belong after the picture's div.
        // N counts rows from the bottom: with height 20 and row 5 it is 14.
        descriptions += u"<div id='" + id + u"' class='event-container'>\r\n<div class='event-title'>( X:" +
                        number(event->getColumn(), 2) + u", Y:" + number(event->getRow(), 2) + u", N:" +
                        number(map.getHeight() - event->getRow() - 1, 2) + u" ) " + escapeHtml(event->getName(0)) +
                        u"</div>\r\n<pre align='left'><code class='js'>" + escapeHtml(event->getScript()) +
                        u"</code></pre>\r\n</div>\r\n";
    }
    body += u"\r\n</div>\r\n" + descriptions;
    return true;
}

// Inserted text is not searched again, so a replacement that holds the searched text cannot loop.
// The searched text must not be empty, or start would never advance.
std::u16string replaceEvery(std::u16string text, std::u16string_view what, std::u16string_view with) {
    std::u16string out;
    size_t start = 0;
    for (size_t at; (at = text.find(what, start)) != std::u16string::npos; start = at + what.size()) {
        out.append(text, start, at - start);
        out += with;
    }
    out.append(text, start);
    return out;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. %output% marks where
// buildMapPage puts the body; showClass hides all elements of a class before showing the one asked
// for.
const std::u16string& defaultMapPageTemplate() {
    static const std::u16string text =
        u"<html>\r\n<head>\r\n<link rel='stylesheet' href='Resources/maze.css'>\r\n<script><!--\r\n"
        u"function showClass(id, className) {\r\n"
        u"\t\tvar elements = document.getElementsByClassName(className);\r\n"
        u"\t\tfor (var i = 0; i < elements.length; ++i)\r\n"
        u"\t\t\telements[i].style.display = 'none';\r\n"
        u"\t\tdocument.getElementById(id).style.display = 'block';\r\n"
        u"\t\treturn false;\r\n}\r\n"
        u"function showMaze(id) { return showClass(id, 'maze-container'); }\r\n"
        u"function showEvent(id) { return showClass(id, 'event-container'); }\r\n"
        u"-->\r\n</script>\r\n</head>\r\n<body>\r\n%output%\r\n</body>\r\n</html>\r\n";
    return text;
}

// Without a user settings folder savePath stays empty, and store then fails until setSavePath
// gives one.
MapPageTemplateStore::MapPageTemplateStore() {
    const std::string folder = platform::userSettingsFolder();
    if (!folder.empty()) savePath = fs::path(folder) / "Settings.xml";
    // An empty store: a template stored before any load goes into a new "Settings" document.
    loadFile({});
}

MapPageTemplateStore::~MapPageTemplateStore() = default;

void MapPageTemplateStore::load(const fs::path& program, const fs::path& project) {
    // The project's file is found through its resolver: one that is a link leading out of the
    // project folder is not read.
    const platform::PathResult inProject = platform::PathResolver(project).resolve(std::string_view("Resources/Settings.xml"));
    std::error_code error;
    for (const fs::path& path : {savePath, program / "Resources/Settings.xml", inProject ? inProject.path() : fs::path()}) {
        if (path.empty() || !fs::is_regular_file(path, error)) continue;
        // A trial parse: loadFile answers a broken file with an empty document, so the check has
        // to come first for the search to go on to the next candidate.
        XMLParser candidate;
        if (!candidate.load(path) || !candidate.getRootElement()) continue;
        loadFile(path);
        return;
    }
    loadFile({});
}

// Leaves settings with a root element in every case, which store relies on when it appends a new
// entry.
void MapPageTemplateStore::loadFile(const fs::path& path) {
    settings = std::make_unique<XMLParser>();
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error) || !settings->load(path) || !settings->getRootElement())
        settings->setRootElement(std::make_unique<Element>(u"Settings"));
    const Element* element = findElementById(*settings, u"id", u"maze");
    templateText = element ? element->getText() : defaultMapPageTemplate();
}

// Edits the document in memory first and then saves it whole, so other settings read from the
// program's or project's file go into the per-user file too.
bool MapPageTemplateStore::store(const std::u16string& text, std::string* error) {
    Element* element = findElementById(*settings, u"id", u"maze");
    // Takes ownership of the removed element, which keeps it alive until the function returns.
    std::unique_ptr<Element> removed;
    if (text.empty()) {
        if (element && element->getParent()) removed = element->getParent()->removeChild(element);
    } else if (element) {
        // Reusing the element keeps its attributes; only the CDATA text is exchanged, or added
        // when the element has none.
        if (Element* cdata = element->findCDataChild()) {
            cdata->setCData(text);
        } else {
            element->appendChild(std::make_unique<Element>())->setCData(text);
        }
    } else {
        auto created = std::make_unique<Element>(u"Export");
        created->setAttribute(u"type", u"html");
        // The id is what loadFile searches for, so the entry is found again on the next load.
        created->setAttribute(u"id", u"maze");
        created->appendChild(std::make_unique<Element>())->setCData(text);
        settings->getRootElement()->appendChild(std::move(created));
    }
    // The checks run in order: the folder has to exist before the document can be written into it.
    const bool saved = !savePath.empty() && platform::makePrivateFolders(savePath.parent_path().string()) &&
                       settings->saveAs(savePath);
    if (!saved) {
        if (error) *error = "Couldn't save " + savePath.string();
        // Replaces the edited document with a fresh one, so the edit that could not be saved does
        // not slip into the file with a later store.
        loadFile(savePath);
        return false;
    }
    // Set only after a successful save.
    templateText = text.empty() ? defaultMapPageTemplate() : text;
    return true;
}

std::vector<std::string> mapsUnder(const std::string& hierarchy, const std::string& item) {
    MapHierarchy tree;
    tree.read(toWide(hierarchy));
    const std::u16string wanted = toWide(item);
    std::vector<std::string> maps;
    for (const MapHierarchy::Item* found : tree.preOrder()) {
        // The first match in pre-order decides; later items of the same name are not looked at. No
        // match gives an empty list.
        if (found->name() != wanted) continue;
        for (const MapHierarchy::Item* below : tree.preOrder(found))
            if (!below->hasFolderImage() && below->children.empty()) maps.push_back(toMultiByte(below->name()));
        break;
    }
    return maps;
}

// Works character by character, so the "&" of a reference just written is not escaped again: "a<b"
// becomes "a&lt;b".
std::u16string escapeHtml(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

MapPageResult buildMapPage(const MapPageRequest& request) {
    MapPageResult result;
    std::u16string body;
    // The selection list appears for two maps or more. Its values, "maze0", "maze1" and so on,
    // equal the ids of the map sections below, which is how showMaze finds them.
    if (request.maps.size() > 1) {
        body += u"<div class='maze-select-container'>\r\n<select class='maze-select'"
                u"onchange='javascript:showMaze(this.options[this.selectedIndex].value);'>\r\n";
        for (size_t i = 0; i < request.maps.size(); ++i) {
            body += u"<option value='maze" + number(static_cast<int>(i)) + u"'>" + escapeHtml(toWide(request.maps[i])) +
                    u"</option>\r\n";
        }
        body += u"</select>\r\n</div>\r\n";
    }
    for (size_t i = 0; i < request.maps.size(); ++i) {
        const fs::path path = mapFile(request, request.maps[i]);
        body += u"<div id='maze" + number(static_cast<int>(i)) + u"' class='maze-container'>\r\n";
        // The name check comes first, so a refused name is not loaded. The first map that fails
        // ends the build, and page stays empty.
        if (!isSafeName(request.maps[i]) || !renderMap(path, body)) {
            result.error = "Couldn't open " + path.string();
            return result;
        }
        body += u"</div>\r\n";
    }
    // The body goes in before the title, so a "%output%" within the title stays as text.
    result.page = replaceEvery(replaceEvery(request.pageTemplate, u"%output%", body), u"%title%", request.title);
    return result;
}

std::optional<std::string> exportMapPage(const MapPageRequest& request, const fs::path& out) {
    const MapPageResult result = buildMapPage(request);
    if (!result.error.empty()) return result.error;
    // The save call gives a true value on failure, hence the message in this branch.
    if (platform::saveFileAtomically(out, platform::utf16ToUtf8(result.page))) return "Couldn't save " + out.string();
    return std::nullopt;
}

}  // namespace editor
