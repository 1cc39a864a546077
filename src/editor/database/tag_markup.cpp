/*
 * Turns a tag name and a pane's attribute rows into the text to insert, once for message markup
 * and once for novel-script markup. Both halves take the same path: a predicate tells which
 * attributes a tag accepts, a create function builds an element with its standing attributes,
 * applyRows fills in the row values, and elementText writes the result out. Tags whose text is no
 * plain element, such as the message escapes or script code written in place, leave that path
 * early. Apart from constant name lists nothing is kept between calls, so the functions can be
 * called in any order.
 */
#include "editor/database/tag_markup.h"

#include <algorithm>
#include <cstdio>

#include "foundation/xml_writer.h"

namespace editor::markup {

namespace {

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::unique_ptr<Element> namedElement(std::string_view tag, bool shortEmpty) {
    auto element = std::make_unique<Element>();
    // Widens the name char by char, which is correct only for ASCII tag names.
    element->setName(std::u16string(tag.begin(), tag.end()));
    element->setShortEmptyTag(shortEmpty);
    return element;
}

// The first row with the attribute wins. Null means there is no such row, which differs from a row
// with an empty value; the pointer refers into rows and lasts only as long as that vector is
// unchanged.
const std::u16string* rowValue(const std::vector<AttributeRow>& rows, std::u16string_view attribute) {
    for (const AttributeRow& row : rows) {
        if (row.attribute == attribute) return &row.value;
    }
    return nullptr;
}

constexpr std::u16string_view kLineEnd = u"\r\n";

}  // namespace

std::u16string elementText(const Element& element) {
    std::u16string out;
    appendElementXml(out, element, nullptr);
    return out;
}

std::u16string colorText(uint32_t colorRef) {
    char text[8];
    // Red sits in the lowest byte, so it is printed first: 0xEBA050 gives "#50a0eb". The top byte
    // is masked away, and the seven characters plus the terminator fill the buffer exactly.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colorRef & 0xFF),
                  static_cast<unsigned>((colorRef >> 8) & 0xFF), static_cast<unsigned>((colorRef >> 16) & 0xFF));
    return std::u16string(text, text + 7);
}

// ---- message markup ----

const std::vector<std::string>& messageTagNames() {
    static const std::vector<std::string> names = {"waitkey", "wait025", "nextPage", "font",   "playbgm",
                                                    "playbgs", "playse",  "stopbgm",  "stopbgs"};
    return names;
}

bool messageTagTakes(std::string_view tag, std::string_view attribute) {
    if (attribute == "color") return tag == "font";
    if (attribute == "src") return isOneOf(tag, {"playbgm", "playbgs", "playse", "script"});
    return false;
}

std::unique_ptr<Element> createMessageElement(std::string_view tag) {
    auto element = namedElement(tag, tag != "font");
    if (messageTagTakes(tag, "color")) element->setAttribute(u"color", u"");
    if (messageTagTakes(tag, "src") && tag != "script") element->setAttribute(u"src", u"");
    return element;
}

// Asks a throwaway element, so that the short-empty choice in createMessageElement stays the one
// place that decides which tags have content.
bool messageTagHasContent(std::string_view tag) { return !createMessageElement(tag)->getShortEmptyTagFlag(); }

namespace {

std::unique_ptr<Element> buildMessageElement(std::string_view tag, const std::vector<AttributeRow>& rows) {
    auto element = createMessageElement(tag);
    applyRows(*element, tag, rows, messageTagTakes);
    return element;
}

}  // namespace

std::u16string messageTagText(std::string_view tag, const std::vector<AttributeRow>& rows) {
    // These five tags return before any element is built, so their rows have no effect on the
    // text.
    if (tag == "waitkey") return u"\\!";
    if (tag == "wait025") return u"\\.";
    if (tag == "nextPage") return u"\\^";
    if (tag == "stopbgm") return u"<playbgm />";
    if (tag == "stopbgs") return u"<playbgs />";
    return elementText(*buildMessageElement(tag, rows));
}

std::u16string messageWrapText(std::string_view tag, const std::vector<AttributeRow>& rows,
                               std::u16string_view selection) {
    if (!messageTagHasContent(tag)) return messageTagText(tag, rows);
    const auto element = buildMessageElement(tag, rows);
    std::u16string text = element->writeStartTag();
    text += selection;
    // The end tag is put together by hand because the selection must go in raw between the tags;
    // "Hi" in a font tag ends as Hi</font>.
    text += u"</";
    text += element->name16();
    text += u">";
    return text;
}

