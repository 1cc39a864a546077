#pragma once
// The texts the message and novel-script tag panes insert, built without any window: a tag,
// the values of the pane's attribute rows in row order, and a selection or a script choice go
// in; the finished markup comes out. The panes read their rows and call these; `dkit editor
// markup` calls the same functions.
//
// An element gets the attributes its tag always carries first (empty when the row is), then
// every row the tag takes whose value is not empty, in row order. Attribute values are written
// by the XML writer: "&", "<", ">" and '"' escaped, a LF as backslash + "n", a CR dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_element.h"

namespace editor::markup {

// One attribute row of a pane: its attribute and the value its editor holds now.
struct AttributeRow {
    std::u16string attribute;
    std::u16string value;
};

// A text for the editor, or the refusal to say instead (the text is then empty and nothing
// is to be inserted).
struct TagText {
    std::u16string text;
    std::string refusal;
    bool refused() const { return !refusal.empty(); }
};

// The element's text form as the XML writer gives it (children indented by one TAB after CR LF).
std::u16string elementText(const Element& element);
// Sets the rows the tag takes (takes(tag, attribute)) on the element, after the attributes it
// already carries: an empty value is skipped unless the element has that attribute already.
template <class Takes>
void applyRows(Element& element, std::string_view tag, const std::vector<AttributeRow>& rows, Takes takes) {
    for (const AttributeRow& row : rows) {
        std::string name(row.attribute.begin(), row.attribute.end());
        if (!takes(tag, name)) continue;
        if (row.value.empty() && !element.hasAttribute(row.attribute)) continue;
        element.setAttribute(row.attribute, row.value);
    }
}


// ---- message markup ----

// The tags the message table's tag choice offers, in its order.
const std::vector<std::string>& messageTagNames();
// Whether the message tag takes the attribute ("color": font; "src": the play tags and script).
bool messageTagTakes(std::string_view tag, std::string_view attribute);
// A new element for the message tag: short-empty except "font"; "color" and "src" (not for
// "script") added empty when the tag takes them.
std::unique_ptr<Element> createMessageElement(std::string_view tag);
// The text "Insert script" puts at the caret: the escapes for waitkey, wait025 and nextPage,
// the play tags without source for the stop tags, else the element's text form.
std::u16string messageTagText(std::string_view tag, const std::vector<AttributeRow>& rows);
// Whether the tag has content ("font"): its text then wraps the selection.
bool messageTagHasContent(std::string_view tag);
// The selection wrapped: the start tag, the selection as it is (it is markup of its own, so it
// is not escaped), the end tag. Tags without content give messageTagText.
std::u16string messageWrapText(std::string_view tag, const std::vector<AttributeRow>& rows,
                               std::u16string_view selection);
// "#rrggbb" in lower case of a 0x00BBGGRR colour.
std::u16string colorText(uint32_t colorRef);

// ---- novel-script markup ----

// The attributes of the novel pane's rows, in row order.
const std::vector<std::string>& novelRowAttributes();
// The tags the novel-script dialog offers, in its order.
const std::vector<std::string>& novelTagNames();
bool novelTagTakes(std::string_view tag, std::string_view attribute);
// A new element for the novel tag: short-empty except "menu" and "script"; "id", "target",
// "text" and "src" (not for "script") added empty, in this order, when the tag takes them.
std::unique_ptr<Element> createNovelElement(std::string_view tag);

// The script row of the "script" tag: a script of the database chosen by name, or code
// written in place.
struct ScriptChoice {
    bool hasSource = false;
    std::u16string value;  // the script's name, or the code
};

// The novel tag's text, followed by CR LF. "menu" holds one empty menu item. Script code gives
// a "<script>" block with the code unescaped; code holding "</script>", and code with a cond
// (the game reads raw code only after a bare start tag), are refused.
TagText novelTagText(std::string_view tag, const std::vector<AttributeRow>& rows, const ScriptChoice& script);

inline constexpr const char* kScriptEndRefusal = "Exception: </script> cannot be entered";
inline constexpr const char* kScriptCondRefusal = "Exception: cond cannot be given to a script written in place";

}  // namespace editor::markup
