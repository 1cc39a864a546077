// The editor's frame: construction, creation, options, fonts and widths, the gutter width,
// the status text, and how the model's notifications reach the window, the parent and the
// listener.
#include "editor/text/text_editor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cstdio>

#include "editor/text/plain_run_width.h"
#include "editor/text/text_editor_view.h"
#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "media/bitmap.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/system_colors.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr uint32_t kCreateStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | ES_NOHIDESEL | ES_MULTILINE;
constexpr int kBlinkTimer = 3;

// Counts by dividing by ten: 9 gives 1, 10 gives 2, 1000 gives 4. Zero counts as one digit.
int decimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

TextEditor::TextEditor(std::string bookmarkFile) : text::TextModel(std::move(bookmarkFile)) {
    registerWindowClass("TextEditor", "", 0, IDC_ARROW);
    setBackgroundColor(getSysColor(COLOR_WINDOW));
    setForegroundColor(getSysColor(COLOR_WINDOWTEXT));
    // The editor registers itself with its own model base: change notices come back through the
    // TextModelListener methods, and the layout asks getCharWidth, getPairWidth and getRunWidth
    // for its widths.
    text::TextModel::setListener(this);
    setMetrics(this);
    setJustify(true);
}

TextEditor::~TextEditor() {
    // The listener goes first, so model changes during teardown no longer reach the window code.
    // The qualified destroy below is this class's own, which is also as far as virtual dispatch
    // goes in a destructor.
    text::TextModel::setListener(nullptr);
    TextEditor::destroy();
}

bool TextEditor::create(HWND parent) {
    reset();
    destroy();
    // The host window is made without the vertical scroll bit; the full kCreateStyle is stored and
    // applied by setStyle in onCreate.
    if (!createHostWindow(parent, kCreateStyle & ~WS_VSCROLL, 0, 0, 0, 0, "")) return false;
    return true;
}

bool TextEditor::onCreate() {
    setScrollWindow(m_hWnd);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd)) {
        area->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        area->setFrameShape(QFrame::NoFrame);
    }
    registerWindow(m_hWnd);
    addFormat(CF_TEXT);
    addFormat(CF_UNICODETEXT);
    addFormat(CF_BITMAP);
    setStyle(kCreateStyle);
    setFont(LogFont{});
    forwardCommand(CMD_CLEAR_MODIFIED, 0);
    return true;
}

void TextEditor::destroy() {
    // The drop registration and both timers belong to the window, so they are released while its
    // handle still exists. Without a window just the scroll link and the base are cleared.
    if (m_hWnd) {
        revoke();
        killAutoScrollTimer();
        if (blinkTimer) killTimer(m_hWnd, kBlinkTimer);
        blinkTimer = 0;
    }
    setScrollWindow(nullptr);
    Component::destroy();
}

bool TextEditor::reset() {
    getDocument().clear();
    caret = text::CaretState{};
    caretX = caretY = goalX = 0;
    scroll = TextScrollBar{};
    getHistory().clear();
    // On the first create no font has been set yet, so there are no widths to lay out with;
    // setFont in onCreate comes later.
    if (widths.hasFont()) layoutAll();
    if (m_hWnd) invalidateAll();
    return true;
}

void TextEditor::setEnabled(bool enable) {
    Component::setEnabled(enable);
    invalidateAll();
}

std::string TextEditor::getName() const { return toMultiByte(getDocumentText()); }

// The view points into the converted text, a temporary that lives until this whole call has
// returned.
void TextEditor::setText(const std::string& narrow) { setText(std::u16string_view(toWide(narrow))); }

void TextEditor::setText(std::u16string_view newText) {
    // Text of more than 10000 units gets the wait cursor, if a GUI application exists. The flag is
    // kept so that the restore below matches the override exactly.
    const bool wait = newText.size() > 10000 && QGuiApplication::instance();
    if (wait) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    text::TextModel::setText(newText);
    goalX = caretX;
    if (wait) QGuiApplication::restoreOverrideCursor();
}

// ---- options ----

void TextEditor::setStyle(uint32_t newStyle) {
    style = newStyle;
    if (m_hWnd) setWindowStyle(m_hWnd, newStyle);
    // A horizontal scroll style means long lines are not wrapped. The single-line case below
    // overrides this, so a single line is not wrapped whatever WS_HSCROLL says.
    setWordWrap(!(newStyle & WS_HSCROLL));
    text::TextModel::setReadOnly(newStyle & ES_READONLY);
    hideSelection = !(newStyle & ES_NOHIDESEL);
    setMultiLine(newStyle & ES_MULTILINE);
    if (!(newStyle & ES_MULTILINE)) {
        setJustify(false);
        setWordWrap(false);
    }
    if (m_hWnd) {
        updateScrollBars();
        invalidateAll();
    }
}

