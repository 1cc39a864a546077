#pragma once
// MessageEditor: one text of a message-table entry. The editor's text window with the message
// markup coloured (escapes and tag names orange, numbers and quoted text in their colours) and
// an optional column ruler above it; it tells its dialog when it takes the focus, so "Insert
// script" writes where the author last clicked.
#include <string>

#include "editor/text/text_editor.h"
#include "toolkit/component.h"

namespace editor {

class MessageEditor : public toolkit::Component {
public:
    // The text window: on taking the focus it sends WM_COMMAND (wparam 0, lparam the message
    // editor's window) to the message editor's parent, before its own focus handling.
    class TextEditor2 : public TextEditor {
    public:
        TextEditor2() : TextEditor(std::string()) {}
        ~TextEditor2() override;
        bool onSetFocus(toolkit::HWND previous) override;
    };

    // Column marks over the text: 30 columns of 16 pixels numbered every fifth.
    class RulerPane : public toolkit::Component {
    public:
        static constexpr int kHeight = 15;
        RulerPane();
        ~RulerPane() override;
        void paint(Graphics& g) override;

        int columnCount = 30;
        int columnWidth = 16;
    };

    // The colours of the message markup.
    static constexpr COLORREF kQuoteColor = 0x32FFC8;
    static constexpr COLORREF kNumberColor = 0xA05AFF;
    static constexpr COLORREF kMarkupColor = 0x1E82FF;

    MessageEditor();
    ~MessageEditor() override;

    bool create(toolkit::HWND parent) override;
    void setBounds(int x, int y, int width, int height) override;
    // Shown again: the ruler and the text are laid out at once.
    void setVisible(bool visible) override;

    TextEditor& getTextEditor() { return textEditor; }
    RulerPane& getRuler() { return ruler; }
    void setMessageText(std::u16string_view text) { textEditor.setText(text); }
    std::u16string getMessageText() const { return textEditor.getDocumentText(); }
    void setTextEditorListener(TextEditorListener* listener) { textEditor.setListener(listener); }
    void setFont(const LogFont& logFont) { textEditor.setFont(logFont); }
    void setRulerVisible(bool visible);
    bool isRulerVisible() const { return rulerVisible; }

private:
    void layout();
    void setupColoring();

    RulerPane ruler;
    TextEditor2 textEditor;
    bool rulerVisible = false;
};

}  // namespace editor
