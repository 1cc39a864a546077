#pragma once
// TextEditor: the editor program's own text window. The text, undo history, bookmarks, caret
// indexes, search and styles are the text model's (text::TextModel, a base); this class adds
// the window: the font and its width cache, the pixel half of the caret, painting, scrolling,
// mouse, keys, input method, clipboard, drag and drop, the context menu and the commands.
// It follows its own model as a TextModelListener and answers the layout's widths as a
// TextMetrics. Owners follow it through a TextEditorListener and through WM_COMMAND with EN_
// codes sent to the parent; edit-control messages are methods of the same meaning.
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "editor/text/char_width_cache.h"
#include "editor/text/shaped_text_cache.h"
#include "media/log_font.h"
#include "media/rect.h"
#include "text/text_boundaries.h"
#include "text/text_model.h"
#include "toolkit/component.h"
#include "toolkit/drop_target.h"
#include "toolkit/input_method.h"
#include "toolkit/menu.h"
#include "toolkit/scrollbar.h"

class Image;
class QMimeData;
class QPainter;
class QRegion;

namespace editor {

using toolkit::HRESULT;
using toolkit::HWND;
using toolkit::LPARAM;
using toolkit::LRESULT;
using toolkit::UINT;
using toolkit::WindowPoint;
using toolkit::WPARAM;

class TextEditor;

// Owners follow an editor through this; every operation has an empty default.
class TextEditorListener {
public:
    virtual ~TextEditorListener() = default;
    virtual void onTextChanged() {}
    virtual void onCaretMoved(int /*position*/) {}
    virtual bool onKeyDown(TextEditor* /*editor*/, int /*virtualKey*/, int /*keyData*/) { return false; }
    virtual void onPaste(TextEditor* /*editor*/, std::u16string& /*text*/) {}
    virtual void onUnused() {}
    virtual void onContextMenu(TextEditor* /*editor*/, toolkit::PopupMenu& /*menu*/) {}
    virtual bool onContextMenuCommand(TextEditor* /*editor*/, int /*commandId*/) { return false; }
    virtual void onModifiedChanged() {}
    virtual void onSelectionChanged() {}
};

// The operations a text-to-speech reader drives an editor with.
class ITTSTextEditor {
public:
    virtual ~ITTSTextEditor() = default;
    virtual void setCaretPosition(int position) = 0;
    virtual int getCaretPosition() const = 0;
    virtual const std::u16string& getDocumentText() const = 0;
    virtual std::u16string getSelectedText() const = 0;
    virtual bool selectSentenceAtMouse() { return false; }
    virtual bool selectSentenceFrom(int /*index*/) { return false; }
    virtual bool selectNextSentence() { return false; }
    virtual bool selectCurrentSentence() { return false; }
    virtual void scrollCaretLineToQuarter() {}
    // `passed` is a view into the document: valid during the call, and only until the hook
    // asks for the whole text (which closes the edit gap and may move it).
    virtual int readerHook(std::u16string_view /*passed*/) { return 0; }
};

enum class MouseMode : int {
    Idle = 0,
    Selecting = 2,
    RightButtonDown = 4,
    ForeignDrag = 0x10,
    SentenceSelecting = 0x20,
    DraggingOut = 0x40,
    LineSelecting = 0x80,
};

// Scroll state: rows vertically, pixels sideways.
struct TextScrollBar {
    int topRow = 0;
    int maxTopRow = 0;
    int scrollX = 0;
    int maxScrollX = 0;
    int contentWidth = 0;
    int viewWidth = 0;
    int pageRows = 0;
    int totalRows = 0;

    // Clamps each axis to what is possible; whether a position changed.
    bool scrollBy(int dx, int dy);
    bool clamp();
    void deriveMaxima() {
        maxTopRow = totalRows - pageRows;
        maxScrollX = contentWidth - viewWidth;
    }
};

// A rectangle by its four edges (margins, the text area, the clear button's box).
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Edges&) const = default;
};

// Edit-control style bit the editor reads beside the toolkit's.
constexpr uint32_t ES_NOHIDESEL = 0x0100u;

// Edit-control notifications beyond the toolkit's.
enum : int { EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602 };