// Goes through setStyle so that the stored style bits and the model's read-only flag stay in step.
void TextEditor::setReadOnly(bool value) { setStyle(value ? (style | ES_READONLY) : (style & ~ES_READONLY)); }

void TextEditor::setSingleLineMode() {
    setStyle(style & ~(WS_VSCROLL | ES_NOHIDESEL | ES_MULTILINE));
    margins = {4, 2, 4, 0};
    marginPercent = {};
    // The 20 is a percentage of the view height. The 2 pixels set above stay in force until
    // applyMarginPercentages replaces them. The older percentages are cleared first, or they would
    // override the new pixel margins in the same way.
    setTopMargin(20, false);
    showFrame = true;
    clearButton = true;
    showLineNumbers = false;
    relayout();
}

void TextEditor::setShowFullWidthSpaceMark(bool on) {
    showFullWidthSpaceMark = on;
    relayout();
}

void TextEditor::setShowLineNumbers(bool on) {
    showLineNumbers = on;
    relayout();
}

void TextEditor::setTabSize(int size) {
    if (size <= 0) return;
    // The pixel width of one column is taken back from the current tab: 4 columns in 32 pixels
    // give 8, so a size of 2 becomes 16. Before a font is set the width is 0 and stays so until
    // applyFontMetrics works it out from the new tabSize.
    const int perColumn = tabSize > 0 ? tabWidthPixels / tabSize : averageCharWidth;
    tabSize = size;
    tabWidthPixels = size * perColumn;
    widths.setEntry(u'\t', tabWidthPixels);
    relayout();
}

void TextEditor::setPlaceholderText(const std::u16string& newText) {
    placeholderText = newText;
    invalidateAll();
}

void TextEditor::setKeywordStyle(const std::u16string& key, COLORREF color, int styleBits, const LogFont* keyFont) {
    text::TextModel::setKeywordStyle(key, text::KeywordStyle{color, styleBits});
    // Without a font, one stored earlier for the same key stays in place.
    if (keyFont) keywordFonts[key] = *keyFont;
}

// The arguments run top, right, bottom, left, while Edges holds left, top, right, bottom, hence
// the reordering. Pixel values clear the percentages; percentages leave the old pixels standing
// until they are applied.
void TextEditor::setMargins(int top, int right, int bottom, int left, bool pixels) {
    if (pixels) {
        marginPercent = {};
        margins = {left, top, right, bottom};
    } else {
        marginPercent = {left, top, right, bottom};
    }
    relayout();
}

// Does not lay out again by itself; the caller does, as setSingleLineMode does with relayout.
void TextEditor::setTopMargin(int value, bool pixels) {
    if (pixels) {
        marginPercent.top = 0;
        margins.top = value;
    } else {
        marginPercent.top = value;
    }
}

void TextEditor::applyMarginPercentages() {
    const int width = viewWidth();
    const int height = viewHeight();
    auto apply = [](int percent, int size, int& pixels) {
        // Percentages from 1 to 79 take effect, and others leave the pixel margin alone. The
        // division rounds down: 20 percent of 33 pixels is 6.
        if (percent > 0 && percent < 80) pixels = size * percent / 100;
    };
    apply(marginPercent.left, width, margins.left);
    apply(marginPercent.right, width, margins.right);
    apply(marginPercent.top, height, margins.top);
    apply(marginPercent.bottom, height, margins.bottom);
}

// Replays a resize to the present size, so an option change takes the same path as a real resize.
// Without a window there is nothing to measure.
void TextEditor::relayout() {
    if (!m_hWnd) return;
    updateLineNumberWidth();
    forwardSize(SIZE_RESTORED, makeLParam(viewWidth(), viewHeight()));
}

void TextEditor::setHideSelection(bool hide) { setStyle(hide ? (style & ~ES_NOHIDESEL) : (style | ES_NOHIDESEL)); }

void TextEditor::setCaretBlinking(bool on) {
    caretBlinking = on;
    // Shown at once, so that stopping the timer in the dark half of a blink does not leave the
    // caret hidden.
    caretShown = true;
    if (!on && blinkTimer && m_hWnd) {
        killTimer(m_hWnd, kBlinkTimer);
        blinkTimer = 0;
    }
    invalidateAll();
}

// ---- fonts and widths ----

