#pragma once
// TextArea (multi-line) and TextField (single-line): the text entries of both programs, over
// the EDIT stand-ins. Every way text enters goes through the rules of text_rules.h: typed and
// committed characters (WM_CHAR), pastes (always filtered) and insertText. Limits count CP932
// bytes (a line break 2); a single-line field without a limit takes at most 32,767 typed,
// pasted or committed characters, while setText is never limited. Each change sends the
// parent WM_COMMAND EN_UPDATE, then EN_CHANGE. Narrow text is UTF-8; a multi-line text reads
// back with CR LF line breaks. A one-line widget cannot show a control character, so it shows
// a text given by setText only up to the first one; the field keeps the whole text (after its
// file-name and XML rules) and its getters answer it until its contents change otherwise
// (typing, paste, cut, undo, an input method, insertText): showing a text never cuts it. The
// field's own colours are its foreground (COLOR_WINDOWTEXT)
// and its background (white); the parent may change them per paint by WM_CTLCOLOREDIT.
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "toolkit/base_window.h"
#include "toolkit/text_rules.h"

namespace toolkit {

class TextArea : public BaseWindow {
public:
    TextArea();
    ~TextArea() override;

    void destroy() override;
    bool create(HWND parent) override;
    bool createPane(HWND parent, int x, int y, int width, int height) override;
    std::string getName() const override;
    // The whole text (UTF-8; a multi-line text with CR LF line breaks); a one-line field's
    // given text while it is kept.
    std::string getText() const override { return getName(); }
    void setText(const std::string& text) override;
    void setBackgroundColor(COLORREF color) override;
    void setForegroundColor(COLORREF color) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual int getEditStyle() const;
    virtual std::u16string getWideText() const;
    virtual bool onDoubleClick(int x, int y);
    virtual bool onKeyDown(WPARAM key, LPARAM lParam);
    virtual bool onChar(WPARAM ch, LPARAM lParam);

    bool createEdit(HWND parent, int id, uint32_t style);
    // CP932 bytes of the text getWideText answers (a line break 2).
    int getTextLength() const;
    int getLineCount() const;
    int getIntValue() const;
    // Replaces the selection by as much of the text as the limits allow (beeps when cut).
    void insertText(const std::string& text);
    void insertText(const std::u16string& text);
    void selectAll();
    // Positions in UTF-16 units, a line break counting 2.
    void setSelection(int start, int end);
    int getSelectionStart() const;
    int getSelectionEnd() const;
    long long getRemainingLength() const;
    // The clipboard's text (or the selection clipboard's), filtered and limited as typing is.
    void paste(bool fromSelection = false);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    void setFileNameSafe() { fileNameSafe = true; }
    void setXmlSafe() { xmlSafe = true; }
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength; }
    // EM_LIMITTEXT: the control's own limit; 0 lifts it.
    void setLimitText(int length);
    void setMaxLines(int lines) { maxLines = lines; }
    void setHintText(const std::string& text);
    void setDialogCode(int code) { dialogCode = code; }
    void setKeyTranslation(int from, int to) { keyTranslation[from] = to; }
    void setLineSeparator(const std::string& separator) { lineSeparator = separator; }
    bool isMultiLine() const;

protected:
    TextFilter currentFilter() const;
    // Text from the keyboard, an input method or the clipboard, after the rules of onChar:
    // ES_NUMBER, then the line, byte and user limits; refused input beeps.
    void insertUserText(std::u16string text, bool filtered);
    void applyStyle();
    // The text (CR LF line breaks) in place of the selection, unchecked.
    void replaceSelection(const std::u16string& text);
    void notifyChange();
    LRESULT handleChar(HWND window, WPARAM wParam, LPARAM lParam);
    // The widget's text kept until it changes (a key asks for it several times: the rules, the
    // remaining length, the limits, the selection): plain (a line break one LF), as
    // getWideText gives it, and its CP932 bytes.
    const QString& plainText() const;
    const std::u16string& wideText() const;
    size_t textBytes() const;

    bool fileNameSafe = false;
    bool xmlSafe = false;
    bool readOnly = false;
    int maxLines = -1;
    int maxLength = -1;
    int lengthMode = 0;
    int controlLimit = 0;
    std::map<int, int> keyTranslation;
    std::string lineSeparator = "\r\n";
    std::string hintText;
    int dialogCode = 0;
    char16_t pendingHighSurrogate = 0;
    bool tabInserted = false;

private:
    struct TextSnapshot {
        QString plain;
        std::optional<std::u16string> wide;
        std::optional<size_t> bytes;
    };
    // Emptied by every change of the widget's text (its change signals).
    mutable std::optional<TextSnapshot> snapshot;
    // The text setText gave a one-line field that shows less of it; dropped by any other change
    // of the widget's text (settingText tells setText's own change apart).
    std::optional<std::u16string> givenText;
    bool settingText = false;
};

class TextField : public TextArea {
public:
    TextField();
    ~TextField() override;
    int getEditStyle() const override;
    // ES_NUMBER brings ES_RIGHT; the stand-in follows the style at once.
    virtual void setStyle(int style);
};

// The field of a record's name in the second data language; a TextField in all but its name.
class SecondLanguageTextField : public TextField {
public:
    ~SecondLanguageTextField() override;
};

}  // namespace toolkit
