/*
 * Shows a message page by page: setText splits the text into pages, layout wraps the revealed part
 * of the current page, and paint draws the lines that fit from linePosition on. update moves one
 * step at a time: it lets the current run's wait finish, then reveals the next stop, scrolls a
 * line or turns the page. The waitState set by layout links the two, since it decides whether
 * update needs a key. setText adds to the pages already there, so a text is replaced by calling
 * clear first.
 */
#include "game/windows/message_window.h"

#include <algorithm>

#include "database/editor_lists.h"
#include "foundation/file_logger.h"
#include "foundation/format_string.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/windows/game_audio.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

// How long a "\." mark holds the text.
constexpr uint32_t kPauseMs = 250;
constexpr char16_t kFormFeed = u'\f';
constexpr COLORREF kTitleRuleColor = 0xFFFFFF;

uint32_t now() { return platform::currentClock().nowMs(); }

// A line that holds nothing but its line feed counts as empty too, so layout does not scroll down
// to it.
bool isEmptyLine(const WrappedLine& line) { return line.text.empty() || line.text == u"\n"; }

// The text with every backslash-f turned into a form feed and the line breaks right after it
// dropped; other backslash pairs are passed over whole.
std::u16string markPageBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        // Taking both characters at once keeps an escaped backslash followed by "f" from being
        // read as a page break.
        if (text[i + 1] != u'f') {
            out.push_back(c);
            out.push_back(text[++i]);
            continue;
        }
        out.push_back(kFormFeed);
        ++i;
        while (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n')) ++i;
    }
    return out;
}

}  // namespace

// Empty parts are removed, so two page breaks in a row make no blank page and an empty text gives
// no pages at all. Without paging the text stays one part.
std::vector<std::u16string> splitMessagePages(std::u16string_view text, bool paged) {
    const std::u16string marked = markPageBreaks(text);
    std::vector<std::u16string> parts;
    if (paged)
        parts = splitText(marked, std::u16string_view(&kFormFeed, 1));
    else
        parts.push_back(marked);
    std::erase_if(parts, [](const std::u16string& part) { return part.empty(); });
    return parts;
}

