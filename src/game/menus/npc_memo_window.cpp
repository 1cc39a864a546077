/*
 * Runs the memo reader as a small state machine: choose an NPC, choose one of its memos, read it,
 * and step back the same way until the window closes. update() passes input to the focused
 * component, then judges by the lists' focus and choice where to go; setState() makes the change
 * and moves the focus. The list adapters hold plain pointers into the NPC records, so those
 * records must outlive the lists. Memo text goes through the shared string table, where the names
 * and amounts of a trade are set before the text is expanded.
 */
#include "game/menus/npc_memo_window.h"

#include <algorithm>
#include <memory>

#include "database/editor_lists.h"
#include "database/item_database.h"
#include "foundation/string_table.h"
#include "game/menus/adapted_list.h"
#include "game/menus/item_log_window.h"
#include "game/menus/menu_events.h"
#include "game/menus/menu_texts.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "script/script_library.h"

namespace game {

namespace {

int languageIndex() { return LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0; }

// An id that names no item leaves the variable as it was.
void setItemVariable(std::u16string_view key, int itemId) {
    if (const MyrItemModel* item = MyrItemList::getInstance().getById(itemId))
        StringTable::getInstance().set(key, item->getLocalizedName());
}

}  // namespace

bool isMemo(const NPC::Message& message) { return message.isMemorizable() && message.isRead(); }

namespace {

bool hasMemo(const NPC& npc) { return std::any_of(npc.getMessages().begin(), npc.getMessages().end(), isMemo); }

}  // namespace

bool hasNpcMemos() {
    NPCList& list = NPCList::getInstance();
    for (int i = 0; i < list.size(); ++i)
        if (const NPC* npc = list.get(i); npc && hasMemo(*npc)) return true;
    return false;
}

NPCMemoWindow::NPCMemoWindow() {
    setClassName("NPCMemoWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int p = m.marginTop;
    setBounds(0, 0, m.screenWidth, m.screenHeight);

    npcList = new AdaptedList();
    messageList = new AdaptedList();
    messageWindow = new NPCMessageWindow();
    messageWindow->scrollMode = true;
    messageWindow->setVisible(false);
    novelWindow = new NovelWindow();
    novelWindow->setVisible(false);
    appendComponent(npcList);
    appendComponent(messageList);
    appendComponent(messageWindow);
    appendComponent(novelWindow);

    // The NPC rows are gathered once, here: an NPC that gained its first memo while the window is
    // open would not appear.
    auto npcRows = std::make_unique<NameArrayAdapter<NPC>>();
    NPCList& list = NPCList::getInstance();
    for (int i = 0; i < list.size(); ++i) {
        if (NPC* npc = list.get(i); npc && hasMemo(*npc)) npcRows->add(npc);
    }
    npcList->setAdapter(std::move(npcRows));
    // An empty adapter goes in first because memos() casts whatever adapter the list has, and
    // selectNpc() sets no rows when there is no NPC to select.
    messageList->setAdapter(std::make_unique<NameArrayAdapter<NPC::Message>>());

    const int left = m.standardWindowX != 0 ? m.standardWindowX : l;
    const int w = m.screenWidth - 2 * left;
    const int listHeight = 3 * l + 2 * p;
    npcList->setBounds(left, l, w, listHeight);
    messageWindow->setBounds(left, l + listHeight, w, m.screenHeight - 2 * l - listHeight);
    reportWindowOpened("memo", *npcList);
    reportEntries(u"memo-npcs", npcs());

    selectNpc(0);
    state = kChoosingNpc;
    resetLists();
    setFocusedComponent(npcList);
}

NameArrayAdapter<NPC>& NPCMemoWindow::npcs() const {
    return static_cast<NameArrayAdapter<NPC>&>(npcList->getAdapter());
}

NameArrayAdapter<NPC::Message>& NPCMemoWindow::memos() const {
    return static_cast<NameArrayAdapter<NPC::Message>&>(messageList->getAdapter());
}

void NPCMemoWindow::resetLists() {
    npcList->resetState();
    messageList->resetState();
}

// lastNpcRow keeps update(), which calls this at each step of the NPC choice, from rebuilding the
// memo list while the cursor rests. It starts at -1, so row 0 is filled by the constructor's call.
void NPCMemoWindow::selectNpc(int row) {
    if (row == lastNpcRow || row < 0 || row >= npcs().getCount()) return;
    lastNpcRow = row;
    NPC* npc = npcs().get(row);
    WindowTreeLock lock(windowTreeMutex());
    auto rows = std::make_unique<NameArrayAdapter<NPC::Message>>();
    for (NPC::Message& message : npc->getMessages())
        if (isMemo(message)) rows->add(&message);
    messageList->setAdapter(std::move(rows));
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    messageList->setBounds(npcList->getAbsoluteX() - getAbsoluteX(), npcList->getY() + npcList->getHeight(), 8 * l + 3 * m.marginLeft,
                           8 * l + 2 * m.marginTop);
    StringTable::getInstance().set(u"[npc]", npc->getName(languageIndex()));
    reportEntries(u"memo-messages", memos());
}

// The hidden novel window gets the script, then the recorded choices, and gives back the log as
// one text. The record has to be in place before getLog(), or the text would not follow the
// branches taken in play.
std::u16string NPCMemoWindow::novelMemoText(const NPC::Message& message) {
    const NovelScriptData* scene = getNovelScriptById(message.getNovel());
    if (!scene || !novelWindow->setScript(scene->getScript())) return {};
    std::vector<NovelWindow::Choice> record;
    for (const novel::Log& entry : message.getLogs()) record.push_back({entry.type, entry.value, entry.index});
    novelWindow->setChoiceRecord(std::move(record));
    std::u16string text = novelWindow->getLog();
    novelWindow->reset();
    return text;
}

void NPCMemoWindow::showMemo(const NPC::Message& message) {
    StringTable& strings = StringTable::getInstance();
    // A trade's variables are set before expand() below puts them in. A memo for a gift of 50 gold
    // sets both [give] and [gold] to "50".
    if (message.getType() == NPC::Message::OnGiveGold) {
        const std::u16string gold = formatText("%d", message.getGold());
        strings.set(u"[give]", gold);
        strings.set(u"[gold]", gold);
    } else if (message.getType() == NPC::Message::OnGiveItem) {
        setItemVariable(u"[give]", message.getGiveItemId());
        setItemVariable(u"[take]", message.getTakeItemId());
    }
    std::u16string text = novelMemoText(message);
    if (text.empty()) text = message.getText(languageIndex());
    strings.expand(text);
    WindowTreeLock lock(windowTreeMutex());
    messageWindow->setMessage(text);
    messageWindow->setVisible(true);
    setFocusedComponent(messageWindow);
    reportPlayEvent("memo", formatText("%d ", message.getId()) + text);
}

void NPCMemoWindow::setState(int next) {
    // showMemo() and update() take this lock too, around or inside this call, so the mutex must
    // let its own thread lock it again.
    WindowTreeLock lock(windowTreeMutex());
    state = next;
    switch (next) {
    case kChoosingNpc:
        resetLists();
        setFocusedComponent(npcList);
        break;
    case kChoosingMessage:
        messageList->setVisible(true);
        messageList->resetState();
        setFocusedComponent(messageList);
        break;
    case kShowingMessage:
        messageList->setVisible(false);
        if (const NPC::Message* message = memos().get(messageList->cursorIndex)) showMemo(*message);
        break;
    default:
        setFocused(false);
        reportWindowClosed("memo");
        break;
    }
}

void NPCMemoWindow::refreshTexts() {
    // Entering the state again reads the memo under the cursor anew; the message list was only
    // hidden, so its cursor still points at the open memo.
    if (state == kShowingMessage) setState(kShowingMessage);
}

void NPCMemoWindow::update() {
    if (state == kClosed) return;
    if (messageWindow->isVisible() && messageWindow->isFocused()) {
        // B drops the focus and falls through, so the switch below closes the memo in this same
        // step. After reading to the end, the memo is closed one step later, when this test finds
        // the focus gone.
        if (scriptInputState().isButtonBTyped()) {
            WindowTreeLock lock(windowTreeMutex());
            messageWindow->clearPages();
            messageWindow->setFocused(false);
        } else {
            // Read on (or scrolled); it gives up the focus after the last line.
            messageWindow->update();
            return;
        }
    }
    updateFocusedComponent();
    switch (state) {
    case kChoosingNpc:
        if (!npcList->isFocused()) {
            setState(kClosed);
            break;
        }
        selectNpc(npcList->cursorIndex);
        if (npcList->hasChoice()) setState(kChoosingMessage);
        break;
    case kChoosingMessage:
        if (messageList->isFocused() && messageList->hasChoice()) {
            setState(kShowingMessage);
        } else if (!messageList->isFocused()) {
            setState(kChoosingNpc);
        }
        break;
    case kShowingMessage: {
        WindowTreeLock lock(windowTreeMutex());
        messageWindow->clearPages();
        messageWindow->setVisible(false);
        setState(kChoosingMessage);
        break;
    }
    default: break;
    }
}

}  // namespace game
