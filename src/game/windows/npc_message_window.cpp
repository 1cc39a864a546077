/*
 * Shows a long text page by page, revealing its wrapped lines one at a time. setMessage and
 * showMessage fill the document through layoutPages, wrapLines breaks the released part of the
 * current page into lines, and update moves them from pendingLines into linePosition, which paint
 * turns into a row range and a sliding offset. linePosition counts the lines already shown, so it
 * is also the index of the next one. After a change of page, released part or width, wrapLines
 * must run before the lines are counted.
 */
#include "game/windows/npc_message_window.h"

#include <algorithm>
#include <cstdio>

#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "game/windows/game_settings.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

constexpr int kMaxContentLines = 12;
constexpr COLORREF kScrollThumbColor = makeColor(64, 128, 255);

uint32_t npcNow() { return platform::currentClock().nowMs(); }

bool typed(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The text of a message in the current data language.
const std::u16string& currentText(const NPC::Message& message) {
    return message.getText(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
}

// Null when the NPC or the message is absent; with duplicate message ids the first wins.
const NPC::Message* findMessage(int npcId, int messageId) {
    NPCList& list = NPCList::getInstance();
    const int index = list.indexOf(npcId);
    if (index < 0) return nullptr;
    const NPC* npc = list.get(index);
    if (!npc) return nullptr;
    for (const NPC::Message& message : npc->getMessages())
        if (message.getId() == messageId) return &message;
    return nullptr;
}

}  // namespace

uint32_t revealInterval(int textSpeed) {
    // Speeds of 10 and above end at the 1 ms floor, which also keeps paint from dividing by zero;
    // speed 7 gives 30 x 3 = 90 ms.
    const int ms = 30 * (10 - std::min(textSpeed, 10));
    return static_cast<uint32_t>(std::max(1, ms));
}

NPCMessageWindow::NPCMessageWindow() {
    nextPageCursor.visible = true;
    nextPageCursor.idle = 0;
    setStandardFrame("NPCMessageWindow");
}

NPCMessageWindow::~NPCMessageWindow() = default;

// Resetting reportedPage matters: otherwise page 0 of the next text could pass for one already
// reported.
void NPCMessageWindow::clearPages() {
    document.clearPages();
    lines.clear();
    linePosition = 0;
    pendingLines = 0;
    hasRecord = false;
    reportedPage = -1;
}

void NPCMessageWindow::setMessage(const std::u16string& text) {
    clearPages();
    layoutPages(text);
    wrapLines();
}

// The record is stored after setMessage, because clearPages inside it drops hasRecord.
void NPCMessageWindow::showMessage(int npcId, const NPC::Message& message) {
    setMessage(currentText(message));
    hasRecord = true;
    recordNpcId = npcId;
    recordMessageId = message.getId();
}

void NPCMessageWindow::layoutPages(std::u16string text) {
    for (size_t at = text.find(u"\\f"); at != std::u16string::npos; at = text.find(u"\\f", at + 1))
        text.replace(at, 2, 1, u'\f');
    // Line breaks around a page are trimmed, while those inside it stay.
    for (std::u16string page : splitText(text, u"\f")) {
        size_t begin = 0;
        while (begin < page.size() && isLineBreak(page[begin])) ++begin;
        size_t end = page.size();
        while (end > begin && isLineBreak(page[end - 1])) --end;
        document.pages.emplace_back(std::u16string_view(page).substr(begin, end - begin), !scrollMode);
    }
    if (fitHeight) setBounds(x, y, width, getContentHeight(0));
    lastRevealTime = npcNow();
}

// Wraps the released text, not the whole page, so lines grows part by part. linePosition is left
// to the caller.
void NPCMessageWindow::wrapLines() {
    const MessagePage* page = document.getCurrentPage();
    lines = wrapMessageLines(page ? document.getShownText() : std::u16string(), width - layoutMetrics().marginX, font);
}

std::u16string NPCMessageWindow::getLine(int index) {
    if (index < 0 || index >= getLineCount()) return {};
    return lines[static_cast<size_t>(index)].text;
}

void NPCMessageWindow::onBoundsChanged(int, int) {
    wrapLines();
    placeNextPageCursor();
}

void NPCMessageWindow::placeNextPageCursor() {
    const int size = layoutMetrics().cursorWidth;
    nextPageCursor.x = getAbsoluteX() + (width - size) / 2;
    nextPageCursor.y = getAbsoluteY() + height - size - 2;
}

// Measures the whole page, so a fitted window keeps its height while parts appear. A width of 0
// means the present one. Rows stop at 12 unless minimumLines is larger; 3 rows of 16 with a gap of
// 4 take 56 before insets and margins.
int NPCMessageWindow::getContentHeight(int forWidth) {
    const LayoutMetrics& m = layoutMetrics();
    const int w = forWidth == 0 ? width : forWidth;
    const MessagePage* page = document.getCurrentPage();
    int n = 1;
    if (page && w != 0)
        n = std::min(kMaxContentLines, static_cast<int>(wrapMessageLines(page->text, w - m.marginX, font).size()));
    const int rows = std::max(n, minimumLines);
    return rows * fontHeight() + (rows - 1) * lineGap + insets.top + insets.bottom + m.marginTop + m.marginBottom;
}

// The upper bound is applied last, so a page shorter than the window ends at its own line count.
// With 10 lines, 4 visible and position 5, a step of -3 stops at 4.
bool NPCMessageWindow::scrollBy(int step) {
    const int before = linePosition;
    linePosition = std::min(std::max(linePosition + step, visibleLines()), getLineCount());
    return linePosition != before;
}

// Sizes the next batch: it ends at the first text line that brings it to visible - 1 lines or
// more. With 4 visible and 10 text lines, position 4 gives 3 and position 9 gives 1. Zero comes
// only when no line is left, which tells update to go on to the next part or page.
int NPCMessageWindow::linesToReveal() {
    const int count = getLineCount();
    const int visible = visibleLines();
    int a = linePosition < count ? 1 : 0;
    for (int i = linePosition; i < count;) {
        const std::u16string& line = lines[static_cast<size_t>(i)].text;
        // An empty line is taken together with the one after it, and the batch limit is not tested
        // here.
        if (line.empty()) {
            a = i - linePosition + 2;
            i += 2;
        } else if (isLineBreak(line[0])) {
            ++a;
            ++i;
        } else {
            a = i + 1 - linePosition;
            if (a >= visible - 1) return std::max(a, 0);
            ++i;
        }
    }
    return std::max(0, std::min(a, count - linePosition));
}

bool NPCMessageWindow::turnPage() {
    if (!document.nextPage()) return false;
    if (fitHeight) setBounds(x, y, width, getContentHeight(0));
    linePosition = 0;
    waitState = kWaitNone;
    wrapLines();
    return true;
}

void NPCMessageWindow::revealOne(uint32_t t) {
    ++linePosition;
    --pendingLines;
    lastRevealTime = t;
    if (pendingLines != 0) return;
    // The marks of the lines now shown act.
    setWaitFromRun();
    if (linePosition >= getLineCount()) reportPageShown();
}

void NPCMessageWindow::reportPageShown() {
    // reportedPage holds back a second report when the reader scrolls up and reveals the last line
    // again.
    if (reportedPage == document.pageIndex || !hasPlayEventSink()) return;
    const MessagePage* page = document.getCurrentPage();
    // A page with marks is complete at its last part only.
    if (page && document.stopPosition < static_cast<int>(page->text.size())) return;
    reportedPage = document.pageIndex;
    if (page) reportPlayEvent("message", page->text);
}

// The early returns set the priority: a wait first, then lines still being revealed, then input,
// so keys are not read during a reveal.
void NPCMessageWindow::update() {
    if (performWait()) return;
    if (nextPageCursor.visible) nextPageCursor.update();
    const uint32_t t = npcNow();
    if (pendingLines > 0) {
        // Scroll mode ignores the time. The unsigned difference stays right when the millisecond
        // clock wraps.
        if (scrollMode || t - lastRevealTime > revealInterval(GameSettings::getInstance().getTextSpeed())) revealOne(t);
        return;
    }
    if (!hasRunningPage()) return;
    const MessagePage* page = document.getCurrentPage();
    if (!document.isFinished() && page && page->text.empty()) {
        if (!turnPage()) setFocused(false);
        return;
    }
    const int visible = visibleLines();
    const int count = getLineCount();
    // Fills the screen without a key. After a page turn with 4 visible, linesToReveal has brought
    // 3 text lines and this adds the fourth.
    if (linePosition < visible && linePosition < count) {
        pendingLines = std::min(visible, count) - linePosition;
        lastRevealTime = t;
        return;
    }
    Input& input = scriptInputState();
    if (input.isArrowTyped()) {
        // Left and right move a screenful less one line. An arrow with a step ends the update even
        // if nothing moved.
        int step = 0;
        if (typed(input, Input::kVkUp)) step = -1;
        else if (typed(input, Input::kVkLeft)) step = 1 - visible;
        else if (typed(input, Input::kVkDown)) step = 1;
        else if (typed(input, Input::kVkRight)) step = visible - 1;
        if (step != 0 && scrollBy(step)) return;
        if (step != 0) return;
    }
    // These two waits act like a pressed OK. After scrolling back, the lines below are brought in
    // again before the page can go on.
    if (input.isButtonATyped() || waitState == kWaitHat || waitState == kWaitDone) {
        lastRevealTime = t;
        pendingLines = linesToReveal();
        if (pendingLines != 0) return;
        // The page's next part, unless a "^" mark turns the page at once.
        if (waitState != kWaitHat && page && page->stepwise &&
            page->nextStop(document.stopPosition, document.runIndex)) {
            // The released text has grown, so it is wrapped again; linePosition stays and only new
            // lines become pending.
            wrapLines();
            setWaitFromRun();
            pendingLines = linesToReveal();
            return;
        }
        if (turnPage())
            pendingLines = linesToReveal();
        else
            setFocused(false);
    }
}

void NPCMessageWindow::refreshTexts() {
    if (!hasRecord) return;
    const NPC::Message* message = findMessage(recordNpcId, recordMessageId);
    if (!message) {
        FileLogger::getInstance().warn(u"No matching message was found. NPC " + toWide(std::to_string(recordNpcId)) +
                                       u", message " + toWide(std::to_string(recordMessageId)));
        return;
    }
    const int oldCount = document.getPageCount();
    const int oldIndex = document.pageIndex;
    const int oldShown = linePosition;
    const int npcId = recordNpcId;
    showMessage(npcId, *message);
    const int newCount = document.getPageCount();
    // The old position has no counterpart now, so the new text stays at its first page and is
    // revealed from the start.
    if (newCount != oldCount) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "The number of pages is different. %dP != %dP", oldCount, newCount);
        FileLogger::getInstance().warn(toWide(buffer));
        return;
    }
    // The first page's wrapped lines are what showing the record gave.
    int shown = getLineCount();
    while (document.pageIndex < oldIndex && document.nextPage()) {
    }
    if (fitHeight) setBounds(x, y, width, getContentHeight(0));
    wrapLines();
    // With 4 visible and 7 new lines, 9 shown before becomes 7, and 2 becomes 4.
    if (oldIndex > 0) {
        // A later page keeps what was shown, within its rewrapped lines, and at least a screenful.
        shown = std::min(std::max(oldShown, std::min(visibleLines(), getLineCount())), getLineCount());
    }
    linePosition = shown;
    placeNextPageCursor();
}

