#pragma once
// Everything of the editor's text component that needs no window: the document, the undo
// history, the bookmarks, the index half of the caret, the modified state, the options, the
// search highlight and the keyword table. The widget forwards its operations here and follows
// the model through a TextModelListener. Not copyable; runs on its owner's thread, no locks.
#include <cstdint>
#include <optional>
#include <string>

#include "text/bookmark_list.h"
#include "text/edit_history.h"
#include "text/find_info.h"
#include "text/syntax_styles.h"
#include "text/text_document.h"
#include "text/text_layout.h"
#include "text/text_metrics.h"

namespace text {

// A band of positions to repaint, or the whole editor.
struct RepaintArea {
    bool whole = false;
    int start = 0;
    int end = 0;
};

struct TextChange {
    int start = 0;
    int removedLength = 0;
    int insertedLength = 0;
    int oldLineCount = 0;
    int newLineCount = 0;
};

struct SelectionChange {
    TextRange oldRange;
    TextRange newRange;
    bool resetsGoal = false;  // select (true) or setSelection (false)
};

// Called synchronously, in the order of the steps of each operation. Every call has an empty
// default, so a listener overrides what it needs.
class TextModelListener {
public:
    virtual ~TextModelListener() = default;
    virtual void modifiedChanged(bool /*modified*/) {}
    virtual void textReplaced(const TextChange& /*change*/) {}
    virtual void layoutChanged(const LayoutInfo& /*info*/) {}
    virtual void repaintNeeded(const RepaintArea& /*area*/) {}
    virtual void selectionChanged(const SelectionChange& /*change*/) {}
    virtual void textChanged() {}
    virtual void highlightChanged() {}
    virtual void bookmarksChanged() {}
    virtual void readOnlyChanged(bool /*readOnly*/) {}
    virtual void documentReset() {}
};

// The index half of the caret: anchor and caret positions with their lines and columns.
struct CaretState {
    int anchorIndex = 0;
    int anchorLine = 0;
    int anchorColumn = 0;
    int caretIndex = 0;
    int caretLine = 0;
    int caretColumn = 0;
};

enum class FileError { None, Unreadable, TooLarge, ReadOnly, Binary, NoFileName, Untitled, Incomplete, CannotEncode, WriteFailed };

// The outcome of open, save and saveTo: the reason in words when it failed, and for
// CannotEncode the index of the first character the encoding cannot hold.
struct FileResult {
    FileError error = FileError::None;
    std::string message;
    int position = -1;
    explicit operator bool() const { return error == FileError::None; }
};

class TextModel {
public:
    // The bookmarks live in `bookmarkFile` (empty: memory only).
    explicit TextModel(std::string bookmarkFile = BookmarkList::defaultFile());
    virtual ~TextModel();
    TextModel(const TextModel&) = delete;
    TextModel& operator=(const TextModel&) = delete;

    void setListener(TextModelListener* newListener) { listener = newListener; }
    TextDocument& getDocument() { return document; }
    const TextDocument& getDocument() const { return document; }
    const std::u16string& getDocumentText() const { return document.getText(); }
    HistoryManager& getHistory() { return history; }
    BookmarkList& getBookmarks() { return bookmarks; }
    const BookmarkList& getBookmarks() const { return bookmarks; }
    // Adds or removes the bookmark of a logical line.
    void toggleBookmark(int line);
    const HistoryManager& getHistory() const { return history; }

    // Layout: the width function, the geometry from the owner, and the layout itself (false
    // and nothing done while no metrics are set).
    void setMetrics(const TextMetrics* newMetrics) { metrics = newMetrics; }
    const TextMetrics* getMetrics() const { return metrics; }
    void setGeometry(const LayoutGeometry& newGeometry) { geometry = newGeometry; }
    const LayoutGeometry& getGeometry() const { return geometry; }
    bool layout(int firstLine, int lastLine);
    const LayoutInfo& getLayoutInfo() const { return layoutInfo; }
    float getSpaceWidth(int line, int row) const;

    // Edits. Every change of the text goes through replaceRange.
    bool replaceRange(std::u16string_view text, TextRange range, bool undoable);
    void replaceAt(int position, int length, std::u16string_view text, bool undoable);
    void replaceSelection(std::u16string_view text, bool undoable);
    void setText(std::u16string_view text);
    virtual void clearAll();
    virtual void filterSingleLineText(std::u16string& text) const;
    void toggleComment();

