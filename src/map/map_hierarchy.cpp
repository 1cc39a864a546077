#include "map/map_hierarchy.h"

#include "foundation/field_formats.h"
#include "foundation/game_resource_file.h"
#include "foundation/text_file.h"
#include "foundation/text_body.h"
#include "platform/utf.h"
#include "script/script_library.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/file_logger.h"
#include "platform/atomic_save.h"
#include "platform/code_page.h"
#include "platform/path_resolver.h"

namespace {

// The text after the first blank, or empty.
std::u16string_view afterBlank(std::u16string_view text) {
    const size_t blank = text.find(u' ');
    return blank == std::u16string_view::npos ? std::u16string_view() : text.substr(blank + 1);
}

// The lines are parsed alike from decoded text (char16_t) and, for the code pages in which
// every byte below 0x40 is a character of its own (CP932, UTF-8), from the file's bytes (char):
// there digits, blanks, CR and LF are never part of another character.
template <class Char>
unsigned unit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

// Blanks, an optional sign and decimal digits that fit an int, then one blank; `at` moves
// past them. False when the field is missing or malformed.
template <class Char>
bool readField(const Char*& at, const Char* end, int& value) {
    const Char* p = at;
    while (p < end && *p == Char(' ')) ++p;
    bool negative = false;
    if (p < end && (*p == Char('-') || *p == Char('+'))) negative = *p++ == Char('-');
    const Char* const digits = p;
    while (p < end && *p == Char('0')) ++p;  // leading zeros add nothing
    // Past them an int has at most ten digits: reading stops at eleven, and a twelfth digit
    // left under p fails as any character but the blank does.
    const Char* const stop = p + std::min<std::ptrdiff_t>(end - p, 11);
    uint64_t number = 0;
    while (p < stop && unit(*p) - '0' <= 9u) number = number * 10 + (unit(*p++) - '0');
    if (p == digits || p >= end || *p != Char(' ')) return false;
    if (number > uint64_t{INT32_MAX} + (negative ? 1 : 0)) return false;
    value = negative ? static_cast<int>(-static_cast<int64_t>(number)) : static_cast<int>(number);
    at = p + 1;
    return true;
}

// readField in a line that goes on to a CR or LF: that character stops every scan, so none
// needs to look for the end.
template <class Char>
[[gnu::always_inline]] inline bool readFieldBeforeBreak(const Char*& at, int& value) {
    const Char* p = at;
    // A map's child count: a lone 0.
    if (p[0] == Char('0') && p[1] == Char(' ')) {
        value = 0;
        at = p + 2;
        return true;
    }
    while (*p == Char(' ')) ++p;
    bool negative = false;
    if (*p == Char('-') || *p == Char('+')) negative = *p++ == Char('-');
    const Char* const digits = p;
    while (*p == Char('0')) ++p;  // leading zeros add nothing
    const Char* const significant = p;
    uint64_t number = 0;  // wraps past 19 digits, which fail on their count
    while (unit(*p) - '0' <= 9u) number = number * 10 + (unit(*p++) - '0');
    if (p == digits || *p != Char(' ') || p - significant > 10) return false;
    if (number > uint64_t{INT32_MAX} + (negative ? 1 : 0)) return false;
    value = negative ? static_cast<int>(-static_cast<int64_t>(number)) : static_cast<int>(number);
    at = p + 1;
    return true;
}

// The first CR or LF at or after p, else end. Bytes go eight at a time: names are short, and
// most lines end within the first word.
template <class Char>
const Char* findLineBreak(const Char* p, const Char* end) {
    if constexpr (sizeof(Char) == 1) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHigh = 0x8080808080808080ull;
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const uint64_t cr = word ^ (kOnes * '\r');
            const uint64_t lf = word ^ (kOnes * '\n');
            // Each mask's lowest bit marks its first match exactly (a borrow only runs upward).
            const uint64_t found = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHigh;
            if (found) {
                if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(found) / 8;
                break;
            }
            p += 8;
        }
    }
    while (p < end && *p != Char('\r') && *p != Char('\n')) ++p;
    return p;
}

// ASCII bytes widened into `out`; false (out partly written) at the first byte that is not.
// Eight bytes are checked at a time.
bool widenAscii(std::string_view bytes, char16_t* out) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHigh) return false;
        for (size_t k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>(bytes[i + k]);
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
        out[i] = static_cast<char16_t>(bytes[i]);
    }
    return true;
}

