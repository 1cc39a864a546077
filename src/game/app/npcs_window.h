#pragma once
// The debug window's NPC preview: a list of every NPC; choosing one lists its messages in
// stored order, choosing a message plays it as the game would (its novel script in a novel
// window, else its text in the NPC message window at the top of the screen). Cancelling the
// message list returns to the NPCs; cancelling the NPCs closes the tool.
#include "database/npc_list.h"
#include "game/app/debug_list_windows.h"
#include "game/windows/game_window_container.h"

namespace game {
class NPCMessageWindow;
}

namespace game::app {

class NPCsWindow : public AbstractDebugListWindow, public NotifyListener {
public:
    // The list of NPCs; it tells the window which row was chosen.
    class NPCsListView : public AbstractDebugListWindow {
    public:
        NPCsListView();
    };

    static constexpr int kMessageListId = 799;
    enum State { kChoosingNpc = 0, kChoosingMessage = 1 };

    NPCsWindow();
    ~NPCsWindow() override;

    void update() override;
    void notify(void* source, int first, int second, int third) override;
    // Plays a message: its novel script when the id names one, else its text; else nothing.
    void playMessage(const NPC::Message& message);

    int getState() const { return state; }
    NPCsListView& getListView() const { return *listView; }
    // The current NPC's messages, or null outside the message state.
    AdaptedList* getMessageList() const { return messageList; }
    NovelWindow& getNovelWindow() const { return *novelWindow; }
    NPCMessageWindow& getMessageWindow() const { return *messageWindow; }

private:
    void updateMessageList();

    NPCsListView* listView = nullptr;
    NovelWindow* novelWindow = nullptr;
    NPCMessageWindow* messageWindow = nullptr;
    AdaptedList* messageList = nullptr;
    NPC* currentNpc = nullptr;
    int state = kChoosingNpc;
};

}  // namespace game::app