    bool undo();
    bool redo();
    bool canUndo() const { return !readOnly && history.canUndo(); }
    bool canRedo() const { return !readOnly && history.canRedo(); }
    void setModified(bool value);
    bool isModified() const { return modified != 0; }
    int getModifiedState() const { return modified; }

    // Selection.
    void setSelection(int anchor, int caret);
    void select(int start, int end);
    // Widens the selection to whole lines (their last break not included).
    void selectLines();
    const CaretState& getCaret() const { return caret; }
    TextRange getSelectionRange() const;
    std::u16string getSelectedText() const;

    // Options.
    bool isReadOnly() const { return readOnly; }
    void setReadOnly(bool value);
    bool isMultiLine() const { return multiLine; }
    void setMultiLine(bool value) { multiLine = value; }
    bool isWordWrap() const { return wordWrap; }
    void setWordWrap(bool value) { wordWrap = value; }
    bool isJustify() const { return justify; }
    void setJustify(bool value) { justify = value; }
    int getSyntaxKind() const { return syntaxKind; }
    void setSyntaxKind(int value) { syntaxKind = value; }

    // Files. open reads and decodes (hint Undefined detects; Iso2022Jp is never detected) and changes nothing
    // when it fails. save refuses a read-only model, Binary, a text without a file name and a
    // text that is not the whole file it came from; saveTo writes the whole text in the
    // document's encoding after the strict check.
    FileResult open(const std::u16string& path, TextEncoding hint = TextEncoding::Undefined);
    FileResult save();
    FileResult saveTo(const std::u16string& path);
    bool isUntitled() const { return document.getFileName() == u"Untitled.txt"; }
    TextEncoding getEncoding() const { return document.getEncoding(); }
    void setEncoding(TextEncoding encoding) { document.setEncoding(encoding); }
    // Why the text is not the whole file it was opened from; empty when it is.
    const std::string& getIncompleteReason() const { return incompleteReason; }

    // Find and replace. A pattern that does not compile or needs too many steps fails with
    // its error and changes nothing.
    SearchResult find(const FindInfo& info);
    SearchResult replace(const FindInfo& info, std::u16string_view replacement);
    SearchResult replaceAll(const FindInfo& info, std::u16string_view replacement);
    // The search the painter highlights; its pattern is compiled once here.
    void setHighlight(const FindInfo& info);
    void clearHighlight();
    const FindInfo& getHighlight() const { return highlight; }

    // Styles. The keyword table colours tokens (empty: no syntax colouring). drawLine fills
    // one style per character of a logical line (break included) and draws nothing; the
    // widget gives colours 0-5 and whether the selection shows.
    void setKeywordStyle(const std::u16string& key, const KeywordStyle& style) { keywordStyles[key] = style; }
    void clearKeywordStyles() { keywordStyles.clear(); }
    const KeywordTable& getKeywordStyles() const { return keywordStyles; }
    int drawLine(int lineIndex, const char16_t* text, int length, CharStyle* styles, const StyleColors& colors,
                 bool showSelection);

    // Applies a history record without recording it (HistoryManager only).
    void applyHistoryEdit(int position, int length, const std::u16string& text);

protected:
    void notifyRepaint(const RepaintArea& area);
    void shiftBookmarks(int line, int delta);
    void resetForNewText();
    // The opened file's text becomes the document: bookmarks, layout, history and the
    // read-only state start over (`narrow`: the path as the file system takes it).
    FileResult assignOpened(std::u16string&& decoded, TextEncoding encoding, const std::u16string& path,
                            const std::string& narrow);

    TextDocument document;
    HistoryManager history;
    BookmarkList bookmarks;
    TextModelListener* listener = nullptr;
    const TextMetrics* metrics = nullptr;
    LayoutGeometry geometry;
    LayoutInfo layoutInfo;
    CaretState caret;
    int8_t modified = 2;
    bool readOnly = false;
    bool multiLine = true;
    bool wordWrap = true;
    bool justify = false;
    int syntaxKind = 0;
    bool applyingHistory = false;
    std::string incompleteReason;
    FindInfo highlight;
    KeywordTable keywordStyles;
    std::optional<regex::RegularExpression> highlightPattern;
    bool selecting = false;
};

// Every occurrence of `from` replaced by `to`, scanning on after each replacement.
std::u16string replaceAllIn(std::u16string_view text, std::u16string_view from, std::u16string_view to);
// The start of the line holding a position (the last character for one at or past the end).
int lineStartIn(std::u16string_view text, int position);

}  // namespace text