// Command ids of the editor.
enum EditorCommand : int {
    CMD_UNDO = 100,
    CMD_REDO = 101,
    CMD_COPY = 1000,
    CMD_PASTE = 1001,
    CMD_CUT = 1002,
    CMD_SELECT_ALL = 1003,
    CMD_DELETE = 1005,
    CMD_CLEAR_MODIFIED = 1006,
    CMD_SAVE = 1007,
    CMD_SAVE_SELECTION = 1008,
    CMD_PLAIN_QUOTES = 1009,
    CMD_LARGER_FONT = 1010,
    CMD_SMALLER_FONT = 1011,
};

// Colour indexes of getColor / setColor.
enum EditorColor : int {
    COLOR_BACKGROUND = 0,
    COLOR_TEXT = 1,
    COLOR_HIGHLIGHT = 2,
    COLOR_HIGHLIGHT_TEXT = 3,
    COLOR_FIND_BACKGROUND = 4,
    COLOR_FIND_TEXT = 5,
    COLOR_LINE_BACKGROUND = 6,
    COLOR_LINE_TEXT = 7,
    COLOR_TAB = 8,
    COLOR_END_OF_LINE = 9,
    COLOR_UNDEFINED = 10,
};

// A rich-edit character format (the parts setCharFormat reads).
struct CharFormat {
    static constexpr uint32_t CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_SIZE = 0x80000000u,
                              CFM_COLOR = 0x40000000u, CFM_FACE = 0x20000000u;
    static constexpr uint32_t CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4;
    uint32_t mask = 0;
    uint32_t effects = 0;
    int heightTwips = 0;
    COLORREF textColor = 0;
    std::u16string face;
};

// Drags run through this (default: QDrag::exec); answers the drop action taken.
using DragRunner = std::function<Qt::DropAction(QMimeData* data, Qt::DropActions allowed)>;
// A path and encoding code from the save dialog, or nothing when it was cancelled.
struct SaveChoice {
    std::u16string path;
    int encoding = 3;
};
using SavePathChooser = std::function<std::optional<SaveChoice>(const std::u16string& initialPath, int encoding)>;

using WordBreakProc = int (*)(std::u16string_view text, int current, int length, int code);

