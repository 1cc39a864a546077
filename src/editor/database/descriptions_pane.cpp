/*
 * Stacks two text editors under a caption, one per data language, and remembers for each the text
 * it was given and the text the editor then reported. Layout runs on both size paths, forwardSize
 * and setBounds.
 */
#include "editor/database/descriptions_pane.h"

#include "foundation/string_table.h"
#include "toolkit/base_window.h"

namespace editor {

DescriptionsPane::DescriptionsPane() = default;
DescriptionsPane::~DescriptionsPane() = default;

bool DescriptionsPane::onCreate() {
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Description"), 0, 0, 100, 20);
    toolkit::OverwrapPane::onCreate();
    static constexpr const char16_t* kCaptions[2] = {u"First Language", u"Second Language"};
    for (int i = 0; i < 2; ++i) {
        editors[i].create(m_hWnd);
        editors[i].setFrameShown(true);
        editors[i].setPlaceholderText(StringTable::getCopy(kCaptions[i]));
    }
    return true;
}

toolkit::LRESULT DescriptionsPane::forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
    toolkit::OverwrapPane::forwardSize(wParam, lParam);
    layoutEditors();
    return 0;
}

void DescriptionsPane::setBounds(int x, int y, int width, int height) {
    toolkit::OverwrapPane::setBounds(x, y, width, height);
    layoutEditors();
}

// Each editor gets half the pane less 20 pixels: at height 200 the first covers 20 to 100, below
// the caption, and the second 100 to 180. The handle checks let setBounds run before onCreate.
void DescriptionsPane::layoutEditors() {
    const int width = getWidth();
    const int half = getHeight() / 2;
    if (editors[0].getHWND()) editors[0].setBounds(0, 20, width, half - 20);
    if (editors[1].getHWND()) editors[1].setBounds(0, half, width, half - 20);
}

void DescriptionsPane::setLanguageText(int language, const std::u16string& text) {
    if (language < 0 || language > 1) return;
    givenTexts[language] = text;
    editors[language].setText(std::u16string_view(text));
    // Taken from the editor after setting, so any normalising of the text there is not mistaken
    // for an edit.
    shownTexts[language] = editors[language].getDocumentText();
}

// Compares the editor's text with the one recorded by setLanguageText. An edit that is typed and
// then undone by hand therefore gives back the original text too.
std::u16string DescriptionsPane::getLanguageText(int language) const {
    if (language < 0 || language > 1) return {};
    const std::u16string& text = editors[language].getDocumentText();
    return text == shownTexts[language] ? givenTexts[language] : text;
}

}  // namespace editor
