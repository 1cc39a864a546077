/*
 * Runs the training grounds as a state machine that update() steps. The command menu supplies the
 * next state, and a state's handler opens a child window on one pass and reads its result on later
 * ones. The handlers look for that child by type id, so its presence records how far a command has
 * got, and deleting it rewinds the command. List commands share one roster window, return to it
 * after each action through backToList(), and lose it when setState(Menu) deletes it.
 */
#include "game/menus/training_grounds_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/menus/character_list_window.h"
#include "game/menus/create_character_window.h"
#include "game/menus/facility_events.h"
#include "game/menus/menu_choice.h"
#include "game/menus/menu_host.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_text_field.h"
#include "game/windows/menu_window.h"
#include "game/windows/scene.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kTitleText = 70;
constexpr unsigned kDeleteQuestionText = 45;
constexpr unsigned kNewNameText = 37;
constexpr int kYes = 0;
// Kept apart from -1, which askYesNo() uses for "no answer yet"; a caller that mixed them up would
// wait for ever or close the question at once.
constexpr int kCancelled = -2;

struct Command {
    unsigned text;
    int state;
};
// The state doubles as the menu item's id, so update() passes a chosen id straight to setState().
// ResetQuestion has no entry because it is reached only through Delete on an empty roster.
constexpr Command kCommands[] = {
    {46, TrainingGroundsWindow::Create},     {47, TrainingGroundsWindow::Inspect},
    {48, TrainingGroundsWindow::Delete},     {49, TrainingGroundsWindow::Rename},
    {50, TrainingGroundsWindow::ChangeClass}, {51, TrainingGroundsWindow::Reorder},
    {3, TrainingGroundsWindow::Leave},
};

// The row goes through getCharacterIndex() because a filtered list, as for ChangeClass, has rows
// that differ from roster positions. Callers test the result for null.
MyrCharacter* listedCharacter(MyrCharacterListWindow& list) {
    return MyrCharacterList::getInstance().get(list.getCharacterIndex(list.cursorIndex));
}

}  // namespace

bool deleteListedCharacter(MyrCharacterListWindow& list) {
    // The row is saved before the refill rebuilds the table. Deleting row 4 of five leaves four
    // rows and puts the cursor on 3; deleting the only row gives -1, so callers must check for an
    // empty list.
    const int row = list.cursorIndex;
    if (!deleteRosterCharacter(list.getCharacterIndex(row))) return false;
    fillCharacterTable(list, 0);
    list.cursorIndex = std::min(row, list.getItemCount() - 1);
    return true;
}

TrainingGroundsWindow::TrainingGroundsWindow() {
    // Still held when setState() locks again at the end, as also happens from updateListCommand(),
    // so the mutex must let the same thread enter twice.
    WindowTreeLock lock(windowTreeMutex());
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    StringTable::getInstance().set(u"FRAME_TITLE", builtInText(kTitleText));
    if (GameWindow* title = getComponent(kTitleLabelId)) title->setVisible(true);
    menu = new MenuWindow();
    for (const Command& command : kCommands) menu->addItem(builtInKey(command.text), command.state);
    menu->setLocalized(true);
    menu->fitToItems();
    menu->fitHeight();
    menu->centerOnScreen();
    menu->focusItem(0);
    addComponent(menu, kMenuWindow2Id);
    // The roster is managed with no party chosen.
    PartyStatusWindow& party = PartyStatusWindow::getShared();
    party.setParty(nullptr);
    party.updateBounds();
    ClearSelection();
    reportFacility("open", "training-grounds");
    setState(Menu);
}

TrainingGroundsWindow::~TrainingGroundsWindow() { reportFacility("close", "training-grounds"); }

// Only looks among the existing children; updateListCommand() uses getComponent() when a missing
// roster has to be built.
MyrCharacterListWindow* TrainingGroundsWindow::findRoster() const {
    return dynamic_cast<MyrCharacterListWindow*>(findChildOfType(*this, kCharacterListWindowId));
}

void TrainingGroundsWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    state = next;
    // Hidden for every state; only the Menu case shows it again.
    menu->setVisible(false);
    switch (state) {
    case Delete:
        // With nobody to list, Delete turns into the question whether to reset the game.
        if (MyrCharacterList::getInstance().size() == 0) state = ResetQuestion;
        break;
    case Leave:
        setFocused(false);
        break;
    case Menu: {
        // Read before the focus is set below, which would hide whether the menu had lost it. The
        // menu is reported only when it gains the focus.
        const bool gained = !menu->isFocused();
        // A choice or cancel left on the cursor would be acted on by the next update().
        resetChoice(menu->cursor);
        setFocusedComponent(menu);
        menu->setVisible(true);
        // The next list command then builds and fills a new roster, with the filter its own state
        // needs.
        if (MyrCharacterListWindow* roster = findRoster()) deleteComponent(roster);
        if (gained) reportMenu(*menu);
        break;
    }
    default:
        break;
    }
}

void TrainingGroundsWindow::update() {
    updateFocusedComponent();
    switch (state) {
    case Create:
        if (auto* creation = dynamic_cast<CreateCharacterWindow*>(findChildOfType(*this, kCreateWindowId))) {
            // The creation window is built on the first pass in this state and polled on later
            // ones; deleting it once done lets the next Create start afresh.
            if (creation->isDone()) {
                deleteComponent(creation);
                setState(Menu);
            }
        } else {
            creation = new CreateCharacterWindow();
            addComponent(creation, kCreateWindowId);
            setFocusedComponent(creation);
        }
        break;
    case ResetQuestion: confirmReset(); break;
    case Menu:
        if (menu->cursor.cancelled) {
            setState(Leave);
        } else if (const int chosen = chosenItemId(*menu); chosen >= 0) {
            // The cursor stays on the command; its choice is read once.
            resetChoice(menu->cursor);
            setState(chosen);
            // Without the focus, the menu counts as regained when setState(Menu) comes back, and
            // is reported again.
            menu->setFocused(false);
        }
        break;
    case Leave: break;
    // Inspect, Delete, Rename, ChangeClass and Reorder all work on the roster.
    default: updateListCommand(); break;
    }
}

// While a row stays chosen, the command's handler runs on every pass, so a handler can spread its
// work over many frames; it ends by calling backToList() or leaving the state. With no row chosen,
// the B button or a lost focus closes the roster.
void TrainingGroundsWindow::updateListCommand() {
    WindowTreeLock lock(windowTreeMutex());
    MyrCharacterListWindow* list = findRoster();
    if (!list) {
        list = dynamic_cast<MyrCharacterListWindow*>(getComponent(kCharacterListWindowId));
        if (!list) {
            setState(Menu);
            return;
        }
        // A class is changed only for characters outside every party.
        fillCharacterTable(*list, state == ChangeClass ? 1 : 0);
        list->setVisible(true);
        setFocusedComponent(list);
        carriedRow = -1;
    }
    if (list->hasChoice()) {
        switch (state) {
        case Inspect: inspect(*list); break;
        case Delete: confirmDelete(*list); break;
        case Rename: rename(*list); break;
        case ChangeClass: changeClass(*list); break;
        case Reorder: reorder(*list); break;
        default: break;
        }
        return;
    }
    // Reorder is also followed with no row chosen, because swaps and the end of carrying are
    // noticed only inside reorder().
    if (state == Reorder) reorder(*list);
    if (list->isFocused() && !scriptInputState().isButtonBTyped()) return;
    setState(Menu);
}

void TrainingGroundsWindow::backToList(MyrCharacterListWindow& list) {
    // Without this, hasChoice() would stay true and the command would start again on the same row
    // in the next pass.
    list.resetState();
    setFocusedComponent(&list);
}