class TextEditor : public toolkit::Component,
                   public toolkit::Scrollbar,
                   public toolkit::DropTarget,
                   public ITTSTextEditor,
                   public text::TextModel,
                   public text::TextMetrics,
                   public text::TextModelListener {
public:
    // bookmarkFile empty: bookmarks in memory only.
    explicit TextEditor(std::string bookmarkFile = text::BookmarkList::defaultFile());
    ~TextEditor() override;

    // Window.
    bool create(HWND parent) override;
    bool onCreate() override;
    void destroy() override;
    bool reset();
    void setEnabled(bool enable) override;
    std::string getName() const override;
    void setText(const std::string& narrow) override;
    void setText(std::u16string_view text);
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    bool onTimer(uintptr_t timerId, LPARAM lParam) override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    bool onFilesDropped(std::vector<std::string>& names) override;

    // Options.
    void setStyle(uint32_t newStyle);
    uint32_t getStyleBits() const { return style; }
    void setReadOnly(bool value);
    void setSingleLineMode();
    void setClearButton(bool on) { clearButton = on; }
    void setShowTabMarks(bool on) { showTabMarks = on; }
    void setShowFullWidthSpaceMark(bool on);
    void setEscapeOnPaste(bool on) { escapeOnPaste = on; }
    void setFocusable(bool on) { focusable = on; }
    void setFrameShown(bool on) { showFrame = on; }
    void setShowLineNumbers(bool on);
    void setTabSize(int size);
    int getTabSize() const { return tabSize; }
    int getTabWidthPixels() const { return tabWidthPixels; }
    void setListener(TextEditorListener* newListener) { editorListener = newListener; }
    TextEditorListener* getListener() const { return editorListener; }
    void setPlaceholderText(const std::u16string& text);
    void setKeywordStyle(const std::u16string& key, COLORREF color, int styleBits, const LogFont* font = nullptr);
    COLORREF getColor(int index) const;
    void setColor(int index, COLORREF color);
    void setMargins(int top, int right, int bottom, int left, bool pixels);
    void setTopMargin(int value, bool pixels);
    Edges getMargins() const { return margins; }
    void applyMarginPercentages();
    void relayout();
    void setTextLimit(int limit) { textLimit = limit; }
    int getTextLimit() const { return textLimit; }
    void setWordBreakProc(WordBreakProc proc) { wordBreakProc = proc ? proc : &text::editWordBreakProc; }
    WordBreakProc getWordBreakProc() const { return wordBreakProc; }
    void setHideSelection(bool hide);
    bool isHideSelection() const { return hideSelection; }
    bool isSingleLine() const { return !isMultiLine(); }
    void setCaretBlinking(bool on);

    // Fonts and widths.
    void setFont(LogFont logFont);
    const LogFont& getLogFont() const { return font; }
    int setCharFormat(const CharFormat& format);
    int getCharWidth(char16_t unit) const override;
    int getPairWidth(char16_t high, char16_t low) const override;
    int getRunWidth(std::u16string_view units) const override;
    int getRowHeight() const { return lineHeight + lineSpacing; }
    int getLineHeight() override { return getRowHeight(); }
    int getFontLineHeight() const { return lineHeight; }
    int getAverageCharWidth() const { return averageCharWidth; }
    int getFontDescent() const { return fontDescent; }
    const CharWidthCache& getWidthCache() const { return widths; }
    void updateLineNumberWidth();
    int getLineNumberWidth() const { return lineNumberWidth; }
    std::string getStatusText() const;

    // Edits the widget adds (the model's replaceRange and friends are used as they are).
    void setModified(bool value);
    bool undo();
    bool redo();
    void select(int start, int end);
    void setSelection(int anchor, int caretPosition);
    void sendCommandNotification(int code);

    // ITTSTextEditor.
    void setCaretPosition(int position) override { select(position, position); }
    int getCaretPosition() const override { return caret.caretIndex; }
    const std::u16string& getDocumentText() const override { return text::TextModel::getDocumentText(); }
    std::u16string getSelectedText() const override { return text::TextModel::getSelectedText(); }
    bool selectSentenceAtMouse() override;
    bool selectSentenceFrom(int index) override;
    bool selectNextSentence() override;
    bool selectCurrentSentence() override;
    void scrollCaretLineToQuarter() override;

    // Edit-control operations.
    text::TextRange getSelectionBounds() const { return getSelectionRange(); }
    int lineIndex(int line) const;
    int lineFromChar(int index) const;
    int getLineLength(int index) const;
    int getRowCount() const { return getLayoutInfo().totalRows; }
    int getFirstVisibleRow() const { return scroll.topRow; }
    void setFirstVisibleRow(int row);
    bool scrollBy(int dx, int dy);
    void ensureCaretVisible();
    bool canPaste(toolkit::CLIPFORMAT format) const;
    struct LineColumn {
        int line = 0;
        int column = 0;
    };
    std::optional<LineColumn> charFromPos(int x, int y);
    WindowPoint posFromChar(int index) const;

    // Geometry.
    int getGutterWidth() const;
    int getTextLeft() const { return getGutterWidth() + margins.left; }
    int getVScrollBarWidth() const { return 0; }
    int getHScrollBarHeight() const { return 0; }
    int getRightInset() const { return getVScrollBarWidth() + margins.right; }
    int getBottomInset() const { return getHScrollBarHeight() + margins.bottom; }
    int getHorizontalOffset() const;
    Edges getTextAreaEdges() const;
    Edges getAutoScrollEdges() const;
    int getTextAreaWidth() const;
    int getVisibleRowCount() const;
    Edges getClearButtonEdges() const;
    bool isClearButtonShown() const;
    int viewWidth() const;
    int viewHeight() const;
    const TextScrollBar& getScroll() const { return scroll; }
    bool isInLineNumberColumn(int x, int y) const;
    bool isInBookmarkColumn(int x, int y) const;
    bool isOnClearButton(int x, int y) const;

    // Caret and mouse.
    struct Hit {
        int line = 0;
        int column = 0;
        int index = 0;
        int x = 0;
        int y = 0;
    };
    Hit hitTest(int x, int y) const;
    void setCaretFromPoint(int x, int y);
    // Places the caret at its index's pixels and repaints its old and new places. After a blit the
    // caret's pixels moved with the text to its new place: `blitted` repaints only that place,
    // and only when the caret was not shown when the blitted pixels were painted.
    void updateCaretPosition(bool blitted = false);
    int getCaretX() const { return caretX; }
    int getCaretY() const { return caretY; }
    int getGoalX() const { return goalX; }
    MouseMode getMouseMode() const { return mouseMode; }
    int getTimerId() const { return timerId; }
    void selectLines(int a, int b, bool withLineEnd);
    void selectLine(int line) { selectLines(line, line, true); }
    void toggleBookmarkAt(int line, bool repaintNow);
    void killAutoScrollTimer();
    bool onLButtonDown(int x, int y) override;
    bool onLButtonUp(int x, int y);
    bool onRButtonDown(int x, int y) override;
    bool onRButtonUp(int x, int y);
    bool onMouseMove(int x, int y) override;
    bool onLButtonDblClk(int x, int y) override;
    bool onMouseWheel(int delta);
    bool onSetFocus(HWND previous) override;
    bool onKillFocus() override;

    // Keys and input method.
    bool onKeyDown(WPARAM key, LPARAM keyData) override;
    bool onChar(WPARAM character, LPARAM keyData) override;
    bool onKeyUp(WPARAM key, LPARAM keyData) override;
    void moveCaretByKey(int virtualKey);
    void onImeComposition(const toolkit::ImeComposition& composition);
    void onImeRequest(toolkit::ImeQuery& query);
    const std::u16string& getPreedit() const { return preedit; }
    // Whether a key is held down for composing ('7', '6', VK_OEM_3).
    bool isHeld(int virtualKey) const { return heldKeys.count(virtualKey) != 0; }

    // Clipboard.
    int copy();
    int cut();
    int paste();
    int clear();
    void insertAt(std::u16string_view text, int position);
    // Pastes a text as the clipboard would (line ends, listener, escaping).
    void pasteText(std::u16string text);
    std::u16string lineEndString() const;

    // Drag and drop.
    void setDragRunner(DragRunner runner) { dragRunner = std::move(runner); }
    // The drop mark's position while a drag is over the editor (-1 none).
    int getDropPosition() const { return dropPosition; }
    HRESULT DragEnter(const toolkit::DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect) override;
    HRESULT DragOver(uint32_t keys, WindowPoint point, uint32_t& effect) override;
    HRESULT Drop(const toolkit::DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect) override;
    HRESULT onDrop(int x, int y, const toolkit::DataObject& data, uint32_t effect) override;
    // The client point of a text position: the caret's x there, the middle of its row.
    WindowPoint clientPointOf(int index) const;
    void onDragEnter() override;
    void onDragLeave() override;
    void onDragOver(uint32_t keys, WindowPoint point, uint32_t& effect) override;

    // Commands and the context menu.
    struct MenuEntry {
        std::string label;     // the translated key; empty for a separator
        std::string shortcut;
        int id = 0;
        bool enabled = false;
    };
    std::vector<MenuEntry> getContextMenuEntries() const;
    void buildContextMenu(toolkit::PopupMenu& menu);
    void showContextMenu();
    void plainQuotes();
    bool setBackgroundImage(const std::string& path);
    bool hasBackgroundImage() const { return backgroundImage != nullptr; }

    // Files.
    text::FileResult open(const std::u16string& path, TextEncoding hint = TextEncoding::Undefined);
    text::FileResult save();
    text::FileResult saveTo(const std::u16string& path);
    // Saves for the user: the model's refusal reason goes to the notifier.
    bool saveForUser();
    bool saveAs();
    bool saveSelectionAs(const std::u16string& selection);
    void setSavePathChooser(SavePathChooser chooser) { savePathChooser = std::move(chooser); }
    std::optional<SaveChoice> chooseSavePath(const std::u16string& initialPath, int encoding);
    void acceptDroppedFiles(bool accept);

    // Painting.
    void paint(Graphics& g) override;
    // The whole editor as the window shows it (tests, dkit).
    QImage renderImage();
    void invalidateRange(int a, int b);
    void invalidateAll();
    // Paints what is invalid now (the gliding steps of the page keys paint each strip), not the
    // whole window.
    void update() override;

    // Model notifications.
    void modifiedChanged(bool modified) override;
    void textReplaced(const text::TextChange& change) override;
    void layoutChanged(const text::LayoutInfo& info) override;
    void repaintNeeded(const text::RepaintArea& area) override;
    void selectionChanged(const text::SelectionChange& change) override;
    void textChanged() override;
    void documentReset() override;

    // Scroll bar plumbing.
    int getContentHeight() override { return scroll.totalRows; }
    int getContentWidth() override { return scroll.contentWidth; }
    void updateScrollBars();
    bool clampScroll();
    LRESULT onVScroll(int code);
    LRESULT onHScroll(int code);

    using Component::onLButtonUp;
    using Component::onMouseWheel;
    using Component::onRButtonUp;
    using Scrollbar::invalidate;

protected:
    void applyFontMetrics();
    void layoutAll();
    void updateGeometry();
    int getRowOfPosition(int position) const;
    int rowTop(int row) const { return (row - scroll.topRow) * getRowHeight() + margins.top; }
    float walkRowTo(int line, int row, int column, Hit* hit, int hitX) const;
    int tabAdvance(float x) const;
    void paintWindowParts(HWND window, const QRegion& parts);
    void paintRows(QPainter& painter, const Rect& dirty);
    int paintLine(QPainter& painter, int row, int lastRow);
    float drawRun(QPainter& painter, float x, int y, const std::u16string& line, int start, int count,
                  const text::CharStyle& style, float spaceWidth);
    void drawLineEndMark(QPainter& painter, float x, int y, const std::u16string& line);
    void paintDecorations(QPainter& painter);
    void paintCaret(QPainter& painter);
    void fillBox(QPainter& painter, int x, int y, int width, int height, COLORREF color, COLORREF runBack);
    void startDrag(int index);
    std::u16string normalizeLineEnds(std::u16string text) const;
    void composeOrTransform(int virtualKey, text::TextRange selection, bool& done);
    void indentBlock(bool outdent);
    bool tryCloseBrace();
    void deleteBackward(bool word);
    void deleteForward(bool word);
    void insertNewLine();
    void insertTypedUnit(char16_t unit);
    void showFileError(const text::FileResult& result);
    bool acceptsTextDrop() const;

    // Options and state the model does not hold.
    uint32_t style = 0;
    TextEditorListener* editorListener = nullptr;
    CharWidthCache widths;
    ShapedTextCache shapedText;
    int tabWidthPixels = 0;
    int averageCharWidth = 8;
    int lineHeight = 8;
    int fontDescent = 0;
    int tabSize = 4;
    int lineSpacing = 4;
    COLORREF highlightColor = text::rgb(144, 215, 255);
    COLORREF highlightTextColor = text::rgb(0, 0, 0);
    COLORREF findTextColor = text::rgb(0, 0, 0);
    COLORREF findBackgroundColor = text::rgb(255, 160, 32);
    COLORREF lineTextColor = text::rgb(128, 128, 128);
    COLORREF lineBackgroundColor = text::rgb(250, 250, 250);
    COLORREF undefinedColor = text::rgb(128, 128, 128);
    COLORREF tabColor = text::rgb(180, 180, 230);
    bool clearButton = false;
    bool showTabMarks = false;
    bool showFullWidthSpaceMark = false;
    bool showLineNumbers = false;
    bool hideSelection = false;
    bool showFrame = false;
    bool focusable = true;
    bool escapeOnPaste = false;
    bool caretBlinking = true;
    bool caretShown = true;
    int textLimit = -1;
    Edges marginPercent{0, 0, 0, 0};
    Edges margins{2, 2, 0, 0};
    int lineNumberWidth = 0;
    int bookmarkColumnWidth = 12;
    std::u16string placeholderText;
    std::unique_ptr<Image> backgroundImage;
    WordBreakProc wordBreakProc = &text::editWordBreakProc;
    std::map<std::u16string, LogFont> keywordFonts;

    TextScrollBar scroll;
    int caretX = 0;
    int caretY = 0;
    int goalX = 0;
    MouseMode mouseMode = MouseMode::Idle;
    int timerId = 0;
    int autoScrollDistance = 0;
    int wheelRemainder = 0;
    // The rows of each step while PageUp or PageDown glides; 0 otherwise.
    int glideStep = 0;
    int blinkTimer = 0;
    std::set<int> heldKeys;
    char16_t pendingHigh = 0;
    std::u16string preedit;
    int preeditCursor = 0;
    int dropPosition = -1;
    WindowPoint dropPoint{0, 0};
    Rect paintArea;  // the part now painted, in window pixels
    int pressIndex = -1;
    WindowPoint pressPoint{0, 0};
    bool pressInSelection = false;
    DragRunner dragRunner;
    SavePathChooser savePathChooser;
    bool acceptFiles = false;
    bool fileDrag = false;
    uint32_t dragAllowed = 0;
};

}  // namespace editor