void TextEditor::setFont(LogFont logFont) {
    font = logFont;
    widths.setFont(toQFont(font));
    applyFontMetrics();
    // Replaces the metrics height that applyFontMetrics has just stored, so it must come after it.
    // The sign is dropped: a height of -16 gives 16, and rows of 20 with the default line spacing
    // of 4.
    lineHeight = std::abs(font.height);
    relayout();
}

// Needs widths.setFont to have run, since the metrics come from there. The average width is kept
// at 1 or more, and the tab's width is written again because it depends on the font.
void TextEditor::applyFontMetrics() {
    const QFontMetrics* metrics = widths.getMetrics();
    averageCharWidth = std::max(1, std::abs(metrics->averageCharWidth()));
    lineHeight = metrics->height();
    fontDescent = metrics->descent();
    tabWidthPixels = tabSize * averageCharWidth;
    widths.setEntry(u'\t', tabWidthPixels);
}

int TextEditor::setCharFormat(const CharFormat& format) {
    LogFont next = font;
    // Twips are twentieths of a point: 240 gives 12, while 100 gives 5 and is raised to 8. Parts
    // whose mask bit is unset keep their present value.
    if (format.mask & CharFormat::CFM_SIZE) next.height = std::max(format.heightTwips / 20, 8);
    if (format.mask & CharFormat::CFM_BOLD) next.weight = (format.effects & CharFormat::CFE_BOLD) ? 700 : 400;
    if (format.mask & CharFormat::CFM_ITALIC) next.italic = format.effects & CharFormat::CFE_ITALIC;
    if (format.mask & CharFormat::CFM_UNDERLINE) next.underline = format.effects & CharFormat::CFE_UNDERLINE;
    if (format.mask & CharFormat::CFM_FACE) next.face = format.face;
    if (format.mask & CharFormat::CFM_COLOR) foregroundColor = format.textColor;
    setFont(next);
    return 1;
}

int TextEditor::getCharWidth(char16_t unit) const {
    if (unit == u'\r' || unit == u'\n') return 0;
    if (unit == u'\t') return tabWidthPixels;
    // This swap comes before the next one on purpose: surrogates and variation selectors are then
    // measured as the plain full-width space, even when the mark is shown in place of that space.
    if (unit == 0x3000 && showFullWidthSpaceMark) unit = 0x25A0;
    if ((unit >= 0xD800 && unit <= 0xDFFF) || (unit >= 0xFE00 && unit <= 0xFE0F)) unit = 0x3000;
    // Laying out a large text asks for every unit: a width already in the table is read inline.
    if (const int cached = widths.getEntry(unit); cached != 0) return cached;
    // The method is const for the layout's sake, yet it fills the cache as it measures.
    auto& cache = const_cast<CharWidthCache&>(widths);
    // The table is made on first need, and for multi-line text alone. Measuring '9' for the
    // gutter, as updateLineNumberWidth does, is not reason enough to build it.
    if (!cache.hasTable() && isMultiLine() && unit != u'9' && unit != u' ') cache.createTable();
    return cache.getWidth(unit);
}

int TextEditor::getPairWidth(char16_t high, char16_t low) const { return widths.measurePair(high, low); }

// Adds up the widths of a run, taking a high surrogate together with the unit after it, whatever
// that is. One at the very end of the run has no partner and goes to getCharWidth. The loops with
// and without the table must agree, or the layout would depend on when the table was made.
int TextEditor::getRunWidth(std::u16string_view units) const {
    int width = 0;
    // Laying out a large text measures every unit of it: with the table made, a unit it holds
    // (other than those treated apart below, whose entries it never holds or may change) is
    // read straight from it, the table found once for the whole run.
    if (const int* table = widths.getTable()) {
        for (size_t i = 0; i < units.size(); ++i) {
#if defined(__SSE2__)
            // Up to eight at a time; a unit of the ways below goes through them alone, and the
            // blocks go on after it.
            if (i + kPlainBlockUnits <= units.size()) {
                const PlainRun run = plainRun(table, units.data() + i);
                width += run.width;
                i += run.units;
                // After a full block, stepping back cancels the loop's own increment: with eight
                // units, i goes from 0 to 8, to 7, and to 8 again. After a shorter run, say 3,
                // units[3] is the one that stopped it; it lies inside the block already checked
                // and is handled below.
                if (run.units == kPlainBlockUnits) {
                    --i;
                    continue;
                }
            }
#endif
            const char16_t unit = units[i];
            const int cached = table[unit];
            if (cached != 0 && unit > u'\r' && unit != 0x3000 && (unit < 0xD800 || unit > 0xDBFF)) {
                width += cached;
            } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
                width += getPairWidth(unit, units[i + 1]);
                ++i;
            } else {
                width += getCharWidth(unit);
            }
        }
        return width;
    }
    // In a multi-line editor getCharWidth may make the table during this loop; the run is still
    // finished here, unit by unit.
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
            width += getPairWidth(unit, units[i + 1]);
            ++i;
        } else if (const int cached = unit > u'\r' && unit != 0x3000 ? widths.getEntry(unit) : 0; cached != 0) {
            // As getCharWidth reads a unit the table holds; the units it maps (breaks, TAB, the
            // full-width space, lone surrogates, selectors) go through it.
            width += cached;
        } else {
            width += getCharWidth(unit);
        }
    }
    return width;
}

