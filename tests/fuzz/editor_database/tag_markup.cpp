// Tag texts from arbitrary rows: every message and novel tag text reads back with the XML
// parser as one element named after the tag whose attributes are exactly the always-carried
// ones plus the taken, non-empty rows, in row order, with the values as the writer's escape
// rule gives them; a script block is one bare block holding no other end tag, or refused; and
// the paste filter equals a plain loop.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "editor/database/tag_markup.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"

namespace {

using namespace editor::markup;

// Printable ASCII and LF, so that every value is text the XML reader takes as it is.
std::u16string valueFrom(const uint8_t*& data, const uint8_t* end) {
    std::u16string value;
    while (data < end && *data != 0xFF) {
        const uint8_t b = *data++;
        value.push_back(b == 10 ? u'\n' : static_cast<char16_t>(32 + b % 95));
    }
    if (data < end) ++data;
    return value;
}

// What the writer makes of an attribute value: a LF becomes backslash + "n", a last LF goes.
std::u16string writtenBack(const std::u16string& value) {
    std::u16string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'\n') out.push_back(value[i]);
        else if (i + 1 < value.size()) out += u"\\n";
    }
    return out;
}

std::u16string plainPasteFilter(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] != u'\\' || i + 1 >= text.size()) continue;
        ++i;
        if (text[i] != u' ') out.push_back(text[i]);
    }
    return out;
}

void checkElement(const std::u16string& text, std::string_view tag, const std::vector<std::u16string>& always,
                  const std::vector<AttributeRow>& rows, bool (*takes)(std::string_view, std::string_view),
                  const AttributeRow* last = nullptr) {
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) std::abort();
    const Element& element = *parser.getRootElement();
    if (element.getName() != std::u16string(tag.begin(), tag.end())) std::abort();
    std::vector<std::pair<std::u16string, std::u16string>> expected;
    for (const std::u16string& name : always) expected.push_back({name, u""});
    for (const AttributeRow& row : rows) {
        const std::string name(row.attribute.begin(), row.attribute.end());
        if (!takes(tag, name)) continue;
        bool found = false;
        for (auto& [n, v] : expected) {
            if (n == row.attribute) v = writtenBack(row.value), found = true;
        }
        if (!found && !row.value.empty()) expected.push_back({row.attribute, writtenBack(row.value)});
    }
    // The chosen script's name is written whatever it holds, after the rows.
    if (last) expected.push_back({last->attribute, writtenBack(last->value)});
    const auto& attributes = element.getAttributes();
    if (attributes.size() != expected.size()) std::abort();
    for (size_t i = 0; i < expected.size(); ++i) {
        if (attributes[i].name != expected[i].first || attributes[i].value != expected[i].second) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t* end = data + size;
    const bool novel = data[0] & 1;
    const uint8_t tagByte = data[1];
    const uint8_t scriptByte = data[2];
    data += 3;
    const std::u16string paste = valueFrom(data, end);
    if (removeSpaceAfterBackslash(paste) != plainPasteFilter(paste)) std::abort();

    if (!novel) {
        const std::string tag = messageTagNames()[tagByte % messageTagNames().size()];
        const std::vector<AttributeRow> rows = {{u"color", valueFrom(data, end)}, {u"src", valueFrom(data, end)}};
        const std::u16string text = messageTagText(tag, rows);
        if (tag == "waitkey" || tag == "wait025" || tag == "nextPage") return text.size() == 2 ? 0 : (std::abort(), 0);
        const std::string element = tag == "stopbgm" ? "playbgm" : tag == "stopbgs" ? "playbgs" : tag;
        std::vector<std::u16string> always;
        if (tag == "font") always.push_back(u"color");
        if (tag.starts_with("play")) always.push_back(u"src");
        const bool stop = tag.starts_with("stop");
        checkElement(text, element, always, stop ? std::vector<AttributeRow>{} : rows, messageTagTakes);
        return 0;
    }
    const std::string tag = novelTagNames()[tagByte % novelTagNames().size()];
    std::vector<AttributeRow> rows;
    for (const std::string& attribute : novelRowAttributes()) {
        rows.push_back({std::u16string(attribute.begin(), attribute.end()), valueFrom(data, end)});
    }
    const ScriptChoice script{(scriptByte & 1) != 0, valueFrom(data, end)};
    const TagText result = novelTagText(tag, rows, script);
    if (!result.text.ends_with(u"\r\n")) {
        if (!result.refused() || tag != "script" || script.hasSource) std::abort();
        return 0;
    }
    if (tag == "script" && !script.hasSource) {
        const std::u16string& text = result.text;
        if (!text.starts_with(u"<script>\r\n") || !text.ends_with(u"\r\n</script>\r\n")) std::abort();
        if (text.find(u"</script>") != text.size() - 11) std::abort();
        return 0;
    }
    std::vector<std::u16string> always;
    for (const char16_t* name : {u"id", u"target", u"text"}) {
        const std::string narrow(name, name + std::char_traits<char16_t>::length(name));
        if (novelTagTakes(tag, narrow)) always.push_back(name);
    }
    if (novelTagTakes(tag, "src") && tag != "script") always.push_back(u"src");
    std::vector<AttributeRow> taken;
    for (const AttributeRow& row : rows) {
        if (row.attribute != u"script" && !(tag == "script" && row.attribute == u"src")) taken.push_back(row);
    }
    const AttributeRow source{u"src", script.value};
    checkElement(result.text.substr(0, result.text.size() - 2), tag, always, taken, novelTagTakes,
                 tag == "script" ? &source : nullptr);
    return 0;
}
