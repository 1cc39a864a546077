#pragma once
// The model of a message: pages of marked-up text, each turned into the plain text that is
// drawn, its runs (stops where the window waits, pauses, plays a sound or turns the page) and
// its colour spans; the stop-by-stop reveal; line wrapping and the drawing of a run of text.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_element.h"
#include "media/color.h"
#include "media/log_font.h"

class Graphics;

namespace game {

struct FontSpan {
    COLORREF color = 0;
    int size = 0;
    int start = 0;  // the span covers start <= p < end
    int end = 0;
};

struct MessageRun {
    int position = 0;
    // "^", "!", ".", "playse", "playbgm", "playbgs", or empty for the end run.
    std::u16string marker;
    Element element;
    // Cleared once its sound was started.
    bool pending = true;
};

class MessagePage {
public:
    MessagePage() = default;
    // Builds the page from markup; a text that does not parse gives an empty page (the parser
    // has reported it).
    MessagePage(std::u16string_view markup, bool stepwise);

    // Moves to the next stop: its position when the page is stepwise and another run exists;
    // otherwise the whole text, the last run, and false.
    bool nextStop(int& stop, int& runIndex) const;

    std::vector<MessageRun> runs;
    bool stepwise = false;
    std::u16string text;
    std::vector<FontSpan> spans;

private:
    // Adds the text, stops and spans of an element's children.
    void addChildren(const Element& parent);
};

class MessageDocument {
public:
    virtual ~MessageDocument() = default;
    virtual bool isFinished() const;
    virtual bool hasPage() const;
    virtual bool nextPage();

    // The revealed part of the current page (the first stop is made when the page has not
    // started).
    std::u16string getShownText();
    MessageRun* getCurrentRun();
    // Every page's text, each followed by CR LF.
    std::u16string getAllText() const;
    // The current page, or null past the last.
    MessagePage* getCurrentPage();
    int getPageCount() const { return static_cast<int>(pages.size()); }
    void clearPages();

    std::vector<MessagePage> pages;
    int pageIndex = 0;
    int stopPosition = -1;
    int runIndex = -1;
};

// The document of the NPC window: it never moves past its last page.
class NPCMessageDocument : public MessageDocument {
public:
    bool hasPage() const override;
    bool nextPage() override;
};

// A colour written as "#RGB", "#RRGGBB" or "#RRGGBBAA" (the first character is skipped, at most
// eight hex digits are read, alpha dropped) as a colour reference; an empty text gives black.
COLORREF parseMessageColor(std::u16string_view value);

// The parts between occurrences of the delimiter (all of the text for an empty delimiter).
std::vector<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter);

struct WrappedLine {
    std::u16string text;
    // Position of the line's first character in the wrapped text.
    int start = 0;
};

// Wraps a message text to lines at most maxWidth wide (measured with the current measurer in
// the font), breaking after the last break character when there is one. Lines keep their line
// feeds and break characters; the last line is emitted even when empty.
std::vector<WrappedLine> wrapMessageLines(std::u16string_view text, int maxWidth, const LogFont& font);

// Draws a run of text, closing the gap between two dashes in a row; answers its width.
int drawMessageText(Graphics& g, std::u16string_view text, int x, int y);

}  // namespace game
