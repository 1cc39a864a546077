/*
 * Asks whether to invoke an item's special power and, on yes, runs its script with the item's user
 * as the argument. start() records the user, slot and item id and opens the question; repeated
 * update() calls then lead from phase 1 (question) to phase 2 (script running), or straight to the
 * end when the script finishes at once. Both outcomes call end() before the listener, so the focus
 * is already given up when the listener hears of it. rollSpecialPowerBreak() belongs after a
 * finished script and relies on the user, slot and id the window still holds.
 */
#include "game/menus/item_sp_window.h"

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/system_database.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "game/menus/menu_texts.h"
#include "game/menus/script_host_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "script/class_registry.h"

namespace game {

ItemSpWindow::ItemSpWindow(Listener* spListener) : listener(spListener) {
    setClassName("ItemSpWindow");
    scriptWindow = createScriptHostWindow();
    scriptWindow->setVisible(false);
    appendComponent(scriptWindow);
    reportOpen(u"ItemSpWindow");
}

ItemSpWindow::~ItemSpWindow() { reportClose(u"ItemSpWindow"); }

bool ItemSpWindow::start(MyrCharacter* itemUser, int itemSlot) {
    user = itemUser;
    slot = itemSlot;
    const MyrItemModel* item =
        user && slot >= 0 && slot < getItemSlotCount() ? user->getItemAt(slot) : nullptr;
    // The caller learns of this failure from the return value alone; the listener is not called.
    if (!item) {
        phase = 3;
        end();
        return false;
    }
    // Kept because the script may change the slot's content; the break roll later compares this id
    // with what the slot holds then.
    itemId = item->getId();
    WindowTreeLock lock(windowTreeMutex());
    // The question menu is not created here but looked up among the children by type id, from the
    // last child backwards, so the most recently appended one is taken.
    for (auto it = getComponents().rbegin(); it != getComponents().rend() && !confirmMenu; ++it)
        if ((*it)->getTypeId() == kYesNoMenuWindowId) confirmMenu = static_cast<MenuWindow*>(*it);
    if (!confirmMenu) confirmMenu = static_cast<MenuWindow*>(getComponent(kYesNoMenuWindowId));
    StringTable& table = StringTable::getInstance();
    table.set(u"[name]", user->getName());
    // An unidentified item appears as "?" plus its uncertain name, so the question does not give
    // away the real one.
    table.set(u"[item]", user->isUnidentified(slot) ? u"?" + item->getLocalizedUncertainName() : item->getLocalizedName());
    std::u16string question = tr(u"Will you invoke the special power\\nof your [item]?");
    table.translate(question);
    if (confirmMenu) {
        const LayoutMetrics& m = layoutMetrics();
        confirmMenu->setTitle(question);
        // update() reads state 1 as a choice made, so a leftover state would answer the question
        // before the player does.
        confirmMenu->cursor.state = 0;
        confirmMenu->cursor.cancelled = false;
        confirmMenu->setVisible(true);
        const int left = m.standardWindowX + m.fontSize;
        confirmMenu->setBounds(left, m.screenHeight - m.fontSize - confirmMenu->getHeight(), m.screenWidth - 2 * left,
                               confirmMenu->getHeight());
        setFocusedComponent(confirmMenu);
    }
    phase = 1;
    setFocused(true);
    return true;
}

void ItemSpWindow::update() {
    if (!isFocused()) return;
    updateFocusedComponent();
    if (phase == 1) {
        // Without a question menu the request counts as cancelled, otherwise phase 1 would wait
        // forever.
        const bool cancelled = !confirmMenu || confirmMenu->cursor.cancelled;
        GameWindow* chosen = confirmMenu && confirmMenu->cursor.state == 1 ? confirmMenu->getFocusedComponent() : nullptr;
        // Entry 0 is yes. -1 stands for both "cancelled" and "nothing chosen yet", which is why
        // the next line waits only when it was not cancelled.
        const int answer = cancelled || !chosen ? -1 : confirmMenu->indexOfComponent(chosen);
        if (answer == -1 && !cancelled) return;
        MyrItemModel* item = answer == 0 && user ? user->getItemAt(slot) : nullptr;
        const Run run = item ? runSpecialPower(*item) : Run::Missing;
        if (run == Run::Running) {
            phase = 2;
            setFocusedComponent(scriptWindow);
        } else if (run == Run::Finished) {
            finish();
        } else {
            // No, cancelled, or a power that cannot run: nothing is spent and nothing breaks.
            phase = 3;
            end();
            if (listener) listener->onSpecialPowerCancelled(*this);
        }
    } else if (phase == 2 && scriptWindow->isClosed()) {
        finish();
    }
}

void ItemSpWindow::finish() {
    FileLogger::getInstance().info(u"Executed the SP");
    // Ended before the listener hears it, so that a listener may offer the next item at once.
    end();
    if (listener) listener->onSpecialPowerDone(*this);
}

// The script may run to its end inside execute(), so the script window's state afterwards decides
// between Running, which makes update() wait in phase 2, and Finished, which ends the window in
// the same update.
ItemSpWindow::Run ItemSpWindow::runSpecialPower(MyrItemModel& item) {
    const ScriptData* script = ScriptDatabase::getInstance().getById(item.getSpecialPower());
    if (!script) {
        FileLogger::getInstance().error(u"Exception: script id is invalid.");
        return Run::Missing;
    }
    FileLogger::getInstance().info(u"Executing the SP: " + script->getLocalizedName());
    item.setSpecialPowerKnown(true);
    // Filled before the argument is built, because the argument is given this member's address and
    // the script may go on reading it over several updates.
    userRecord = ObjectRecord{findScriptClass("PlayerCharacter"), user, nullptr, true};
    std::vector<OperandData>& arguments = scriptWindow->getArguments();
    arguments.clear();
    arguments.push_back(OperandData::object(VM_USERPTR, &userRecord));
    scriptWindow->execute(script->getScript());
    if (!scriptWindow->isClosed()) {
        scriptWindow->setVisible(true);
        return Run::Running;
    }
    return Run::Finished;
}

// Also called by start() when there is no item. Clearing the pointer after the deletion lets a
// later call skip the menu.
void ItemSpWindow::end() {
    WindowTreeLock lock(windowTreeMutex());
    if (confirmMenu) {
        deleteComponent(confirmMenu);
        confirmMenu = nullptr;
    }
    scriptWindow->setFocused(false);
    scriptWindow->setVisible(false);
    setFocused(false);
    setVisible(false);
}

bool rollSpecialPowerBreak(ItemSpWindow& window) {
    MyrCharacter* user = window.getUser();
    const int slot = window.getSlot();
    // Looked up by the remembered id and not through the slot, which may hold something else by
    // now.
    const MyrItemModel* item = MyrItemList::getInstance().getById(window.getItemId());
    if (!user || !item) return false;
    const int r = static_cast<int>(getRandomNumber() % 100) + 1;
    setLastDiceRoll(r);
    // A rate of 30 breaks the item on rolls 1 to 30; a rate of 0 never does and 100 always does.
    if (item->getBrokenRateOnUse() < r) return false;
    if (user->getItemId(slot) != item->getId() || user->removeItemAt(slot) < 0) {
        FileLogger::getInstance().error(u"Exception:: Couldn't remove SP item!" + item->getLocalizedName());
        return false;
    }
    return true;
}

}  // namespace game
