#pragma once
// NovelEditor: the dark text editor of the novel-script dialog. Comments are "<!--" ... "-->"
// (Ctrl+/ wraps the lines), tab and full-width-space marks and scroll bars are shown, text
// pasted between two double quotes is escaped, and the novel tags, their attribute names, the
// script language's words, classes and global functions are coloured.
#include <string>
#include <vector>

#include "editor/text/text_editor.h"

namespace editor {

// The tags the novel-script dialog inserts, in the order of its tag list.
const std::vector<std::u16string>& getInsertableNovelTags();
// The attributes the novel tags take, in the order of the tag pane's rows.
const std::vector<std::u16string>& getNovelAttributeNames();

class NovelEditor : public TextEditor {
public:
    NovelEditor();
    ~NovelEditor() override;

    bool onCreate() override;
};

// The font, colours and keyword table of the novel editor (also for an editor made elsewhere).
void applyNovelEditorStyle(TextEditor& editor);

}  // namespace editor