// A name that is not all ASCII, decoded alone into the store.
[[gnu::noinline]] std::u16string_view decodeName(NameStore& names, std::string_view name, platform::CodePage codePage) {
    return names.add(platform::decodeCodePage(name, codePage).value_or(std::u16string()));
}

// A line's fields, the name still a view into the line.
template <class Char>
struct LineFields {
    int children = 0;
    int state = 0;
    std::basic_string_view<Char> name;
};

// The child count, the state and the name up to the first CR or LF (not empty).
template <class Char>
bool parseFields(std::basic_string_view<Char> line, LineFields<Char>& out) {
    const Char* at = line.data();
    const Char* const end = at + line.size();
    if (!readField(at, end, out.children) || !readField(at, end, out.state)) return false;
    const Char* name = at;
    at = findLineBreak(at, end);
    out.name = std::basic_string_view<Char>(name, static_cast<size_t>(at - name));
    return at != name;
}

// The lines of a text one after another, split as splitHierarchyLines splits them.
template <class Char>
class LineCursor {
public:
    using View = std::basic_string_view<Char>;

    explicit LineCursor(View text) : text(text) {
        const Char crlfText[] = {Char('\r'), Char('\n')};
        crlf = text.find(View(crlfText, 2)) != View::npos;
    }

    // Units not read yet.
    size_t remaining() const { return text.size() - at; }

    bool next(View& line) {
        if (at >= text.size()) return false;
        size_t end = at;
        for (;;) {
            while (end < text.size() && text[end] != Char('\n')) ++end;
            // In a CR LF text a LF without its CR belongs to the line.
            if (end >= text.size() || !crlf || (end > at && text[end - 1] == Char('\r'))) break;
            ++end;
        }
        if (end >= text.size()) {
            line = text.substr(at);
            at = text.size();
        } else {
            line = text.substr(at, crlf ? end - 1 - at : end - at);
            at = end + 1;
        }
        return true;
    }

    // The next line with its fields (parsed false when they do not parse). The fields are read
    // on the way: the line ends where the name stops when a separator stands there, so most
    // lines are scanned once.
    [[gnu::always_inline]] bool next(View& line, LineFields<Char>& fields, bool& parsed) {
        if (at >= text.size()) return false;
        const Char* const begin = text.data() + at;
        const Char* const end = text.data() + text.size();
        // Most lines: fields, a name, and the text's separator at the first CR or LF.
        const Char* const lineBreak = findLineBreak(begin, end);
        const Char* p = begin;
        if (lineBreak != end && readFieldBeforeBreak(p, fields.children) && readFieldBeforeBreak(p, fields.state)) {
            const bool separator = crlf ? end - lineBreak >= 2 && lineBreak[0] == Char('\r') && lineBreak[1] == Char('\n')
                                        : *lineBreak == Char('\n');
            if (separator) {
                line = View(begin, static_cast<size_t>(lineBreak - begin));
                at = static_cast<size_t>(lineBreak - text.data()) + (crlf ? 2 : 1);
                fields.name = View(p, static_cast<size_t>(lineBreak - p));
                parsed = p != lineBreak;
                return true;
            }
        }
        return nextParsedAlone(line, fields, parsed);
    }

private:
    // The next line when it is not one of the most (the last line without a separator, a CR or
    // LF that is not the separator, fields that do not parse).
    [[gnu::noinline]] bool nextParsedAlone(View& line, LineFields<Char>& fields, bool& parsed) {
        next(line);
        parsed = parseFields(line, fields);
        return true;
    }

    View text;
    bool crlf = false;
    size_t at = 0;
};

}  // namespace

MapDatabase::TreeItem::TreeItem(int itemIndex, std::u16string_view line) : index(itemIndex) {
    childCount = readDecimal(line);
    const std::u16string_view rest = afterBlank(line);
    state = readDecimal(rest);
    name = std::u16string(afterBlank(rest));
}

namespace {

struct HierarchyNode {
    MapDatabase::TreeItem item;
    std::vector<size_t> children;
};

}  // namespace

