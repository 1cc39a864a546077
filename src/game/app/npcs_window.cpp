/*
 * Lets a debugging user pick an NPC from a list, then one of that NPC's messages, and plays it
 * back. A row choice arrives through notify, which records the NPC and switches the state; update
 * then builds the message list and polls it for a choice or a loss of focus. Playback goes to the
 * novel window or the message window, and while either is busy update returns before it reaches
 * the lists. Focus decides every step back: a list that has lost it counts as left.
 */
#include "game/app/npcs_window.h"

#include <memory>

#include "database/editor_lists.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/app/debug_adapters.h"
#include "game/windows/novel_window.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/window_settings.h"

namespace game::app {

namespace {

int language() { return LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0; }

}  // namespace

NPCsWindow::NPCsListView::NPCsListView() {
    setClassName("NPCsListView");
    setAdapter(std::make_unique<GameDataListAdapter<NPCList, NPC>>());
}

NPCsWindow::NPCsWindow() {
    setClassName("NPCsWindow");
    const LayoutMetrics& m = layoutMetrics();
    listView = new NPCsListView();
    listView->addNotifyListener(this);
    novelWindow = makePreviewNovelWindow();
    messageWindow = new NPCMessageWindow();
    const int rows = 5;
    // Five text lines have four gaps between them, hence rows - 1, plus the top and bottom
    // margins.
    messageWindow->setBounds(m.standardWindowX, 0, m.standardWindowWidth,
                             rows * m.fontSize + (rows - 1) * messageWindow->lineGap + 2 * m.marginTop);
    messageWindow->setVisible(false);
    appendComponent(listView);
    appendComponent(novelWindow);
    appendComponent(messageWindow);
    setFocusedComponent(listView);
}

NPCsWindow::~NPCsWindow() = default;

void NPCsWindow::notify(void* source, int first, int second, int) {
    if (source != listView || first != kDebugRowChosen) return;
    NPC* npc = NPCList::getInstance().get(second);
    if (!npc) return;
    currentNpc = npc;
    StringTable::getInstance().set(u"[npc]", npc->getName(language()));
    state = kChoosingMessage;
    listView->setVisible(false);
}

// A novel script takes precedence; the text is used only when no script is found or setScript
// refuses it. With empty text nothing opens, and the next updateMessageList shows the hidden list
// again.
void NPCsWindow::playMessage(const NPC::Message& message) {
    WindowTreeLock lock(windowTreeMutex());
    if (const NovelScriptData* novel = getNovelScriptById(message.getNovel());
        novel && novelWindow->setScript(novel->getScript())) {
        novelWindow->setVisible(true);
        setFocusedComponent(novelWindow);
        return;
    }
    if (message.getText(language()).empty()) return;
    messageWindow->clearPages();
    messageWindow->showMessage(currentNpc ? currentNpc->getId() : 0, message);
    messageWindow->setVisible(true);
    setFocusedComponent(messageWindow);
}

// Creates the list on the first call after an NPC is chosen and returns, so choices are polled
// from the next update on.
void NPCsWindow::updateMessageList() {
    if (!messageList) {
        WindowTreeLock lock(windowTreeMutex());
        auto rows = std::make_unique<ListableArrayAdapter>();
        if (currentNpc) {
            // Iterates by reference because the rows keep the messages' addresses; a copy's
            // address would dangle after each pass.
            for (NPC::Message& message : currentNpc->getMessages()) rows->add(&message);
        }
        messageList = new AdaptedList();
        AdaptedList* npcs = listView->getList();
        messageList->setBounds(npcs->getX(), npcs->getY(), npcs->getWidth(), npcs->getHeight());
        messageList->setAdapter(std::move(rows));
        messageList->setTypeId(kMessageListId);
        appendComponent(messageList);
        setFocusedComponent(messageList);
        return;
    }
    if (!messageList->isVisible()) {
        messageList->setVisible(true);
        setFocusedComponent(messageList);
    }
    if (messageList->hasChoice()) {
        const int row = messageList->cursorIndex;
        messageList->resetState();
        messageList->setVisible(false);
        const auto& rows = static_cast<ListableArrayAdapter&>(messageList->getAdapter());
        if (const NPC::Message* message = rows.get(row)) playMessage(*message);
        return;
    }
    // Leaving the list deletes it and nulls the pointer, so the next NPC gets a list built from
    // its own messages.
    if (!messageList->isFocused()) {
        WindowTreeLock lock(windowTreeMutex());
        deleteComponent(messageList);
        messageList = nullptr;
        state = kChoosingNpc;
        listView->setVisible(true);
        setFocusedComponent(listView);
    }
}

void NPCsWindow::update() {
    if (messageWindow->isVisible()) {
        // nextPage stands first so that it runs on each update, even without focus.
        if (messageWindow->nextPage() && messageWindow->isFocused()) return;
        WindowTreeLock lock(windowTreeMutex());
        messageWindow->clearPages();
        messageWindow->setVisible(false);
        if (messageList) setFocusedComponent(messageList);
        return;
    }
    if (updateNovelPreview(*this, *novelWindow, messageList)) return;
    updateFocusedComponent();
    if (state == kChoosingNpc) {
        // Giving up focus here signals that the whole window is finished.
        if (!listView->isFocused()) setFocused(false);
        return;
    }
    updateMessageList();
}

}  // namespace game::app