namespace {

// The text of a record in the current data language, and the other one.
const std::u16string& currentText(const MessageTableData& record) {
    return record.getMessage(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
}
// refreshTexts looks up the shown text with this, because after a language switch that text is in
// the language no longer current.
const std::u16string& otherText(const MessageTableData& record) {
    return record.getMessage(LanguageSetting::getInstance().isSecondLanguage() ? 0 : 1);
}

}  // namespace

// ---- BaseMessageWindow ----------------------------------------------------------------------

BaseMessageWindow::BaseMessageWindow() {
    // Set before a derived constructor calls setStandardFrame, which computes the window height
    // from it.
    lineGap = layoutMetrics().fontSize / 2;
    nextPageCursor.visible = false;
    nextPageCursor.idle = 0;
}

BaseMessageWindow::~BaseMessageWindow() = default;

// Reverses heightForLines: n rows have n - 1 gaps, so adding one gap makes the rest divide evenly
// by font plus gap. With font 20, gap 10, margins of 16 and no insets, a height of 112 gives (112
// - 22) / 30 = 3 rows.
int BaseMessageWindow::getRowsPerPage() {
    const LayoutMetrics& m = layoutMetrics();
    const int b = lineGap - m.marginTop - m.marginBottom - insets.top - insets.bottom;
    const int h = fontHeight() + lineGap;
    return h > 0 ? (height + b) / h : 0;
}

// Answers true while there is still a current page after the update. Otherwise, also without a
// document, it gives up the focus.
bool BaseMessageWindow::nextPage() {
    if (!isFocused()) return false;
    update();
    MessageDocument* document = getDocument();
    if (document && document->getPageCount() > 0 && document->pageIndex < document->getPageCount()) return true;
    setFocused(false);
    return false;
}

void BaseMessageWindow::setWaitFromRun() {
    MessageRun* run = getCurrentRun();
    // A page that is not stepwise has no current run, and waitState then stays as it was.
    if (!run) return;
    nextPageCursor.lastArrowTime = now();
    // A sound that was already started does not start again when the same stop is laid out anew.
    if (!run->pending) {
        waitState = kWaitNone;
    } else if (run->marker == u".") {
        waitState = kWaitPause;
        waitStart = now();
    } else if (run->marker == u"^") {
        waitState = kWaitHat;
    } else if (run->marker == u"playse") {
        waitState = kWaitSound;
    } else if (run->marker == u"playbgm") {
        waitState = kWaitMusic;
    } else if (run->marker == u"playbgs") {
        waitState = kWaitAmbient;
    } else {
        // Covers "!" and the end run: update then waits for a key.
        waitState = kWaitNone;
    }
}

// Answers true while update must not go on. A wait that ends here becomes kWaitDone, which lets
// update take the next step without a key; the states without work of their own pass through
// unchanged.
bool BaseMessageWindow::performWait() {
    switch (waitState) {
    case kWaitPause:
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (now() - waitStart < kPauseMs) return true;
        break;
    case kWaitMusic:
    case kWaitAmbient: {
        nextPageCursor.lastArrowTime = now();
        MessageRun* run = getCurrentRun();
        if (run && run->pending) {
            if (waitState == kWaitMusic)
                gameAudio().playMusic(run->element.getAttribute(u"src", defaultMusic), 1);
            else
                gameAudio().playBGS(run->element.getAttribute(u"src", defaultAmbientSound), 1);
            // Cleared so that later updates do not start the music again. Music and ambient sound
            // do not hold the text back.
            run->pending = false;
        }
        break;
    }
    case kWaitSound: {
        nextPageCursor.lastArrowTime = now();
        if (MessageRun* run = getCurrentRun()) {
            if (run->pending) {
                gameAudio().playSound(run->element.getAttribute(u"src"), false);
                run->pending = false;
            }
            // With a sync attribute the text waits until the sound has ended; without one it goes
            // on at once.
            if (gameAudio().isSoundPlaying() && run->element.hasAttribute(u"sync")) return true;
        }
        break;
    }
    default:
        return false;
    }
    waitState = kWaitDone;
    nextPageCursor.lastArrowTime = now();
    return false;
}

// Draws the lines from first up to but not including end. The font must already be set on g, since
// the stretches are placed by widths measured in g's font.
void BaseMessageWindow::drawLines(Graphics& g, int lineX, int lineY, int first, int end) {
    TextMeasurer& measurer = textMeasurer();
    const int step = fontHeight() + lineGap;
    MessageDocument* document = getDocument();
    MessagePage* page = document ? document->getCurrentPage() : nullptr;
    const int ax = getAbsoluteX();
    g.setTextColor(textColor);
    first = std::max(first, 0);
    end = std::min(end, static_cast<int>(lines.size()));
    for (int i = first; i < end; ++i, lineY += step) {
        const WrappedLine& line = lines[static_cast<size_t>(i)];
        std::u16string_view rest = line.text;
        // Position of the first drawn character in the page's text, which is what the spans refer
        // to.
        int o = line.start;
        int x0 = lineX;
        // A leading tab centres this one line even when the window is left-aligned.
        const bool leadingTab = rest.size() > 1 && rest[0] == u'\t';
        if (alignment == kAlignCenter) {
            x0 = ax + (width - measurer.textWidth(rest, font)) / 2;
        } else if (leadingTab) {
            if (page) {
                rest.remove_prefix(1);
                // The tab is not drawn, so the position moves on with it; otherwise the colours
                // would sit one character off.
                ++o;
            }
            x0 = ax + (width - measurer.textWidth(rest, font)) / 2;
        }
        if (!page) {
            drawMessageText(g, line.text, x0, lineY);
            continue;
        }
        // Walk the line, drawing each stretch of one colour.
        auto colorAt = [&](int position) {
            COLORREF color = textColor;
            // Later spans overwrite earlier ones, so the innermost font tag decides.
            for (const FontSpan& span : page->spans)
                if (span.start <= position && position < span.end) color = span.color;
            return color;
        };
        int runX = x0;
        size_t from = 0;
        COLORREF color = colorAt(o);
        g.setTextColor(color);
        for (size_t k = 0; k < rest.size(); ++k) {
            const COLORREF next = colorAt(o + static_cast<int>(k));
            if (next == color) continue;
            // The width drawn tells where the next stretch starts: "abcd" with a span over 2 to 4
            // draws "ab" at x0 and "cd" right behind it.
            runX += drawMessageText(g, rest.substr(from, k - from), runX, lineY);
            from = k;
            color = next;
            g.setTextColor(color);
        }
        drawMessageText(g, rest.substr(from), runX, lineY);
        g.setTextColor(textColor);
    }
}

// ---- MessageWindow --------------------------------------------------------------------------

void BaseMessageWindow::setStandardFrame(const char* name) {
    const LayoutMetrics& m = layoutMetrics();
    edgeFill = true;
    setClassName(name);
    style |= kStyleFramed;
    // Leaves the same space left and right, and height for six rows. The gap counted after the
    // sixth row is too small to make a seventh.
    setBounds(m.standardWindowX, 0, m.screenWidth - 2 * m.standardWindowX,
              m.marginTop + 6 * (lineGap + fontHeight()) + m.marginBottom);
    font.height = m.fontSize;
}

MessageWindow::MessageWindow() {
    alignment = kAlignCenter;
    setStandardFrame("MessageWindow");
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::clear() {
    sourceText.clear();
    lines.clear();
    document.clearPages();
    linePosition = 0;
    lastScrollLine = 0;
}

void MessageWindow::setText(std::u16string value) {
    sourceText.clear();
    const std::u16string used = localized ? StringTable::getInstance().get(value) : value;
    for (const std::u16string& part : splitMessagePages(used, paged)) document.pages.emplace_back(part, paged);
    // The height must be settled before layout, which derives the number of rows and the last
    // scroll position from it.
    if (fitHeight) fitToContent();
    layout();
}

void MessageWindow::fitToContent() { setBounds(x, y, width, getContentHeight(0)); }

void MessageWindow::layout() {
    // Reading the shown text takes the first stop of a new page, so it must come before
    // setWaitFromRun below, which needs the run index.
    lines = wrapMessageLines(document.getShownText(), width - layoutMetrics().marginX, font);
    linePosition = 0;
    int trailingEmpty = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && isEmptyLine(*it); ++it) ++trailingEmpty;
    // Trailing empty lines are not worth scrolling to: 8 lines, the last one empty, in 6 rows give
    // 8 - 6 - 1 = 1.
    lastScrollLine = std::max(0, static_cast<int>(lines.size()) - getRowsPerPage() - trailingEmpty);
    // The run's wait starts here only if there is nothing to scroll; otherwise the reader moves
    // through the lines first.
    if (linePosition >= lastScrollLine) setWaitFromRun();
}

bool MessageWindow::advancePage() {
    // Stepping past the last page also succeeds, so layout then runs with an empty text.
    if (!document.nextPage()) return false;
    if (fitHeight) fitToContent();
    layout();
    return true;
}

void MessageWindow::update() {
    if (performWait()) return;
    if (nextPageCursor.visible) nextPageCursor.update();
    if (document.isFinished()) return;
    MessagePage* page = document.getCurrentPage();
    // A page without text is turned at once, without a key.
    if (!page || page->text.empty()) {
        advancePage();
        return;
    }
    Input& input = scriptInputState();
    const bool arrowNext = arrowAdvance && input.isArrowTyped() &&
                           ((input.getKeyState(Input::kVkRight) | input.getKeyState(Input::kVkDown)) & Input::kKeyTypedMask) != 0;
    // Without a key, the text moves on only after a finished wait or at a hat.
    if (!arrowNext && !input.isButtonATyped() && waitState != kWaitDone && waitState != kWaitHat) return;
    nextPageCursor.lastArrowTime = now();
    // A hat takes no further stop: it scrolls if lines are left and otherwise turns the page.
    if (waitState != kWaitHat && page->nextStop(document.stopPosition, document.runIndex)) {
        // layout sets linePosition back to 0, so the old position is kept and moved down one line
        // if the longer text needs it.
        const int kept = linePosition;
        layout();
        linePosition = kept < lastScrollLine ? kept + 1 : kept;
        return;
    }
    if (linePosition < lastScrollLine) {
        ++linePosition;
    } else {
        // Makes the next paint of the text draw no more than the first line.
        pageChangeCount = 1;
        advancePage();
    }
}

bool MessageWindow::nextPage() {
    if (!isFocused()) return false;
    // Taken before the update: the call that finishes the document still answers true, and the
    // focus is dropped by the next one.
    const bool wasFinished = document.isFinished();
    update();
    if (wasFinished) {
        // Two more paints show the frame without text.
        closingCount = 2;
        setFocused(false);
        return false;
    }
    if (document.isFinished()) closingCount = 2;
    return true;
}

void MessageWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    // A finished window draws nothing, not even its frame, once both counters have run out.
    if (document.isFinished() && pageChangeCount == 0 && closingCount == 0) return;
    const LayoutMetrics& m = layoutMetrics();
    g.setBackgroundColor(backgroundColor);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    g.setFont(font);
    if ((style & kStyleFramed) != 0) paintFrame(g);
    if (closingCount > 0) {
        --closingCount;
        return;
    }
    const int ax = getAbsoluteX();
    const int textX = ax + m.marginLeft;
    int textY = getAbsoluteY() + m.marginTop + insets.top;
    const std::u16string shownTitle = getTitle();
    if (!shownTitle.empty()) {
        const int titleX = alignment == kAlignCenter ? ax + (width - measureText(shownTitle)) / 2 : textX;
        g.drawString(shownTitle, titleX, textY);
        textY += m.marginTop / 2 + fontHeight();
        g.drawLine(ax, textY, ax + width, textY, kTitleRuleColor);
        textY += m.marginTop / 2;
    }
    const int first = linePosition;
    const int count = static_cast<int>(lines.size());
    int end = first + getRowsPerPage() < count ? first + getRowsPerPage() : count;
    if (pageChangeCount > 0) {
        --pageChangeCount;
        end = std::min(end, 1);
    }
    drawLines(g, textX, textY, first, end);
    const int lastPage = std::max(0, document.getPageCount() - 1);
    bool marker = true;
    // Earlier pages always have something to follow. On the last page the cursor shows only if
    // another stop exists, and the lookahead uses copies of the stop and run so that painting
    // reveals nothing.
    if (document.pageIndex == lastPage) {
        const MessagePage* page = document.getCurrentPage();
        int stop = document.stopPosition;
        int run = document.runIndex;
        marker = page && page->nextStop(stop, run);
    }
    if (marker) nextPageCursor.draw(g);
}