void TextEditor::updateLineNumberWidth() {
    // Room for at least three digits keeps the gutter steady in short texts. With a '9' of 7
    // pixels, 50 lines give 3 * 7 + 8 = 29 and 1200 lines give 36.
    lineNumberWidth = std::max(3, decimalDigits(getDocument().getLineCount())) * getCharWidth(u'9') + 8;
}

std::string TextEditor::getStatusText() const {
    const int index = caret.caretIndex;
    const unsigned unit = getDocument().getChar(index);
    char code[16];
    // The width of 4 includes the 0x: a line feed shows as 0x0a and U+3042 as 0x3042. Zero gets no
    // prefix and shows as 0000.
    std::snprintf(code, sizeof code, "%#04x", unit);
    std::string status = getDocument().getEncodingName() + ". " + code + ". Row " +
                         std::to_string(caret.caretLine + 1) + ". Col " + std::to_string(caret.caretColumn + 1) +
                         ". Idx " + std::to_string(index) + ". " + getDocument().getLineEndingName();
    if (isReadOnly()) status += ". ReadOnly";
    return status;
}

// ---- edits the window adds to ----

void TextEditor::setModified(bool value) { text::TextModel::setModified(value); }

bool TextEditor::undo() { return text::TextModel::undo(); }

bool TextEditor::redo() { return text::TextModel::redo(); }

void TextEditor::select(int start, int end) {
    text::TextModel::select(start, end);
    goalX = caretX;
}

// Unlike select, this leaves goalX as it was.
void TextEditor::setSelection(int anchor, int caretPosition) { text::TextModel::setSelection(anchor, caretPosition); }

