#pragma once
// The NPC memo: the memorable things non-player characters said, read again. It lists the NPCs
// with at least one memo (a memorizable message that has been read); choosing one lists its
// memos by name, choosing a memo shows it again (scrolled by lines) with the variables of its
// trade filled in; a
// memo given as a novel script shows the scene's text along the choices made when it played.
#include <string>
#include <vector>

#include "database/npc_list.h"
#include "foundation/language_setting.h"
#include "game/menus/adapted_list.h"
#include "game/menus/npc_memos.h"
#include "game/windows/game_window.h"

namespace game {

class NPCMessageWindow;
class NovelWindow;

constexpr int kNpcMemoWindowId = 8000;

// Rows of records it does not own (removing a row never deletes the record), each the
// record's name in the current language.
template <class Record>
class NameArrayAdapter : public RecordListAdapter<Record> {
public:
    std::u16string getItemText(int index) const override {
        const Record* record = this->get(index);
        return record ? record->getName(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0) : std::u16string();
    }
};

class NPCMemoWindow : public GameWindow {
public:
    enum State { kChoosingNpc = 0, kChoosingMessage = 1, kShowingMessage = 2, kClosed = 3 };

    NPCMemoWindow();
    void update() override;
    bool isClosed() override { return state == kClosed; }
    // Shows the open memo again, laid out in the new language.
    void refreshTexts() override;

    void setState(int next);
    // Fills the message list with the memos of the NPC in that row of the NPC list.
    void selectNpc(int row);
    void showMemo(const NPC::Message& message);
    // The text of a memo whose novel id names a novel script, replayed along the memo's logs;
    // empty for any other memo.
    std::u16string novelMemoText(const NPC::Message& message);

    int getState() const { return state; }
    AdaptedList& getNpcList() const { return *npcList; }
    AdaptedList& getMessageList() const { return *messageList; }
    NPCMessageWindow& getMessageWindow() const { return *messageWindow; }
    NovelWindow& getNovelWindow() const { return *novelWindow; }

private:
    NameArrayAdapter<NPC>& npcs() const;
    NameArrayAdapter<NPC::Message>& memos() const;
    void resetLists();

    int state = kChoosingNpc;
    AdaptedList* npcList = nullptr;
    AdaptedList* messageList = nullptr;
    // Scrolls by lines: a long memo is read with the arrows, OK or B closes it.
    NPCMessageWindow* messageWindow = nullptr;
    // Never shown: it replays a novel-script memo along its logs into text.
    NovelWindow* novelWindow = nullptr;
    int lastNpcRow = -1;
};

}  // namespace game