// The position is absolute, so it must be computed again whenever the window moves or changes
// size.
void MessageWindow::placeNextPageCursor() {
    const LayoutMetrics& m = layoutMetrics();
    nextPageCursor.x = getAbsoluteX() + (width - m.cursorWidth) / 2;
    nextPageCursor.y = getAbsoluteY() + height - m.cursorWidth - 2;
}

void MessageWindow::onBoundsChanged(int, int) {
    layout();
    placeNextPageCursor();
}

int MessageWindow::getRowsPerPage() {
    const LayoutMetrics& m = layoutMetrics();
    const int b = lineGap - m.marginTop - m.marginBottom - insets.top - insets.bottom;
    const int h = fontHeight() + lineGap;
    if (h <= 0) return 1;
    // A window without a height yet is treated as being as tall as the screen.
    if (height == 0) return (m.screenHeight + b) / h;
    // At least one row, so that a very low window still shows and scrolls its text.
    return std::max(1, (height + b) / h);
}

// With font 20, gap 10, margins of 16 and no insets, 3 lines need 60 + 20 + 32 = 112.
int BaseMessageWindow::heightForLines(int k) const {
    const LayoutMetrics& m = layoutMetrics();
    return k * fontHeight() + (k - 1) * lineGap + insets.top + insets.bottom + m.marginTop + m.marginBottom;
}

