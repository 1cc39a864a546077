#include "map/map_lookup.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "foundation/game_resource_file.h"
#include "foundation/path_utilities.h"
#include "foundation/text_file.h"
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

std::u16string attributeIn(std::u16string_view line, std::u16string_view attribute) {
    const std::u16string key = std::u16string(attribute) + u"=\"";
    size_t at = line.find(key);
    // "name=" must not match the end of "name2=" and the reverse: a match preceded by a letter
    // belongs to another attribute.
    while (at != std::u16string_view::npos && at > 0 && line[at - 1] != u' ' && line[at - 1] != u'\t')
        at = line.find(key, at + 1);
    if (at == std::u16string_view::npos) return {};
    const size_t start = at + key.size();
    const size_t end = line.find(u'"', start);
    return std::u16string(line.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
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
    const size_t at = text.find(u"<Map name=\"");
    if (at != std::u16string::npos) {
        const size_t end = text.find(u'\n', at);
        const std::u16string_view line = std::u16string_view(text).substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
        if (auto found = attributeIn(line, u"name"); !found.empty() || line.find(u" name=\"") != std::u16string_view::npos) name = found;
        if (auto found = attributeIn(line, u"name2"); !found.empty() || line.find(u" name2=\"") != std::u16string_view::npos) name2 = found;
    }
    if (name.empty()) name = mapName;
    if (name2.empty()) name2 = name;
}
