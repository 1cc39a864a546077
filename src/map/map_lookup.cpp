#include "map/map_lookup.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "foundation/game_resource_file.h"
#include "foundation/path_utilities.h"
#include "foundation/text_file.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_report_capture.h"
#include "map/companion_file.h"
#include "map/map_file_paths.h"
#include "platform/notifier.h"
#include "platform/read_file.h"
#include "platform/utf.h"

namespace {

bool isStoredFile(const std::u16string& path) { return findStoredMapFile(path).has_value(); }

// The encoding the XML declaration of a companion without a byte-order mark names, when its
// bytes are of that encoding: guessing would read a UTF-8 name that is also valid Shift_JIS
// ("Caf\xC3\xA9") as Shift_JIS. Undefined (guess) otherwise.
TextEncoding declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return TextEncoding::Undefined;
    const std::string_view head = bytes.substr(0, bytes.find("?>"));
    const size_t at = head.find("encoding=");
    if (at == std::string_view::npos || at + 10 > head.size()) return TextEncoding::Undefined;
    const char quote = head[at + 9];
    const size_t end = head.find(quote, at + 10);
    if ((quote != '"' && quote != '\'') || end == std::string_view::npos) return TextEncoding::Undefined;
    std::string name;
    for (char c : head.substr(at + 10, end - at - 10))
        if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (name == "UTF8") return platform::isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Undefined;
    if (name == "SHIFTJIS") return TextEncoding::ShiftJis;
    if (name == "EUCJP") return TextEncoding::EucJp;
    return TextEncoding::Undefined;
}

}  // namespace

bool findMapFile(const std::u16string& name) {
    if (name.empty()) return false;
    if (isStoredFile(name)) return true;
    if (std::filesystem::path(name).is_absolute()) return false;
    if (isStoredFile(u"Project2D/" + name) || isStoredFile(u"Project/" + name)) return true;
    const std::u16string entry = u"Dungeon/" + getFileTitleWide(name, true) + u".map";
    const auto data = GameResourceFile::getInstance().getEntryData(entry);
    return data && !data->empty();
}

namespace {

// The companion's root start tag from `at` (its "<") to its ">", a ">" inside a quoted value
// not counting; the rest of the text when it has none.
std::u16string_view startTagAt(std::u16string_view text, size_t at) {
    char16_t quote = 0;
    for (size_t end = at; end < text.size(); ++end) {
        const char16_t c = text[end];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return text.substr(at, end - at);
        }
    }
    return text.substr(at);
}

}  // namespace

void readMapDisplayNames(const std::u16string& mapName, std::u16string& name, std::u16string& name2) {
    std::u16string text;
    for (const std::u16string prefix : {u"", u"Project/", u"Project2D/"}) {
        const std::u16string stored = prefix + mapName + u".xml";
        if (!prefix.empty() && std::filesystem::path(mapName).is_absolute()) break;
        const auto file = findStoredMapFile(stored);
        if (!file) continue;
        // No larger than the floor reader reads a companion: a larger file is refused unread,
        // with a warning naming it.
        platform::ReadFailure failure;
        const std::optional<std::string> bytes = platform::readRegularFile(*file, &failure, kMaxCompanionBytes);
        if (!bytes) {
            if (failure.code == EFBIG) platform::warn(failure.message);
            continue;
        }
        decodeText(*bytes, text, declaredEncoding(*bytes));
        break;
    }
    // The names as the floor reads them (references such as "&amp;" decoded): the root's start
    // tag alone is read as an empty element. A tag that does not read leaves the names unset,
    // without a report (the floor's own reading reports the file).
    if (const size_t at = text.find(u"<Map name=\""); at != std::u16string::npos) {
        std::u16string tag(startTagAt(text, at));
        if (tag.ends_with(u'/')) tag.pop_back();
        tag += u"/>";
        XmlReportCapture quiet;
        XMLParser parser;
        if (parser.parse(tag) && parser.getRootElement()) {
            const Element& root = *parser.getRootElement();
            if (root.hasAttribute(u"name")) name = root.getAttribute(u"name");
            if (root.hasAttribute(u"name2")) name2 = root.getAttribute(u"name2");
        }
    }
    if (name.empty()) name = mapName;
    if (name2.empty()) name2 = name;
}