// A forWidth of 0 means the current width. It measures the page's full text, not the revealed
// part, so the height does not change from stop to stop. Without a current page, one line is
// assumed before minimumLines applies.
int MessageWindow::getContentHeight(int forWidth) {
    const LayoutMetrics& m = layoutMetrics();
    const int w = forWidth == 0 ? width : forWidth;
    MessagePage* page = document.getCurrentPage();
    int n = 1;
    if (w != 0 && page) n = static_cast<int>(wrapMessageLines(page->text, w - m.marginX, font).size());
    return std::min(heightForLines(std::max(n, minimumLines)), m.screenHeight);
}

int MessageWindow::getPreferredWidth() {
    const LayoutMetrics& m = layoutMetrics();
    int w = measureText(getText()) + m.marginX;
    if (w >= m.screenWidth) w = m.screenWidth;
    // Applied last, so minimumWidth wins even over the screen's width.
    return std::max(w, minimumWidth);
}

std::u16string MessageWindow::getLine(int index) {
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(index)].text : std::u16string();
}

void MessageWindow::refreshTexts() {
    if (sourceText.empty()) return;
    MessageTable& table = MessageTable::getInstance();
    const MessageTableData* found = nullptr;
    for (int i = 0; i < table.size() && !found; ++i) {
        const MessageTableData* record = table.get(i);
        if (record && otherText(*record) == sourceText) found = record;
    }
    // Without a translation the window keeps the text it shows.
    if (!found || currentText(*found).empty()) {
        const size_t lineEnd = sourceText.find(u"\r\n");
        FileLogger::getInstance().info(u"No matching message was found. " + sourceText.substr(0, lineEnd));
        return;
    }
    // Read before clear, which resets both the page index and the pages.
    const int keptPage = document.pageIndex;
    const int keptCount = document.getPageCount();
    const std::u16string current = currentText(*found);
    clear();
    setText(current);
    // setText empties sourceText, so it is set after the call; otherwise the next language switch
    // would find nothing to look up.
    sourceText = current;
    // With a different number of pages the old index has no counterpart, and the message stays at
    // its first page.
    if (document.getPageCount() != keptCount) {
        FileLogger::getInstance().warn(formatWString(u"The number of pages is different. %dP != %dP", keptCount,
                                                     document.getPageCount()));
        return;
    }
    // Goes back to the page shown before, which starts again at its first stop.
    while (document.pageIndex < keptPage && document.nextPage()) {
    }
    if (fitHeight) fitToContent();
    // Turning the document's pages does not wrap their text, so the lines are still those of the
    // first page until this call.
    layout();
    placeNextPageCursor();
}

}  // namespace game