void TrainingGroundsWindow::inspect(MyrCharacterListWindow& list) {
    auto* status = dynamic_cast<PlayerStatusWindow*>(findChildOfType(*this, kPlayerStatusWindowId));
    if (!status) {
        status = dynamic_cast<PlayerStatusWindow*>(getComponent(kPlayerStatusWindowId));
        MyrCharacter* character = listedCharacter(list);
        // If either half is lacking, a status window already built is removed, so that the next
        // inspection does not find it and wait for it to close.
        if (!status || !character) {
            if (status) deleteComponent(status);
            backToList(list);
            return;
        }
        status->setCharacter(character);
        status->setVisible(true);
        setFocusedComponent(status);
        return;
    }
    if (!status->isClosed()) return;
    deleteComponent(status);
    backToList(list);
}

// Meant to be called on each pass until it returns something other than -1. It leaves the menu
// open after an answer; the caller deletes it, or the next question would find the old menu and
// its old answer.
int TrainingGroundsWindow::askYesNo(const std::u16string& question) {
    auto* yesNo = dynamic_cast<MenuWindow*>(findChildOfType(*this, kYesNoMenuWindowId));
    if (!yesNo) {
        yesNo = dynamic_cast<MenuWindow*>(getComponent(kYesNoMenuWindowId));
        if (!yesNo) return kCancelled;
        yesNo->focusItem(1);
        yesNo->attachMessage(question);
        yesNo->setVisible(true);
        setFocusedComponent(yesNo);
        reportMessage(question);
        reportMenu(*yesNo);
        return -1;
    }
    // A lost focus counts as a cancel, since a menu without it could keep the caller waiting.
    if (yesNo->cursor.cancelled || !yesNo->isFocused()) return kCancelled;
    return chosenPosition(*yesNo);
}

void TrainingGroundsWindow::confirmDelete(MyrCharacterListWindow& list) {
    const int answer = askYesNo(builtInText(kDeleteQuestionText));
    if (answer == -1) return;
    if (answer == kYes) {
        // Taken before the deletion, after which the same row may name another character.
        const int index = list.getCharacterIndex(list.cursorIndex);
        if (deleteListedCharacter(list)) reportFacility("roster", "delete " + std::to_string(index));
    }
    // Runs for yes, no and cancel alike. The lookup can find nothing, as askYesNo() also returns
    // kCancelled when the menu could not be built.
    if (GameWindow* yesNo = findChildOfType(*this, kYesNoMenuWindowId)) deleteComponent(yesNo);
    // After the last deletion there is no row to return to; choosing Delete again would then lead
    // to the reset question.
    if (list.getItemCount() == 0) {
        setState(Menu);
        return;
    }
    backToList(list);
}

void TrainingGroundsWindow::confirmReset() {
    const int answer = askYesNo(StringTable::getCopy(u"Reset backuped data?"));
    if (answer == -1) return;
    if (GameWindow* yesNo = findChildOfType(*this, kYesNoMenuWindowId)) deleteComponent(yesNo);
    // No and cancel both return to the command menu with the data untouched.
    if (answer != kYes) {
        setState(Menu);
        return;
    }
    menuHost().resetGame();
    reportFacility("roster", "reset");
    // Leave comes after the reset, so whoever waits for this window's focus to go finds the game
    // already reset.
    setState(Leave);
    gameAudio().stopMusic();
    gameAudio().stopBGS();
    requestScene(kSceneTitle);
}

void TrainingGroundsWindow::rename(MyrCharacterListWindow& list) {
    auto* field = dynamic_cast<GameTextField*>(findChildOfType(*this, kTextFieldId));
    if (!field) {
        field = dynamic_cast<GameTextField*>(getComponent(kTextFieldId));
        if (!field) {
            backToList(list);
            return;
        }
        field->resetInput();
        field->setTitle(builtInKey(kNewNameText));
        field->setLocalized(true);
        field->setVisible(true);
        setFocusedComponent(field);
        return;
    }
    // Until the typing is finished, each pass finds the open field and stops here.
    if (!field->isFinished()) return;
    // The name is tested as it will be stored (cut to what a character keeps).
    const std::u16string name = newUniqueName(field->getRawText());
    MyrCharacter* character = listedCharacter(list);
    // The name is empty for blank input and for a name already taken, which includes the
    // character's own current name. The field then closes and the old name stays.
    if (!name.empty() && character) {
        character->rename(name);
        // Read back from the character, so the row shows the name as stored.
        list.setCell(character->getName(), list.cursorIndex, 0);
        reportFacility("roster", u"rename " + toWide(std::to_string(characterListIndex(*character))) + u" " + name);
    }
    deleteComponent(field);
    backToList(list);
}

