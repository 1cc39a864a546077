#pragma once
// NovelPropertyPane: the tag pane of the novel-script dialog. For the tag chosen in the
// dialog's tag list it builds the tag's text, which the dialog inserts into the novel text.
// The attribute rows come with the tag pane framework; until then the pane offers the tag
// alone.
#include <string>

#include "toolkit/component.h"

namespace editor {

class NovelPropertyPane : public toolkit::GroupComponent {
public:
    NovelPropertyPane();
    ~NovelPropertyPane() override;

    // Stores the tag and lays the rows out for it.
    void setTagName(const std::string& tag);
    const std::string& getTagName() const { return tagName; }
    // The complete text of the tag with the attributes entered, ready to insert (the caret
    // position does not change it).
    std::u16string getTagText(int caretPosition);

private:
    std::string tagName;
};

}  // namespace editor