std::vector<std::u16string_view> splitHierarchyLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    LineCursor<char16_t> cursor(text);
    for (std::u16string_view line; cursor.next(line);) lines.push_back(line);
    return lines;
}

std::vector<std::u16string> folderMapsIn(std::u16string_view hierarchyText, std::u16string_view mapName) {
    std::vector<HierarchyNode> nodes;
    for (std::u16string_view line : splitHierarchyLines(hierarchyText)) {
        if (line.empty()) continue;
        nodes.push_back({MapDatabase::TreeItem(static_cast<int>(nodes.size()), line), {}});
    }
    // Pre-order with child counts: a stack of the open items and how many children each still takes.
    std::vector<std::pair<size_t, int>> open;
    std::vector<size_t> parentOf(nodes.size(), SIZE_MAX);
    for (size_t i = 0; i < nodes.size(); ++i) {
        while (!open.empty() && open.back().second <= 0) open.pop_back();
        if (!open.empty()) {
            parentOf[i] = open.back().first;
            nodes[open.back().first].children.push_back(i);
            --open.back().second;
        }
        if (nodes[i].item.childCount > 0) open.emplace_back(i, nodes[i].item.childCount);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].item.isFolder() || nodes[i].item.name != mapName || parentOf[i] == SIZE_MAX) continue;
        const HierarchyNode& folder = nodes[parentOf[i]];
        std::vector<std::u16string> maps{folder.item.name};
        for (size_t child : folder.children)
            if (!nodes[child].item.isFolder()) maps.push_back(nodes[child].item.name);
        return maps;
    }
    return {};
}

std::vector<std::u16string> hierarchyMapNames(std::u16string_view hierarchyText) {
    std::vector<std::u16string> names;
    int index = 0;
    for (std::u16string_view line : splitHierarchyLines(hierarchyText)) {
        if (line.empty()) continue;
        MapDatabase::TreeItem item(index++, line);
        if (!item.isFolder()) names.push_back(std::move(item.name));
    }
    return names;
}

std::u16string readGameHierarchyText() {
    GameResourceFile& archive = GameResourceFile::getInstance();
    std::u16string text;
    if (archive.contains(u"Dungeon/MapHierarchy.ini")) {
        if (auto bytes = archive.getEntryData(u"Dungeon/MapHierarchy.ini")) {
            std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            data = data.substr(0, data.find('\0'));
            decodeText(data, text);
        }
    } else if (const platform::PathResult path =
                   platform::PathResolver(getScriptProjectFolder()).resolve(std::string_view("Project/MapHierarchy.ini"))) {
        // Through a resolver of the game's project: a Project folder or a file that is a link
        // out of the project gives no hierarchy (its lines would show as map names in the menus).
        std::string bytes;
        if (readFileBytes(path.path(), bytes)) decodeText(bytes, text);
    }
    return text;
}

std::vector<std::u16string> getFolderMaps(std::u16string_view mapName) {
    return folderMapsIn(readGameHierarchyText(), mapName);
}

bool isSafeMapName(std::string_view name) {
    if (name.empty() || name.size() > 247 || !platform::isValidUtf8(name)) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// ---- The editor's document ----

namespace {

std::uint8_t imageOfLine(int state) {
    if (state < 8192) return 1;
    return ((state >> 12) & 0xF) == 3 ? 3 : 2;
}

void appendLine(std::u16string& out, const MapHierarchy& tree, const MapHierarchy::Item& item) {
    const std::string numbers =
        std::to_string(item.children.size()) + " " + std::to_string(tree.stateOf(&item)) + " ";
    out.append(numbers.begin(), numbers.end());
    out += item.name();
    out += u'\n';
}

}  // namespace

bool parseHierarchyLine(std::u16string_view line, HierarchyLine& out) {
    LineFields<char16_t> fields;
    if (!parseFields(line, fields)) return false;
    out.children = fields.children;
    out.state = fields.state;
    out.name = std::u16string(fields.name);
    return true;
}

int MapHierarchy::Item::indexInParent() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i] == this) return static_cast<int>(i);
    return -1;
}

MapHierarchy::~MapHierarchy() { destroyItems(); }

void MapHierarchy::clear() {
    loadedFrom.clear();
    asLoaded.reset();
    selectedItem = nullptr;
    rootItem = nullptr;
    freeItems.clear();
    destroyItems();
    names.clear();
}

