#pragma once
// DescriptionsPane: a floating pane with a "Description" caption over two text editors, the
// long description in the first and in the second data language. getLanguageText answers what
// setLanguageText stored until the author edits that editor.
#include <string>

#include "editor/text/text_editor.h"
#include "toolkit/overwrap_pane.h"

namespace editor {

class DescriptionsPane : public toolkit::OverwrapPane {
public:
    DescriptionsPane();
    ~DescriptionsPane() override;

    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Lays the editors out at once: the pane is often hidden, and a hidden window hears of its
    // size only when shown.
    void setBounds(int x, int y, int width, int height) override;
    // language 0 or 1; other indices are ignored (getText answers empty).
    void setLanguageText(int language, const std::u16string& text);
    std::u16string getLanguageText(int language) const;

    TextEditor& getEditor(int language) { return editors[language]; }

private:
    void layoutEditors();

    TextEditor editors[2];
    std::u16string givenTexts[2];
    std::u16string shownTexts[2];
};

}  // namespace editor
