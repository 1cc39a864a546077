/*
 * Walks the player through making one character, a step at a time. setStep prepares the controls
 * for a step and wipes the answer that step gives, and update reads the field or the menu on each
 * call and moves on through setStep. One menu object serves the alignment, race and keep
 * questions, so it is emptied and refilled between them, while the bonus points have a window of
 * their own. Each answer goes straight into the private character, from which the summary line is
 * built. Setting done is the only way the window ends.
 */
#include "game/menus/create_character_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/race_database.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "game/menus/bonus_division_window.h"
#include "game/menus/facility_events.h"
#include "game/menus/menu_choice.h"
#include "game/menus/menu_texts.h"
#include "game/menus/training_grounds_window.h"
#include "game/windows/game_label.h"
#include "game/windows/game_text_field.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_settings.h"

namespace game {

namespace {

constexpr unsigned kNewNameText = 37;
constexpr unsigned kEnterNameText = 38;
constexpr unsigned kNameRegisteredText = 39;
constexpr unsigned kChooseRaceText = 40;
constexpr unsigned kChooseAlignmentText = 41;
constexpr unsigned kKeepText = 44;
constexpr unsigned kCreateBonusText = 93;
// The position in this array is the alignment that gets stored, so the order matters: choosing
// text 32, the second entry, sets alignment 1.
constexpr unsigned kAlignmentTexts[] = {31, 32, 33};
constexpr unsigned kYesText = 4;
constexpr unsigned kNoText = 5;
// Serves both as the largest number of rows in the race menu and as the bound on race ids, which
// must be 0 to 5.
constexpr int kMostRaces = 6;
// Added to a roll of 1 to 3, so new characters are 14 to 16 years old.
constexpr int kFirstAge = 13;

}  // namespace

// setStep comes last because it uses the menu, the name field and both labels, which must exist by
// then. It takes the window tree lock again while this constructor still holds it, so the mutex
// has to allow nested locking by one thread.
CreateCharacterWindow::CreateCharacterWindow() : character(std::make_unique<MyrCharacter>()) {
    WindowTreeLock lock(windowTreeMutex());
    setClassName("CreateCharacterWindow");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    character->clear();

    bonusWindow = new BonusDivisionWindow();
    bonusWindow->setVisible(false);

    const int labelHeight = m.fontSize + m.marginTop + m.marginBottom;
    summaryLabel = new GameLabel();
    summaryLabel->setStyle(kStyleFramed);
    // The bar starts three and a half text lines down: with a font size of 16 that is y = 56. The
    // bonus window is later placed relative to it.
    summaryLabel->setBounds(m.standardWindowX, 7 * m.fontSize / 2, m.standardWindowWidth, labelHeight);
    summaryLabel->setVisible(false);
    titleLabel = new GameLabel();
    titleLabel->setStyle(kStyleFramed);
    titleLabel->alignment = kAlignCenter;
    titleLabel->setBounds(m.standardWindowX, m.screenHeight - labelHeight, m.standardWindowWidth, labelHeight);
    titleLabel->setText(builtInKey(kEnterNameText));
    titleLabel->setLocalized(true);
    titleLabel->setVisible(true);

    menu = new MenuWindow();
    menu->setLocalized(true);
    nameField = new GameTextField();
    nameField->setLocalized(true);

    appendComponent(bonusWindow);
    appendComponent(titleLabel);
    appendComponent(nameField);
    appendComponent(summaryLabel);
    appendComponent(menu);
    reportFacility("open", "create-character");
    setStep(Name);
}

CreateCharacterWindow::~CreateCharacterWindow() { reportFacility("close", "create-character"); }

void CreateCharacterWindow::ask(unsigned question) { titleLabel->setText(builtInKey(question)); }

// Call it after the items are added: the size is taken from them, and centring needs the final
// size.
void CreateCharacterWindow::showMenu() {
    menu->fitToItems();
    menu->fitHeight();
    menu->centerOnScreen();
    menu->setVisible(true);
    setFocusedComponent(menu);
    reportMenu(*menu);
}

// Going back is done by entering an earlier step again, so each step starts by clearing what it is
// about to ask for; no stale answer survives from an earlier pass.
void CreateCharacterWindow::setStep(int next) {
    WindowTreeLock lock(windowTreeMutex());
    step = next;
    // The items and the choice of the previous step must go first, or the key press that ended
    // that step could be read as the answer to this one.
    menu->deleteAllComponents();
    resetChoice(menu->cursor);
    menu->setVisible(false);
    // The races are listed by the project's names in the player's language, which are no keys
    // of the string table; the other steps list built-in texts by their keys.
    menu->setLocalized(step != Race);
    switch (step) {
    case Name:
        ask(kEnterNameText);
        character->clear();
        nameField->resetInput();
        nameField->setTitle(builtInKey(kNewNameText));
        nameField->setVisible(true);
        summaryLabel->setVisible(false);
        setFocusedComponent(nameField);
        break;
    case Race: {
        ask(kChooseRaceText);
        // Read before the race is cleared on the next line, so a player who comes back finds the
        // cursor on the earlier pick.
        const int32_t remembered = character->getRaceId();
        character->setRace(-1);
        const MyrCharRace& races = MyrCharRace::getInstance();
        // Races with an id outside 0 to 5 or without a name are skipped, so a row number need not
        // equal a race id.
        for (int i = 0; i < races.size() && menu->getItemCount() < kMostRaces; ++i) {
            const MyrCharRaceData& race = *races.get(i);
            const std::u16string name = race.getLocalizedName();
            if (race.getId() >= 0 && race.getId() < kMostRaces && !name.empty()) menu->addItem(name, race.getId());
        }
        // Without a usable race there is nothing to ask, so the window finishes here with no
        // character added.
        if (menu->getItemCount() == 0) {
            done = true;
            return;
        }
        // The cursor goes to the item of the race chosen before, wherever the menu lists it.
        if (remembered >= 0) menu->selectItemById(remembered);
        showMenu();
        break;
    }
    case Alignment:
        ask(kChooseAlignmentText);
        character->setAlignment(-1);
        // The ids are all 0 because update reads this answer by row, not by id.
        for (unsigned text : kAlignmentTexts) menu->addItem(builtInKey(text), 0);
        menu->focusItem(0);
        showMenu();
        break;
    case Bonus: {
        ask(kCreateBonusText);
        // Gives 1, 2 or 3. A roll of 2 makes the character 15 years old.
        const int32_t roll = static_cast<int32_t>(randomBelow(3)) + 1;
        setLastDiceRoll(roll);
        character->setAge(roll + kFirstAge);
        // The class is cleared before the bonus window receives the character, so a class from an
        // earlier pass does not carry over.
        character->setClass(-1);
        // Half a line below the summary bar, never under it.
        bonusWindow->start(character.get(), summaryLabel->getY() + summaryLabel->getHeight() + layoutMetrics().fontSize / 2);
        bonusWindow->setVisible(true);
        setFocusedComponent(bonusWindow);
        break;
    }
    case Keep:
        ask(kKeepText);
        // Row 0 keeps the character and row 1 drops it; update tells them apart by position, as
        // both ids are 0.
        menu->addItem(builtInKey(kYesText), 0);
        menu->addItem(builtInKey(kNoText), 0);
        menu->focusItem(0);
        showMenu();
        break;
    default: break;
    }
}

// An empty entry ends creation, a refused name asks again within the same step, and an accepted
// one is stored and leads to the alignment.
void CreateCharacterWindow::acceptName() {
    const std::u16string typed = nameField->getRawText();
    if (typed.empty()) {
        nameField->setVisible(false);
        nameField->setFocused(false);
        done = true;
        return;
    }
    // Tested as it will be stored, so two characters never share a name.
    const std::u16string name = newUniqueName(typed);
    // An empty result means the name was refused. The step stays Name, so the field is reset and
    // focused by hand here instead of through setStep, which would put the first question back.
    if (name.empty()) {
        nameField->resetInput();
        nameField->setTitle(builtInKey(kNewNameText));
        setFocusedComponent(nameField);
        ask(kNameRegisteredText);
        return;
    }
    character->setName(name);
    nameField->setVisible(false);
    summaryLabel->setVisible(true);
    setStep(Alignment);
}

// The focused child handles input first, then its result is read. Only one step is handled per
// call, so a choice cannot leak into the step it leads to.
void CreateCharacterWindow::update() {
    updateFocusedComponent();
    const int choice = chosenPosition(*menu);
    // Set before the answers below are handled, so a new answer shows in the bar from the next
    // call on.
    summaryLabel->setText(character->getTableLine());
    switch (step) {
    case Name:
        if (nameField->isFinished()) acceptName();
        break;
    case Alignment:
        // Returning to the name clears the whole character, not just its alignment.
        if (menu->cursor.cancelled) {
            setStep(Name);
        } else if (choice >= 0) {
            character->setAlignment(choice);
            setStep(Race);
        }
        break;
    case Race:
        if (menu->cursor.cancelled) {
            setStep(Alignment);
        } else if (const int raceId = chosenItemId(*menu); raceId >= 0) {
            character->setRace(raceId);
            // The six base abilities must be in place before setStep hands the character to the
            // bonus window.
            if (const MyrCharRaceData* race = MyrCharRace::getInstance().getById(raceId)) {
                const std::array<int8_t, 6> base = race->getBaseAbility();
                std::copy(base.begin(), base.end(), character->getAbilities());
            }
            setStep(Bonus);
        }
        break;
    case Bonus:
        // Cancel has to be tested before the focus: a bonus window that is merely out of focus
        // counts as finished and leads to the last question.
        if (bonusWindow->getAbilityMenu().cursor.cancelled) {
            // Back to the race: age and points are rolled again on the way forward.
            bonusWindow->setVisible(false);
            setStep(Race);
            character->setAge(-1);
        } else if (!bonusWindow->isFocused()) {
            bonusWindow->setVisible(false);
            setStep(Keep);
        }
        break;
    case Keep:
        // Cancelling does not leave this question; it only clears the cancel.
        if (menu->cursor.cancelled) resetChoice(menu->cursor);
        if (choice == 0) {
            // Done before the copy is made, so the list receives the character in its starting
            // state.
            character->resetToLevelOne();
            MyrCharacterList& list = MyrCharacterList::getInstance();
            list.insert(std::make_unique<MyrCharacter>(*character), list.size());
            // The new entry was put at the end, so its position is the size less one: the third
            // character is reported as 2.
            reportFacility("roster", u"create " + toWide(std::to_string(list.size() - 1)) + u" " + character->getName());
            done = true;
        } else if (choice == 1) {
            done = true;
        }
        break;
    default: break;
    }
}

void CreateCharacterWindow::paint(Graphics& g) {
    if (isVisible()) paintComponents(g);
}

}  // namespace game
