/*
 * Converts between the XML of a string table file and name/value rows, and finds the default keys
 * that the rows lack. Row order is kept both ways, and repeated names are not merged.
 */
#include "editor/frame/string_table_file.h"

#include <set>

#include "foundation/string_table.h"
#include "foundation/xml_parser.h"

namespace editor {

bool StringTableFile::read(const std::filesystem::path& path) {
    rows.clear();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    XMLParser parser;
    // An empty file counts as a table without rows; any other load failure returns false, so the
    // caller can tell it from an empty table.
    if (!parser.load(path)) return parser.getLoadStatus() == XmlLoadStatus::Empty;
    const Element* root = parser.getRootElement();
    if (!root) return true;
    for (const Element* entry : root->getElementsByTagName(u"string")) {
        rows.push_back({entry->getAttribute(u"name"), entry->getInnerText()});
    }
    return true;
}

bool StringTableFile::save(const std::filesystem::path& path) const {
    XMLParser parser;
    auto root = std::make_unique<Element>(u"StringTable");
    for (const StringRow& row : rows) {
        Element* entry = root->appendChild(std::make_unique<Element>(u"string"));
        entry->setAttribute(u"name", row.name);
        // An empty value is stored as an element without a text child.
        if (!row.value.empty()) entry->appendChild(std::make_unique<Element>())->setText(row.value);
    }
    parser.setRootElement(std::move(root));
    return parser.saveAs(path);
}

std::vector<std::u16string> missingKeys(const StringTable& defaults, const std::vector<StringRow>& rows) {
    std::set<std::u16string_view> named;
    // The views point into rows, which outlives the set.
    for (const StringRow& row : rows) named.insert(row.name);
    std::vector<std::u16string> keys;
    for (const auto& [key, text] : defaults.getTable()) {
        // Keys with line breaks or tabs are never offered.
        if (key.empty() || named.count(key) || key.find_first_of(u"\r\n\t") != std::u16string::npos) continue;
        keys.push_back(key);
    }
    return keys;
}

}  // namespace editor