void TrainingGroundsWindow::changeClass(MyrCharacterListWindow& list) {
    MenuWindow* classMenu = dynamic_cast<MenuWindow*>(getComponent(kMenuWindowId));
    if (!classMenu) return;
    bool done = false;
    // getComponent() returns the same menu on later passes, so an empty menu marks the first one.
    // The items are built then, and later passes go on to read the choice.
    if (classMenu->getItemCount() == 0) {
        setFocusedComponent(classMenu);
        classMenu->deleteAllComponents();
        resetChoice(classMenu->cursor);
        MyrCharacter* character = listedCharacter(list);
        const MyrCharClassList& classes = MyrCharClassList::getInstance();
        bool any = false;
        for (int i = 0; character && i < classes.size(); ++i) {
            const std::u16string name = classes.get(i)->getLocalizedName();
            // The first class without a name ends the list; classes after it are not offered.
            if (name.empty()) break;
            // A class the character does not qualify for keeps its place with an empty item.
            const bool qualifies = meetsClassRequirements(i, character->getAbilities(), character->getAlignment());
            classMenu->addItem(qualifies ? name : std::u16string(), i);
            any = any || qualifies;
        }
        if (any) {
            classMenu->fitToItems();
            classMenu->fitHeight();
            classMenu->centerOnScreen();
            classMenu->setVisible(true);
            // The cursor starts on the first class with a name: if classes 0 and 1 are refused and
            // 2 qualifies, it starts on item 2.
            for (int i = 0; i < classMenu->getItemCount(); ++i)
                if (!classMenu->getComponents()[size_t(i)]->getRawText().empty()) {
                    classMenu->focusItem(i);
                    break;
                }
            reportMenu(*classMenu);
            return;
        }
        // No class qualifies, so the menu is deleted in this same pass without being shown.
        done = true;
    }
    if (!done && classMenu->cursor.cancelled) done = true;
    if (!done) {
        const int position = chosenItemId(*classMenu);
        if (position < 0) return;
        MyrCharacter* character = listedCharacter(list);
        // The item id is a position in the class list, while changeCharacterClass() takes the
        // class's own id, hence the lookup. It refuses a dead character or the present class; the
        // menu then closes with nothing changed.
        const MyrCharClassData* chosen = MyrCharClassList::getInstance().get(position);
        if (character && chosen && changeCharacterClass(*character, chosen->getId())) {
            list.setCell(character->getListLine(), list.cursorIndex, 1);
            reportFacility("roster", "class " + std::to_string(characterListIndex(*character)) + " " +
                                         std::to_string(chosen->getId()));
        }
    }
    deleteComponent(classMenu);
    backToList(list);
}

// The list does the swapping itself; this only starts the carry and reports what moved. If row 2
// is picked up and the cursor goes to 3, carriedIndex becomes 3, "swap 2 3" is reported and
// carriedRow follows to 3. The carriedRow < 0 test keeps the pass that sees the row dropped from
// picking it up again at once; that pass only resets carriedRow to -1.
void TrainingGroundsWindow::reorder(MyrCharacterListWindow& list) {
    if (list.hasChoice() && !list.carrying && carriedRow < 0) {
        list.carrying = true;
        list.carriedIndex = list.cursorIndex;
        carriedRow = list.cursorIndex;
        return;
    }
    // The list swaps the carried row with each row the cursor moves to.
    if (list.carrying && list.carriedIndex != carriedRow) {
        reportFacility("roster", "swap " + std::to_string(carriedRow) + " " + std::to_string(list.carriedIndex));
        carriedRow = list.carriedIndex;
    }
    if (!list.carrying) carriedRow = -1;
}

}  // namespace game