void MapHierarchy::destroyItems() {
    for (size_t b = 0; b < blocks.size(); ++b) {
        std::destroy_n(blocks[b], b + 1 == blocks.size() ? blockUsed : kBlockSize);
        ::operator delete(blocks[b]);
    }
    blocks.clear();
    blockUsed = kBlockSize;
}

void MapHierarchy::addBlock() {
    blocks.reserve(blocks.size() + 1);
    // Raw storage: each item is made when it is taken.
    blocks.push_back(static_cast<Item*>(::operator new(kBlockSize * sizeof(Item))));
    blockUsed = 0;
}

inline MapHierarchy::Item* MapHierarchy::newItem(std::uint8_t image) {
    Item* item;
    if (!freeItems.empty()) [[unlikely]] {
        item = freeItems.back();
        freeItems.pop_back();
    } else {
        if (blockUsed == kBlockSize) [[unlikely]]
            addBlock();
        item = new (blocks.back() + blockUsed++) Item();
    }
    item->image = image;
    return item;
}

MapHierarchy::Item* MapHierarchy::newItem(std::u16string_view name, std::uint8_t image) {
    Item* item = newItem(image);
    item->setName(names.add(name));
    return item;
}

void MapHierarchy::release(Item* top) {
    for (Item* item : preOrder(top)) {
        item->setName({});
        item->image = 1;
        item->expanded = item->expandedOnce = false;
        item->parent = nullptr;
        item->children.clear();
        freeItems.push_back(item);
    }
}

template <class Char, class NameOf>
bool MapHierarchy::readLines(std::basic_string_view<Char> text, const NameOf& nameOf, std::string* error) {
    LineCursor<Char> lines(text);
    std::basic_string_view<Char> line;
    LineFields<Char> fields;
    bool parsed = false;
    if (!lines.next(line, fields, parsed) || !parsed) {
        if (error) *error = "no map list in the file";
        return false;
    }
    rootItem = newItem(2);
    rootItem->setName(nameOf(fields.name));
    // A folder's children are taken at once: as many as its count, no more than the lines left
    // can hold (a line and its separator are at least six units).
    const auto takeChildren = [&](Item* folder, int count) {
        folder->children.reserve(std::min(static_cast<size_t>(count), lines.remaining() / 6 + 1));
    };
    takeChildren(rootItem, std::max(fields.children, 0));
    // A line's 0x20 holds only for an item that gets children (known at the end); the last line
    // with 0x2 is the selection.
    std::vector<Item*> expandedLines;
    if (fields.state & 0x20) expandedLines.push_back(rootItem);
    Item* selection = (fields.state & 0x2) ? rootItem : nullptr;
    // The innermost open folder and the children it still takes; the open folders around it.
    Item* folder = rootItem;
    int remaining = std::max(fields.children, 0);
    std::vector<std::pair<Item*, int>> outer;
    bool more = true;
    while ((more = lines.next(line, fields, parsed))) {
        while (remaining <= 0 && !outer.empty()) {
            std::tie(folder, remaining) = outer.back();
            outer.pop_back();
        }
        if (remaining <= 0) break;
        if (!parsed) {
            // A line that does not parse closes its folder; in the root it ends the reading.
            if (outer.empty()) {
                more = false;
                break;
            }
            std::tie(folder, remaining) = outer.back();
            outer.pop_back();
            continue;
        }
        --remaining;
        if (outer.size() >= kMaxDepth) {
            clear();
            if (error) *error = "folders nested deeper than 256 levels";
            return false;
        }
        Item* item = newItem(imageOfLine(fields.state));
        item->setName(nameOf(fields.name));
        item->parent = folder;
        if (fields.state & 0x20) [[unlikely]]
            expandedLines.push_back(item);
        if (fields.state & 0x2) [[unlikely]]
            selection = item;
        folder->children.push_back(item);
        if (fields.children > 0) {
            takeChildren(item, fields.children);
            outer.emplace_back(folder, remaining);
            folder = item;
            remaining = fields.children;
        }
    }
    // A line read when no folder took it any more is beyond the counts, like those after it.
    size_t unread = more && !line.empty() ? 1 : 0;
    while (lines.next(line)) unread += line.empty() ? 0 : 1;
    if (unread > 0) logWarningLine(u"MapHierarchy.ini: " + platform::utf8ToUtf16(std::to_string(unread)) +
                                   u" lines beyond the child counts were not read");
    for (Item* item : expandedLines)
        if (!item->children.empty()) item->expanded = item->expandedOnce = true;
    select(selection);
    return true;
}