void TextEditor::sendCommandNotification(int code) {
    // The listener hears of text changes even when there is no window; the parent message below
    // needs both a window and a parent. Its control id is 0, so a parent tells editors apart by
    // the handle in lParam.
    if (code == EN_UPDATE && editorListener) editorListener->onTextChanged();
    if (!m_hWnd) return;
    HWND parent = getParent();
    if (!parent) return;
    sendMessage(parent, WM_COMMAND, makeWParam(0, code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- the model's notifications ----

void TextEditor::modifiedChanged(bool) {
    // EN_CHANGE stands for the modified flag here; changes of the text itself go out as EN_UPDATE
    // from textChanged.
    sendCommandNotification(EN_CHANGE);
    if (editorListener) editorListener->onModifiedChanged();
}

void TextEditor::textReplaced(const text::TextChange&) {
    // Both widths are read before the update to see whether the text area really moved. Going from
    // 999 to 1000 lines widens the numbers, but while they are hidden the gutter stays the same
    // and no new geometry is sent.
    const int before = getGutterWidth();
    const int numbersBefore = lineNumberWidth;
    updateLineNumberWidth();
    if (numbersBefore != lineNumberWidth && getGutterWidth() != before) updateGeometry();
}

void TextEditor::layoutChanged(const text::LayoutInfo& info) {
    scroll.contentWidth = info.contentWidth;
    scroll.totalRows = info.totalRows;
    scroll.pageRows = info.pageRows;
    scroll.viewWidth = info.viewWidth;
    // The new extents may be smaller than the old, so the position is clamped before the scroll
    // bars show it.
    clampScroll();
    updateScrollBars();
}

void TextEditor::repaintNeeded(const text::RepaintArea& area) {
    if (area.whole) invalidateAll();
    else invalidateRange(area.start, area.end);
}

void TextEditor::selectionChanged(const text::SelectionChange& change) {
    // The old range is repainted too, or its highlight would stay on screen. The listener is told
    // last, after the caret and the scrolling have been dealt with.
    invalidateRange(change.oldRange.start, change.oldRange.end);
    invalidateRange(change.newRange.start, change.newRange.end);
    updateCaretPosition();
    ensureCaretVisible();
    if (editorListener) editorListener->onSelectionChanged();
}

void TextEditor::textChanged() { sendCommandNotification(EN_UPDATE); }

void TextEditor::documentReset() {
    // A file was read: the scroll state starts over, and the gutter and the text width fit the
    // new line count before the model lays the text out, so a large file is laid out once.
    scroll = TextScrollBar{};
    if (!m_hWnd) return;
    // The gutter and the margins come before updateGeometry, because getTextAreaWidth subtracts
    // both.
    updateLineNumberWidth();
    applyMarginPercentages();
    updateGeometry();
}

// ---- geometry ----

int TextEditor::getGutterWidth() const {
    int width = (showLineNumbers ? lineNumberWidth : 0) + (!getBookmarks().hasBookmarks() ? 0 : bookmarkColumnWidth);
    // The gap of 8 belongs to a gutter that shows something: numbers of 29 and bookmarks of 12
    // give 49, and neither gives 0.
    return width != 0 ? width + 8 : 0;
}

int TextEditor::getHorizontalOffset() const {
    // Multi-line text without WS_HSCROLL is wrapped, so a leftover scrollX is ignored. A single
    // line can move sideways without that style.
    if (isMultiLine() && !(style & WS_HSCROLL)) return 0;
    return scroll.scrollX;
}

Edges TextEditor::getTextAreaEdges() const {
    // Right and bottom are coordinates in the view, not insets as in margins. Left leaves out the
    // gutter; getTextLeft includes it.
    return {margins.left, margins.top, viewWidth() - getRightInset(), viewHeight() - getBottomInset()};
}

int TextEditor::getTextAreaWidth() const { return std::max(0, viewWidth() - getRightInset() - getTextLeft()); }

int TextEditor::getVisibleRowCount() const {
    const int rowHeight = std::max(1, getRowHeight());
    // Counts whole rows: a height of 105 with a top margin of 2 and rows of 20 gives 5. The floor
    // of 1 above prevents a division by zero.
    return std::max(0, (viewHeight() - getBottomInset() - margins.top) / rowHeight);
}

Edges TextEditor::getAutoScrollEdges() const {
    Edges area = getTextAreaEdges();
    // Pulls the edges inwards from the text area; with rows of 20 the top moves down 5 and the
    // bottom up 10.
    area.left = getTextLeft() + 3;
    area.top += getRowHeight() / 4;
    area.bottom -= getRowHeight() / 2;
    return area;
}

Edges TextEditor::getClearButtonEdges() const {
    const int right = viewWidth() - getVScrollBarWidth();
    // An 11 pixel square, 4 pixels in from the right: in a view 200 wide it spans 185 to 195, as
    // contains leaves out the right edge.
    return {right - 15, margins.top, right - 4, margins.top + 11};
}

bool TextEditor::isClearButtonShown() const {
    // The enabled state is asked for only once a window exists.
    return clearButton && (!m_hWnd || isEnabled()) && getDocument().getLength() != 0 && !isReadOnly();
}

int TextEditor::viewWidth() const {
    QWidget* client = viewportOf(m_hWnd);
    return client ? client->width() : 0;
}

int TextEditor::viewHeight() const {
    QWidget* client = viewportOf(m_hWnd);
    return client ? client->height() : 0;
}

bool TextEditor::isInLineNumberColumn(int x, int) const { return showLineNumbers && x >= 0 && x < lineNumberWidth; }

bool TextEditor::isInBookmarkColumn(int x, int) const {
    if (!getBookmarks().hasBookmarks()) return false;
    // Bookmarks sit to the right of the numbers and move to 0 when those are hidden. With numbers
    // of 29 the column covers x from 29 to 40.
    const int left = showLineNumbers ? lineNumberWidth : 0;
    return x >= left && x < left + bookmarkColumnWidth;
}

bool TextEditor::isOnClearButton(int x, int y) const {
    return isClearButtonShown() && getClearButtonEdges().contains(x, y);
}

// Hands the model the sizes it lays out by. Call it after the gutter, margins or font change,
// since the values are computed at this moment.
void TextEditor::updateGeometry() {
    text::LayoutGeometry geometry;
    geometry.clientWidth = viewWidth();
    geometry.textAreaWidth = getTextAreaWidth();
    geometry.averageCharWidth = averageCharWidth;
    geometry.visibleRowCount = getVisibleRowCount();
    setGeometry(geometry);
}

void TextEditor::layoutAll() {
    updateLineNumberWidth();
    updateGeometry();
    layout(0, 0);
}

}  // namespace editor
