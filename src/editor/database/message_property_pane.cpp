/*
 * Connects the rows of the property pane to the tag markup functions: the base class holds the tag
 * name and the row values, and markup turns them into the text to insert.
 */
#include "editor/database/message_property_pane.h"

#include "editor/database/audio_pane.h"
#include "editor/database/tag_rows.h"
#include "foundation/xml_element.h"
#include "toolkit/color_picker.h"

namespace editor {

const std::vector<std::string>& getMessageTagNames() { return markup::messageTagNames(); }

MessagePropertyPane::MessagePropertyPane() = default;
MessagePropertyPane::~MessagePropertyPane() = default;

void MessagePropertyPane::addRows() {
    // getColorPicker and getAudioPane look the rows up by these names and dereference the result,
    // so they need addRows to have run first.
    addRow(std::make_unique<Pane>("color", std::make_unique<toolkit::ColorPicker>(), 18));
    addRow(std::make_unique<Pane>("src", std::make_unique<Xml::AudioPane>("Audio/BGM"), 18));
}

std::unique_ptr<Element> MessagePropertyPane::createElement() { return markup::createMessageElement(tagName); }

bool MessagePropertyPane::supportsAttribute(const std::string& tag, const std::string& attribute) const {
    return markup::messageTagTakes(tag, attribute);
}

void MessagePropertyPane::updateRow(Pane& row) { showRowForTag(*this, row); }

std::u16string MessagePropertyPane::toMarkup() {
    rebuildElement();
    return markup::messageTagText(tagName, visibleRowValues());
}

// MessageTableDialog::insertScript calls this for tags that have content and toMarkup for the
// rest, so text is the current selection.
std::u16string MessagePropertyPane::wrapText(std::u16string_view text) {
    rebuildElement();
    return markup::messageWrapText(tagName, visibleRowValues(), text);
}

toolkit::ColorPicker& MessagePropertyPane::getColorPicker() const {
    return dynamic_cast<toolkit::ColorPicker&>(findRow("color")->getEditor());
}

Xml::AudioPane& MessagePropertyPane::getAudioPane() const {
    return dynamic_cast<Xml::AudioPane&>(findRow("src")->getEditor());
}

}  // namespace editor