bool MapHierarchy::read(std::u16string_view text, std::string* error) {
    clear();
    return readLines(text, [this](std::u16string_view name) { return names.add(name); }, error);
}

bool MapHierarchy::readBytes(std::string_view bytes, std::string* error) {
    const TextBody body = textBody(bytes);
    const bool byteLines = body.encoding != TextEncoding::Unicode && body.encoding != TextEncoding::Utf16Be &&
                           (body.codePage == platform::CodePage::ShiftJis || body.codePage == platform::CodePage::Utf8);
    if (!byteLines) {
        std::u16string text;
        decodeText(bytes, text);
        return read(text, error);
    }
    // A name of ASCII bytes is its characters; another is decoded alone, which gives what the
    // whole text's decoding gives there, since the bytes around it stand alone.
    const platform::CodePage codePage = body.codePage;
    clear();
    return readLines(
        body.bytes,
        [this, codePage](std::string_view name) {
            if (!widenAscii(name, names.room(name.size()))) [[unlikely]]
                return decodeName(names, name, codePage);
            return names.keep(name.size());
        },
        error);
}

namespace {

// Whether the file, its links followed, lies in the folder that holds it (a file not made yet
// counts by its folder; a link to nowhere counts as outside).
bool withinItsFolder(const std::filesystem::path& path, std::string* error) {
    if (platform::folderWithinProject(path, path.parent_path())) return true;
    if (error) *error = MapHierarchy::kLeadsOutside;
    return false;
}

}  // namespace

bool MapHierarchy::load(const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!withinItsFolder(path, error)) {
        clear();
        return false;
    }
    if (!readFileBytes(path, bytes)) {
        clear();
        std::error_code code;
        if (error) {
            if (!std::filesystem::exists(path, code)) *error = "No such file or directory";
            else if (std::filesystem::is_directory(path, code)) *error = "Is a directory";
            else *error = errno != 0 ? std::generic_category().message(errno) : std::string("cannot be read");
        }
        return false;
    }
    if (!readBytes(bytes, error)) return false;
    loadedFrom = path;
    return true;
}

void MapHierarchy::noteEdit() {
    if (!loadedFrom.empty() && !asLoaded) asLoaded = write();
}

bool MapHierarchy::holdsFile(const std::filesystem::path& path) const {
    if (loadedFrom.empty() || path != loadedFrom) return false;
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) return false;
    return !asLoaded || write() == *asLoaded;
}

int MapHierarchy::stateOf(const Item* item) const {
    return item->image * 0x1000 + (item == selectedItem ? 0x2 : 0) + (item->expanded ? 0x20 : 0) +
           (item->expandedOnce ? 0x40 : 0);
}

std::vector<MapHierarchy::Item*> MapHierarchy::preOrder(const Item* item) const {
    std::vector<Item*> items;
    Item* start = const_cast<Item*>(item ? item : rootItem);
    if (!start) return items;
    std::vector<Item*> stack{start};
    while (!stack.empty()) {
        Item* current = stack.back();
        stack.pop_back();
        items.push_back(current);
        stack.insert(stack.end(), current->children.rbegin(), current->children.rend());
    }
    return items;
}

std::string MapHierarchy::write(const Item* item) const {
    std::u16string text;
    for (const Item* current : preOrder(item)) appendLine(text, *this, *current);
    return platform::utf16ToUtf8(text);
}

std::optional<std::string> MapHierarchy::fileBytes(std::string* error) const {
    std::u16string text;
    for (const Item* item : preOrder()) {
        bool lossy = false;
        platform::encodeCodePage(item->name(), platform::CodePage::ShiftJis, &lossy);
        if (lossy) {
            if (error) *error = "\"" + platform::utf16ToUtf8(item->name()) + "\" cannot be stored in code page 932";
            return std::nullopt;
        }
        appendLine(text, *this, *item);
        text.insert(text.size() - 1, 1, u'\r');
    }
    return platform::encodeCodePage(text, platform::CodePage::ShiftJis).value_or(std::string());
}

