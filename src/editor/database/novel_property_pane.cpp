#include "editor/database/novel_property_pane.h"

#include <algorithm>

#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

// ---- OptionalTextField ----

NovelPropertyPane::OptionalTextField::OptionalTextField() : TextEditor(std::string()) {}

bool NovelPropertyPane::OptionalTextField::onCreate() {
    const bool result = TextEditor::onCreate();
    setSingleLineMode();
    return result;
}

void NovelPropertyPane::OptionalTextField::filterSingleLineText(std::u16string& text) const {
    std::u16string filtered;
    filtered.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\r') continue;
        if (c == u'\n') filtered += u"\\n";
        else filtered += c;
    }
    text = std::move(filtered);
}

bool NovelPropertyPane::OptionalTextField::onSetFocus(HWND previous) {
    const bool result = TextEditor::onSetFocus(previous);
    postMessage(getHWND(), EM_SETSEL, 0, static_cast<LPARAM>(-1));
    return result;
}

// ---- ScriptTagPane ----

NovelPropertyPane::ScriptTagPane::ScriptTagPane() = default;
NovelPropertyPane::ScriptTagPane::~ScriptTagPane() = default;

bool NovelPropertyPane::ScriptTagPane::onCreate() {
    GroupComponent::onCreate();
    chooser.setCaption("src");
    chooser.create(m_hWnd);
    chooser.addChangeListener(this);
    scriptEditor.create(m_hWnd);
    layout();
    return false;
}

LRESULT NovelPropertyPane::ScriptTagPane::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

void NovelPropertyPane::ScriptTagPane::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    layout();
}

void NovelPropertyPane::ScriptTagPane::layout() {
    if (!chooser.getHWND() || !scriptEditor.getHWND()) return;
    chooser.setBounds(0, 0, getWidth(), 20);
    scriptEditor.setBounds(0, 20, getWidth(), std::max(getHeight() - 20, 0));
}

void NovelPropertyPane::ScriptTagPane::stateChanged(ChangeEvent event) {
    if (event.getSource() != &chooser) return;
    scriptEditor.setVisible(!chooser.hasValidScript());
}

bool NovelPropertyPane::ScriptTagPane::hasScriptSource() { return chooser.hasValidScript(); }

std::u16string NovelPropertyPane::ScriptTagPane::getScriptValue() {
    return hasScriptSource() ? chooser.getSelectedScriptName() : scriptEditor.getDocumentText();
}

// ---- NovelPropertyPane ----

NovelPropertyPane::NovelPropertyPane() = default;
NovelPropertyPane::~NovelPropertyPane() = default;

void NovelPropertyPane::setTagName(const std::string& tag) { tagName = tag; }

std::u16string NovelPropertyPane::getTagText(int) { return {}; }

}  // namespace editor