// ---- novel-script markup ----

const std::vector<std::string>& novelRowAttributes() {
    static const std::vector<std::string> names = {"id", "cond",  "title", "title2", "target", "text",  "text2",
                                                   "x",  "y",     "width", "height", "src",    "script"};
    return names;
}

const std::vector<std::string>& novelTagNames() {
    static const std::vector<std::string> names = {"msg",     "label",   "goto",   "script", "playbgm", "playbgs",
                                                   "playse",  "stopbgm", "stopbgs", "stopse", "menu",    "menuitem"};
    return names;
}

bool novelTagTakes(std::string_view tag, std::string_view attribute) {
    // Tested before the tag is looked at, so cond is accepted even for a name that novelTagNames
    // does not list.
    if (attribute == "cond") return true;
    if (attribute == "id") return tag == "label";
    if (isOneOf(attribute, {"x", "y", "width", "height"})) return isOneOf(tag, {"menu", "msg"});
    if (attribute == "target") return isOneOf(tag, {"goto", "menuitem"});
    if (attribute == "text" || attribute == "text2") return isOneOf(tag, {"msg", "menuitem"});
    if (attribute == "title" || attribute == "title2") return tag == "menu";
    if (attribute == "script") return tag == "script";
    if (attribute == "src") return isOneOf(tag, {"playbgm", "playbgs", "playse", "script"});
    return false;
}

std::unique_ptr<Element> createNovelElement(std::string_view tag) {
    auto element = namedElement(tag, tag != "menu" && tag != "script");
    // The order of this list is the order of the attributes in the text: a menuitem gets target,
    // then text. Being present already, they are also the ones applyRows overwrites with an empty
    // row value.
    for (std::string_view attribute : {"id", "target", "text"}) {
        if (novelTagTakes(tag, attribute)) element->setAttribute(std::u16string(attribute.begin(), attribute.end()), u"");
    }
    if (novelTagTakes(tag, "src") && tag != "script") element->setAttribute(u"src", u"");
    return element;
}

TagText novelTagText(std::string_view tag, const std::vector<AttributeRow>& rows, const ScriptChoice& script) {
    auto element = createNovelElement(tag);
    // The rows are applied to the menu alone; the item inside keeps the empty target and text it
    // was created with.
    if (tag == "menu") element->appendChild(createNovelElement("menuitem"));
    // The script row stands for the script choice; the others are plain attribute rows.
    std::vector<AttributeRow> plain;
    // novelTagTakes accepts "script" as an attribute of the script tag, so without this filter
    // applyRows would write the script row into the element as an attribute.
    for (const AttributeRow& row : rows) {
        // The sound row is hidden for "script": its source is the script choice.
        if (row.attribute != u"script" && !(tag == "script" && row.attribute == u"src")) plain.push_back(row);
    }
    if (tag == "script") {
        if (script.hasSource) {
            // A script named by src has no body, so the element becomes short-empty here. Setting
            // src after applyRows places it behind cond.
            element->setShortEmptyTag(true);
            applyRows(*element, tag, plain, novelTagTakes);
            element->setAttribute(u"src", script.value);
            return {elementText(*element) + std::u16string(kLineEnd), {}};
        }
        // The code is inserted unescaped, so an end tag inside it would close the block early and
        // leave the rest outside.
        if (script.value.find(u"</script>") != std::u16string::npos) return {{}, kScriptEndRefusal};
        const std::u16string* cond = rowValue(rows, u"cond");
        if (cond && !cond->empty()) return {{}, kScriptCondRefusal};
        // Joined by hand rather than through elementText, which would escape characters such as
        // "<" in the code. The code x = 1 comes out as three lines, each ended by CR LF.
        std::u16string text = u"<script>";
        text += kLineEnd;
        text += script.value;
        text += kLineEnd;
        text += u"</script>";
        text += kLineEnd;
        return {std::move(text), {}};
    }
    applyRows(*element, tag, plain, novelTagTakes);
    return {elementText(*element) + std::u16string(kLineEnd), {}};
}

}  // namespace editor::markup
