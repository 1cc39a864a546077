#pragma once
// MessagePropertyPane: the message table's tag pane. A colour row for "font" and a sound row
// for the play tags (its folder follows the tag); the texts come from tag_markup.
#include <string>
#include <vector>

#include "editor/database/property_pane.h"
#include "toolkit/color_picker.h"

namespace editor {

namespace Xml {
class AudioPane;
}

// The tags the message table's tag choice offers, in order.
const std::vector<std::string>& getMessageTagNames();

class MessagePropertyPane : public BasePropertyPane {
public:
    MessagePropertyPane();
    ~MessagePropertyPane() override;

    std::unique_ptr<Element> createElement() override;
    bool supportsAttribute(const std::string& tag, const std::string& attribute) const override;
    // Visible when the tag takes the row's attribute; the sound row lists the tag's folder.
    void updateRow(Pane& row) override;
    // The text "Insert script" puts at the caret.
    std::u16string toMarkup() override;
    // The selection inside the tag for "font"; toMarkup for the others.
    virtual std::u16string wrapText(std::u16string_view text);

    toolkit::ColorPicker& getColorPicker() const;
    Xml::AudioPane& getAudioPane() const;

protected:
    void addRows() override;
};

}  // namespace editor
