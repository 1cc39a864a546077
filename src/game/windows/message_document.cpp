/*
 * Turns message markup into pages of plain text with stops and colour spans, and wraps and draws
 * such text. A MessagePage parses its markup once, when constructed, and flattens the element
 * tree; run positions and span bounds are offsets into the resulting text. A MessageDocument holds
 * the pages and the reveal state: pageIndex, stopPosition and runIndex belong together, and a
 * stopPosition of -1 means that the current page has not been started. Wrapping records where
 * lines begin in the text it was given, so that a window can map a drawn character back to its
 * span.
 */
#include "game/windows/message_document.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/message_box.h"
#include "game/windows/message_parser.h"
#include "game/windows/text_measurer.h"
#include "media/graphics.h"

namespace game {

namespace {

// Eight hex digits fill the 32-bit number in parseMessageColor exactly, so its multiplication by
// 16 cannot overflow.
constexpr int kMaxColorDigits = 8;

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // Ends the number in parseMessageColor, which keeps the digits read before it.
    return -1;
}

// A wrapped line may end after one of these. The two that isBlank also accepts are dropped instead
// of carried over when they overflow a line.
bool isBreakCharacter(char16_t c) {
    switch (c) {
    case u'.': case u'。': case u'?': case u'？': case u'!': case u'！':
    case u'\u3000': case u' ': case u',': case u'、':
        return true;
    default:
        return false;
    }
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\u3000'; }

// Text of a node as a page shows it: carriage returns are never drawn and never counted.
void appendWithoutCR(std::u16string& out, std::u16string_view value) {
    for (char16_t c : value)
        if (c != u'\r') out.push_back(c);
}

MessageRun makeRun(int position, std::u16string marker) {
    MessageRun run;
    run.position = position;
    run.marker = std::move(marker);
    return run;
}

}  // namespace

// The number of digits read decides the format, so a stray character that ends the number early
// also changes how it is taken.
COLORREF parseMessageColor(std::u16string_view value) {
    uint32_t number = 0;
    int digits = 0;
    for (size_t i = 1; i < value.size() && digits < kMaxColorDigits; ++i) {
        const int d = hexDigit(value[i]);
        if (d < 0) break;
        number = number * 16 + static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 3) {
        // Multiplying by 17 doubles a hex digit: "#F80" splits into 15, 8 and 0, which become 255,
        // 136 and 0.
        const uint32_t r = (number >> 8) & 0xF, g = (number >> 4) & 0xF, b = number & 0xF;
        number = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    } else if (digits == 8) {
        // Alpha is the lowest byte: 0x11223344 becomes 0x112233.
        number >>= 8;
    }
    return makeColor(static_cast<int>((number >> 16) & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                     static_cast<int>(number & 0xFF));
}

// ---- MessagePage ----------------------------------------------------------------------------

MessagePage::MessagePage(std::u16string_view markup, bool isStepwise) : stepwise(isStepwise) {
    MessageParser parser;
    // A failed parse leaves out even the end run; with no runs and no text, nextStop answers false
    // with position 0.
    if (!parser.parse(markup)) return;
    try {
        addChildren(*parser.getRoot());
    } catch (const Exception& e) {
        // What was gathered before the exception stays, and the end run is still added below.
        showMessage(std::u16string_view(e.toDisplayString()));
    }
    // Makes the full text a stop of its own. Without it, nextStop would not answer true for the
    // text behind a page's last mark.
    runs.push_back(makeRun(static_cast<int>(text.size()), u""));
}

// Appends to one shared text at all depths, so an offset taken from text.size() stays valid after
// the recursion. Marks and sound tags add a run but no text, and the content of a sound tag is not
// visited.
void MessagePage::addChildren(const Element& parent) {
    // The parser limits the nesting, so the recursion is bounded.
    for (Element* child = parent.getFirstChild(); child; child = child->getNextSibling()) {
        const int p = static_cast<int>(text.size());
        const std::u16string_view name = child->name16();
        if (child->isTextNode()) {
            appendWithoutCR(text, child->getInnerText());
        } else if (name == u"hat") {
            runs.push_back(makeRun(p, u"^"));
        } else if (name == u"exclamation") {
            runs.push_back(makeRun(p, u"!"));
        } else if (name == u"dot") {
            runs.push_back(makeRun(p, u"."));
        } else if (name == u"font") {
            // The span goes before those of the content, so an inner font's colour wins.
            const size_t index = spans.size();
            // The span starts out empty and gets its end once the content is in: "AB", then a font
            // tag around "CD", gives start 2 and end 4. It is found again by index because a
            // nested font tag can make the vector reallocate.
            spans.push_back(FontSpan{parseMessageColor(child->getAttribute(u"color")),
                                     child->getIntAttribute(u"size", 0), p, p});
            addChildren(*child);
            spans[index].end = static_cast<int>(text.size());
        } else if (name == u"playse" || name == u"playbgs" || name == u"playbgm") {
            MessageRun run = makeRun(p, std::u16string(name));
            // The parser is local to the constructor, so the run holds an Element of its own, from
            // which the window later reads src and sync.
            run.element = *child;
            runs.push_back(std::move(run));
        } else if (name == u"script") {
            // The window runs no script; the tag shows as written, its code does not.
            appendWithoutCR(text, child->writeStartTag());
        } else if (!name.empty()) {
            // A tag the window does not know shows as written, with its content.
            appendWithoutCR(text, child->writeStartTag());
            addChildren(*child);
            if (!child->isShortEmptyTag()) text.append(u"</").append(name).append(u">");
        }
    }
}

// Steps the caller's index first, so -1 leads to run 0. For a stepwise page with text "abcd" and a
// hat after "ab", calls answer stop 2, then stop 4 (the end run), then false with stop 4 and index
// 1. The page itself is not changed, so a caller can pass copies to look ahead.
bool MessagePage::nextStop(int& stop, int& index) const {
    ++index;
    if (stepwise && index >= 0 && index < static_cast<int>(runs.size())) {
        stop = runs[static_cast<size_t>(index)].position;
        return true;
    }
    stop = static_cast<int>(text.size());
    index = static_cast<int>(runs.size()) - 1;
    return false;
}

// ---- MessageDocument ------------------------------------------------------------------------

bool MessageDocument::isFinished() const { return pages.empty() || pageIndex >= getPageCount(); }

bool MessageDocument::hasPage() const { return pageIndex < getPageCount(); }

// Answers true also for the step from the last page to the position behind it, where
// getCurrentPage gives null and isFinished holds. A further call answers false.
bool MessageDocument::nextPage() {
    // Makes the next getShownText take the first stop of the new page.
    stopPosition = -1;
    runIndex = -1;
    if (hasPage()) {
        ++pageIndex;
        return true;
    }
    pageIndex = getPageCount();
    return false;
}

MessagePage* MessageDocument::getCurrentPage() {
    return pageIndex >= 0 && pageIndex < getPageCount() ? &pages[static_cast<size_t>(pageIndex)] : nullptr;
}

std::u16string MessageDocument::getShownText() {
    MessagePage* page = getCurrentPage();
    if (!page) return {};
    // Reading the text of a page that has not been started changes the document: it sets both the
    // stop and the run. getCurrentRun gives null until this has happened.
    if (stopPosition == -1) page->nextStop(stopPosition, runIndex);
    const size_t shown = std::min(page->text.size(), static_cast<size_t>(std::max(stopPosition, 0)));
    return page->text.substr(0, shown);
}

MessageRun* MessageDocument::getCurrentRun() {
    MessagePage* page = getCurrentPage();
    // A page that is not stepwise shows its whole text at once, so its runs are not offered and
    // cause no waits.
    if (!page || !page->stepwise) return nullptr;
    if (runIndex < 0 || runIndex >= static_cast<int>(page->runs.size())) return nullptr;
    return &page->runs[static_cast<size_t>(runIndex)];
}

std::u16string MessageDocument::getAllText() const {
    std::u16string all;
    for (const MessagePage& page : pages) all += page.text + u"\r\n";
    return all;
}

// Resets the position along with the pages, since an old index or stop would otherwise apply to
// the next text.
void MessageDocument::clearPages() {
    pages.clear();
    pageIndex = 0;
    stopPosition = -1;
    runIndex = -1;
}

// The count is a signed int, so an empty document compares 0 with -1 and has no page to go to.
bool NPCMessageDocument::hasPage() const { return pageIndex < getPageCount() - 1; }

bool NPCMessageDocument::nextPage() {
    // Leaves before the stop is reset, so the last page stays revealed.
    if (!hasPage()) return false;
    ++pageIndex;
    stopPosition = -1;
    runIndex = -1;
    return true;
}

// ---- text -----------------------------------------------------------------------------------

std::vector<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter) {
    std::vector<std::u16string> parts;
    // An empty delimiter would be found at the same place again and again, and the loop below
    // would not end.
    if (delimiter.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    for (size_t found = text.find(delimiter); found != std::u16string_view::npos; found = text.find(delimiter, start)) {
        parts.emplace_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    // The remainder is added even when empty: "a,,b," split at "," gives "a", "", "b" and "".
    parts.emplace_back(text.substr(start));
    return parts;
}

// Adds characters until the width exceeds maxWidth, then cuts. With characters 10 wide and
// maxWidth 50, "ab cdef" overflows at "e": the break at index 2 gives the line "ab " with start 0,
// and "cde" goes on as the next line with start 3. An empty text gives one empty line.
std::vector<WrappedLine> wrapMessageLines(std::u16string_view text, int maxWidth, const LogFont& font) {
    TextMeasurer& measurer = textMeasurer();
    std::vector<WrappedLine> lines;
    std::u16string line;
    int lineStart = 0;
    int width = 0;
    // Index in line of the last break character. The test below needs more than 1, so 0 stands for
    // none and a break among the first two characters is not used.
    size_t breakAt = 0;
    bool justWrapped = false;
    // Whether the text's last character was a blank dropped at a wrap (no empty line follows).
    bool endsInDroppedBlank = false;
    auto emitLine = [&](std::u16string value, int start) { lines.push_back(WrappedLine{std::move(value), start}); };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            // A line feed right after a wrap that left nothing makes no empty line.
            if (!justWrapped || !line.empty()) {
                line.push_back(c);
                emitLine(std::move(line), lineStart);
                line.clear();
            }
            lineStart = static_cast<int>(i) + 1;
            width = 0;
            breakAt = 0;
            justWrapped = false;
            continue;
        }
        if (c == u'\r') continue;
        justWrapped = false;
        if (line.empty()) lineStart = static_cast<int>(i);
        const int charWidth = measurer.charWidth(c, font);
        width += charWidth;
        // A break character that overflows is no place to cut this line: it goes to the next
        // line, or is dropped when it is a blank.
        const size_t usableBreak = breakAt;
        if (isBreakCharacter(c)) breakAt = line.size();
        line.push_back(c);
        if (width <= maxWidth) continue;
        justWrapped = true;
        // An overflowing blank ends the line where it stands and is dropped; any other
        // character cuts the line after its last break character that fits.
        if (usableBreak > 1 && !isBlank(c)) {
            // Cut after the last break character that fits; the rest starts the next line.
            std::u16string rest = line.substr(usableBreak + 1);
            line.resize(usableBreak + 1);
            emitLine(std::move(line), lineStart);
            lineStart += static_cast<int>(usableBreak) + 1;
            line = std::move(rest);
            // The carried-over part is measured again and its own break characters are found,
            // because the old width and index belonged to the line just emitted.
            width = 0;
            breakAt = 0;
            for (size_t k = 0; k < line.size(); ++k) {
                width += measurer.charWidth(line[k], font);
                if (isBreakCharacter(line[k])) breakAt = k;
            }
            continue;
        }
        // Takes the overflowing character off again; alone tells whether it was the only one on
        // the line.
        line.pop_back();
        const bool alone = line.empty();
        if (!alone) emitLine(std::move(line), lineStart);
        line.clear();
        width = 0;
        breakAt = 0;
        if (isBlank(c)) {
            endsInDroppedBlank = i + 1 == text.size();
        } else if (alone) {
            // Wider than the line even alone: a line of its own.
            emitLine(std::u16string(1, c), static_cast<int>(i));
        } else {
            // No usable break: the overflowing character starts the next line.
            line.assign(1, c);
            lineStart = static_cast<int>(i);
            width = charWidth;
        }
    }
    if (!line.empty() || !endsInDroppedBlank) {
        // An empty last line starts at the end of the text, as after a final line feed.
        const int lastStart = line.empty() ? static_cast<int>(text.size()) : lineStart;
        emitLine(std::move(line), lastStart);
    }
    return lines;
}

// For two equal dashes in a row, the first is drawn a second time one pixel to the right, which
// covers the gap. Widths are measured in the font currently set on g, so the caller sets that
// first.
int drawMessageText(Graphics& g, std::u16string_view text, int x, int y) {
    TextMeasurer& measurer = textMeasurer();
    const LogFont& font = g.getFont();
    // Written as i + 1 < size because size() - 1 would wrap round for an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == text[i + 1] && (c == u'\u2014' || c == u'\u2015'))
            g.drawString(text.substr(i, 1), x + measurer.textWidth(text.substr(0, i), font) + 1, y);
    }
    g.drawString(text, x, y);
    return measurer.textWidth(text, font);
}

}  // namespace game