void NPCMessageWindow::paint(Graphics& g) {
    if (!isVisible() || document.isFinished()) return;
    const LayoutMetrics& m = layoutMetrics();
    g.setBackgroundColor(backgroundColor);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    g.setFont(font);
    if ((style & kStyleFramed) != 0) paintFrame(g);
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    const int textX = ax + m.marginLeft;
    int textY = ay + insets.top + m.marginTop;
    const int counterY = textY;
    const std::u16string shownTitle = getTitle();
    if (!shownTitle.empty()) {
        const int titleX = alignment == kAlignCenter ? ax + (width - measureText(shownTitle)) / 2 : textX;
        g.drawString(shownTitle, titleX, textY);
        textY += m.marginTop / 2 + fontHeight();
        g.drawLine(ax, textY, ax + width - 1, textY, 0xFFFFFF);
        textY += m.marginTop / 2;
    }
    const int visible = visibleLines();
    const int count = getLineCount();
    const int step = fontHeight() + lineGap;
    int first = std::max(0, linePosition - visible);
    int last = std::min(linePosition, count);
    // A partly filled screen sits at the bottom: with 4 visible and 2 shown, text starts 2 rows
    // down.
    if (!scrollMode) textY += (visible + first - last) * step;
    if (pendingLines > 0) {
        const uint32_t interval = scrollMode ? 1 : revealInterval(GameSettings::getInstance().getTextSpeed());
        const uint32_t elapsed = npcNow() - lastRevealTime;
        // Rows slide up by the elapsed share of a step, at most a whole one: step 20 at 45 of 90
        // ms gives 10 pixels. The 64-bit product cannot overflow after a long delay.
        textY -= static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(step),
                                                     static_cast<uint64_t>(step) * elapsed / interval));
        if (textY < ay && ay > 0) {
            ++first;
            textY += step;
        }
        last = std::min(linePosition + 1, count);
    }
    if (pageCounter) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Scroll:%d/%d\n  Page:%d/%d", linePosition, count, document.pageIndex + 1,
                      document.getPageCount());
        g.drawString(toWide(buffer), ax + m.marginLeft + width - 7 * m.fontSize, counterY);
    }
    drawLines(g, textX, textY, first, last);
    if (!scrollMode) {
        if (document.pageIndex < document.getPageCount() - 1) nextPageCursor.draw(g);
        return;
    }
    // This test also keeps the division below from meeting zero. Each line beyond the screenful
    // shortens the thumb by one font size, down to a single one: height 200, size 16 and 5 such
    // lines give 116.
    if (count > visible) {
        const int thumb = std::max(m.fontSize, height - 4 - (count - visible) * m.fontSize);
        const int thumbY = ay + 2 + std::max(0, linePosition - visible) * (height - 4 - thumb) / (count - visible);
        g.fillRectAlpha(Rect(ax + width - m.marginLeft, thumbY, m.marginLeft - 2, thumb), kScrollThumbColor, 128);
    }
    if (document.getPageCount() >= 2) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d/%d", document.pageIndex + 1, document.getPageCount());
        const std::u16string counter = toWide(buffer);
        g.drawString(counter, ax + width - m.marginLeft - measureText(counter), ay + height - m.marginBottom - m.fontSize);
    }
}

}  // namespace game
