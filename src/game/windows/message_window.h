#pragma once
// The framed message box: a text in pages, revealed stop by stop (pauses, sounds, marks that
// wait for the OK key or go on by themselves), scrolled line by line, paged, and found again in
// the other language after a language switch.
#include <string>
#include <vector>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game/windows/message_document.h"

namespace game {

// The page texts of a message as the window builds them: every backslash-f is a page break
// (the line breaks right after it are dropped); with paged cleared the text stays one page.
// Empty parts are left out.
std::vector<std::u16string> splitMessagePages(std::u16string_view text, bool paged);

// What the current run makes the window do.
enum WaitState : int {
    kWaitNone = 0,
    kWaitPause = 2,
    kWaitMusic = 3,
    kWaitAmbient = 4,
    kWaitSound = 5,
    kWaitHat = 6,
    kWaitDone = 7,
};

class BaseMessageWindow : public GameWindow {
public:
    BaseMessageWindow();
    ~BaseMessageWindow() override;

    virtual int getRowsPerPage();
    virtual MessageRun* getCurrentRun() { return nullptr; }
    // Acts on the wait state; answers whether the window is still busy with it.
    virtual bool performWait();
    virtual std::u16string getLine(int index) = 0;
    virtual MessageDocument* getDocument() = 0;
    // Draws lines first .. end - 1 of the laid-out lines, coloured by the page's spans.
    virtual void drawLines(Graphics& g, int lineX, int lineY, int first, int end);

    // Sets the wait state from the current run.
    void setWaitFromRun();
    // The per-frame tick a host runs on a message window it owns: the window's update; false
    // once it is not focused or has run out of pages (the focus is then dropped).
    virtual bool nextPage();
    const std::vector<WrappedLine>& getLines() const { return lines; }
    // The height that shows k lines: k line heights, k - 1 line gaps, the insets and the top and
    // bottom margins (a page of a window this tall holds k rows).
    int heightForLines(int k) const;

    int alignment = kAlignLeft;
    bool fitHeight = false;
    NextPageCursor nextPageCursor;
    int minimumLines = 0;
    int minimumWidth = 0;
    int lineGap = 0;
    uint32_t waitStart = 0;
    int linePosition = 0;
    std::u16string sourceText;
    std::u16string defaultMusic;
    std::u16string defaultAmbientSound;
    int waitState = kWaitNone;

protected:
    int fontHeight() const { return font.height; }
    // Framed, with edge fill, the screen's standard width and room for six rows; the class name.
    void setStandardFrame(const char* name);
    std::vector<WrappedLine> lines;
};

class MessageWindow : public BaseMessageWindow {
public:
    MessageWindow();
    ~MessageWindow() override;

    void update() override;
    void refreshTexts() override;
    std::u16string getText() override { return document.getAllText(); }
    void paint(Graphics& g) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    int getPreferredWidth() override;
    int getContentHeight(int forWidth) override;
    int getRowsPerPage() override;
    MessageRun* getCurrentRun() override { return document.getCurrentRun(); }
    std::u16string getLine(int index) override;
    MessageDocument* getDocument() override { return &document; }

    void clear();
    // Appends the pages of a text: "\f" turns the page (the line breaks right after it are
    // dropped); each non-empty page is built from markup.
    void setText(std::u16string value) override;
    // The per-frame tick of a host; false once the message has been read.
    bool nextPage() override;
    bool advancePage();
    void layout();

    MessageDocument document;
    int pageChangeCount = 0;
    int closingCount = 0;
    int lastScrollLine = 0;
    bool paged = true;
    bool arrowAdvance = false;

private:
    void fitToContent();
    void placeNextPageCursor();
};

}  // namespace game
