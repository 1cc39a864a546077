#pragma once
// NPCMessageWindow: the long texts of non-player characters and novel scenes. The text is split
// into pages at form feeds (or backslash-f); each page is wrapped into lines, which appear one
// by one at the player's text speed, the newest at the bottom, sliding up; OK brings the next
// lines (keeping the last read line in view) or the next page, the arrows scroll through what
// was shown. The marks of the revealed lines (pauses, sounds, "^" and "!") act once the lines
// are shown; a page with marks is revealed part by part. In scroll mode the text shows from the top with a scroll bar and a page counter.
// A message shown from an NPC record is kept as (NPC id, message id) and found again after a
// language change, so a reloaded NPC list leaves the window nothing stale to read.
#include <cstdint>
#include <string>
#include <vector>

#include "database/npc_list.h"
#include "game/windows/message_document.h"
#include "game/windows/message_window.h"

namespace game {

// The reveal interval of the text speed: max(1, 30 x (10 - speed)) ms.
uint32_t revealInterval(int textSpeed);

class NPCMessageWindow : public BaseMessageWindow {
public:
    NPCMessageWindow();
    ~NPCMessageWindow() override;

    void update() override;
    void refreshTexts() override;
    std::u16string getText() override { return document.getAllText(); }
    void paint(Graphics& g) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    int getContentHeight(int forWidth) override;
    std::u16string getLine(int index) override;
    MessageDocument* getDocument() override { return &document; }
    MessageRun* getCurrentRun() override { return document.getCurrentRun(); }

    void clearPages();
    void setMessage(const std::u16string& text);
    // Shows the message's text in the current data language and remembers (npcId, message id).
    void showMessage(int npcId, const NPC::Message& message);
    bool scrollBy(int step);
    int linesToReveal();
    bool turnPage();
    void layoutPages(std::u16string text);
    void wrapLines();

    int getShownLines() const { return linePosition; }
    int getPendingLines() const { return pendingLines; }
    int getLineCount() const { return static_cast<int>(lines.size()); }
    int getPageIndex() const { return document.pageIndex; }
    bool hasMessageRecord() const { return hasRecord; }

    NPCMessageDocument document;
    bool scrollMode = false;
    bool pageCounter = false;

private:
    void revealOne(uint32_t t);
    void placeNextPageCursor();
    void reportPageShown();
    int visibleLines() { return getRowsPerPage(); }
    bool hasRunningPage() const { return !document.pages.empty() && document.pageIndex < document.getPageCount(); }

    int pendingLines = 0;
    uint32_t lastRevealTime = 0;
    bool hasRecord = false;
    int recordNpcId = 0;
    int recordMessageId = 0;
    // The page whose last line was reported to the transcript (-1 none).
    int reportedPage = -1;
};

}  // namespace game