bool MapHierarchy::save(const std::filesystem::path& path, std::string* error) {
    if (holdsFile(path)) return true;
    if (!withinItsFolder(path, error)) return false;
    const std::optional<std::string> bytes = fileBytes(error);
    if (!bytes) return false;
    if (const std::optional<std::string> failure = platform::saveFileAtomically(path, *bytes)) {
        if (error) *error = *failure;
        return false;
    }
    loadedFrom = path;
    asLoaded.reset();
    return true;
}

void MapHierarchy::select(Item* item) {
    noteEdit();
    selectedItem = item;
    for (Item* ancestor = item ? item->parent : nullptr; ancestor; ancestor = ancestor->parent)
        if (!ancestor->expanded) expand(ancestor);
}

void MapHierarchy::adopt(Item* parent, size_t at, Item* child) {
    child->parent = parent;
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), child);
}

MapHierarchy::Item* MapHierarchy::detach(Item* item) {
    Item* parent = item->parent;
    parent->children.erase(parent->children.begin() + item->indexInParent());
    item->parent = nullptr;
    return item;
}

MapHierarchy::Item* MapHierarchy::insertAfter(Item* sibling, std::u16string_view name, bool folder) {
    noteEdit();
    Item* item = newItem(name, folder ? 2 : 1);
    if (!rootItem) {
        item->image = 2;
        rootItem = item;
    } else if (!sibling || !sibling->parent) {
        adopt(rootItem, rootItem->children.size(), item);
    } else {
        adopt(sibling->parent, static_cast<size_t>(sibling->indexInParent()) + 1, item);
    }
    return item;
}

MapHierarchy::Item* MapHierarchy::insertInto(Item* folder, std::u16string_view name, bool folder_) {
    if (!rootItem || !folder) return insertAfter(nullptr, name, folder_);
    Item* item = newItem(name, folder_ ? 2 : 1);
    adopt(folder, folder->children.size(), item);
    return item;
}

void MapHierarchy::remove(Item* item) {
    if (!item || !item->parent) return;
    noteEdit();
    for (const Item* inside = selectedItem; inside; inside = inside->parent)
        if (inside == item) selectedItem = nullptr;
    release(detach(item));
}

void MapHierarchy::expand(Item* item) {
    noteEdit();
    if (item->hasFolderImage()) item->image = 3;
    item->expanded = item->expandedOnce = true;
}

void MapHierarchy::collapse(Item* item) {
    noteEdit();
    if (item->hasFolderImage()) item->image = 2;
    item->expanded = false;
}

bool MapHierarchy::canMove(const Item* item, const Item* target) {
    if (!item || !target || !item->parent) return false;
    for (const Item* above = target; above; above = above->parent)
        if (above == item) return false;
    return true;
}

bool MapHierarchy::moveInto(Item* item, Item* folder) {
    if (!canMove(item, folder)) return false;
    noteEdit();
    Item* selection = selectedItem;
    detach(item);
    for (Item* below : preOrder(item)) below->expandedOnce = false;
    adopt(folder, folder->children.size(), item);
    select(selection);
    return true;
}

bool MapHierarchy::moveBefore(Item* item, Item* target) {
    if (!canMove(item, target) || !target->parent) return false;
    noteEdit();
    Item* selection = selectedItem;
    Item* parent = target->parent;
    const int targetIndex = target->indexInParent();
    const Item* previous = targetIndex > 0 ? parent->children[static_cast<size_t>(targetIndex) - 1] : nullptr;
    detach(item);
    for (Item* below : preOrder(item)) below->expandedOnce = false;
    // The target's place after the item left.
    const size_t at = static_cast<size_t>(target->indexInParent());
    adopt(parent, previous == item ? at + 1 : at, item);
    select(selection);
    return true;
}

std::vector<MapHierarchy::MapListEntry> MapHierarchy::mapList(const Item* item) const {
    const std::vector<Item*> items = preOrder(item);
    // Sized once: grown entry by entry, a list of thousands is copied into fresh pages at each doubling.
    std::vector<MapListEntry> entries;
    entries.reserve(items.size());
    for (const Item* current : items) entries.push_back({std::u16string(current->name()), current->hasFolderImage()});
    return entries;
}
