/*
 * Runs the temple as a dialogue of states: choose a patient, choose a payer, read the outcome, and
 * start again until nobody needs help or the player leaves. update() serves the message window
 * first while it has the focus and otherwise advances the current state. Patient and donation are
 * fixed in ChoosePatient and used by the later states. choosePayer() takes the gold and rolls, but
 * the patient is changed only in Cured or Failed, after the message has been read.
 */
#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "game/menus/facility_events.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/temple_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_label.h"
#include "game/windows/window_settings.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_types.h"
#include "rules/skill_effects.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kTempleText = 77;
constexpr unsigned kGoldText = 28;
constexpr unsigned kOopsText = 2;
constexpr int64_t kTempleMaxGold = MyrCharacter::kMaxGold;

}  // namespace

TempleWindow::TempleWindow() {
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    StringTable::getInstance().set(u"FRAME_TITLE", builtInText(kTempleText));
    getComponent(kTitleLabelId);
    goldLabel = new GameLabel();
    goldLabel->setStyle(kStyleFramed);
    goldLabel->alignment = kAlignRight;
    goldLabel->setVisible(false);
    appendComponent(goldLabel);
    statusWindow = static_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    // A party the status window already shows is kept; the active party is only the fallback.
    if (statusWindow && !statusWindow->getParty()) statusWindow->setParty(getActiveParty());
    messageWindow = static_cast<MessageWindow*>(getComponent(kMessageWindowId));
    menu = static_cast<MenuWindow*>(getComponent(kMenuWindowId));
    reportFacility("open", "temple");
    // Comes last because entering ChoosePatient uses the message window, the menu and the gold
    // label.
    setState(ChoosePatient);
}

TempleWindow::~TempleWindow() { reportFacility("close", "temple"); }

// Leaves the focus where it is, so a prompt can stand above a menu in use. Callers that want the
// message read first focus the message window themselves.
void TempleWindow::showMessage(const std::u16string& text) {
    const LayoutMetrics& m = layoutMetrics();
    messageWindow->clear();
    messageWindow->setText(text);
    const int w = std::max(messageWindow->getPreferredWidth(), m.fontSize);
    messageWindow->setBounds((m.screenWidth - w) / 2, 4 * m.fontSize, w, messageWindow->getContentHeight(w));
    messageWindow->setVisible(true);
    reportMessage(text);
}

// Clears the cursor along with the items, so an old choice or cancel is not applied to the next
// list.
void TempleWindow::emptyMenu() {
    menu->deleteAllComponents();
    menu->cursor.state = 0;
    menu->cursor.cancelled = false;
}

void TempleWindow::fillPatientMenu() {
    emptyMenu();
    MyrParty* party = statusWindow ? statusWindow->getParty() : nullptr;
    // The id is the member's place in the party, not the menu row: if only members 0 and 2 need
    // help, the rows carry 0 and 2, and update() finds the patient by that number.
    for (int i = 0; party && i < party->getMemberCount(); ++i)
        if (const MyrCharacter* member = party->getMember(i); member && needsTemple(*member)) menu->addItem(member->getName(), i);
    menu->fitToItems();
    menu->fitHeight();
    const LayoutMetrics& m = layoutMetrics();
    menu->setLocation((m.screenWidth - menu->getWidth()) / 2, m.screenHeight / 2 - 2 * m.fontSize);
    menu->setVisible(true);
    if (menu->getItemCount() > 0) menu->focusItem(0);
    setFocusedComponent(menu);
    reportMenu(*menu);
}

void TempleWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    // Only the two choosing states have work on entry; for the others the number is stored and
    // update() acts on it.
    state = next;
    if (state == ChoosePatient) {
        goldLabel->setVisible(false);
        showMessage(StringTable::getCopy(u"Who shall we help?"));
        fillPatientMenu();
        // Nobody to choose: the temple says why instead of asking over an empty menu; the
        // notice closes on OK (or B) and the party leaves.
        if (menu->getItemCount() == 0) {
            menu->setVisible(false);
            showMessage(StringTable::getCopy(u"Nobody in your party needs the temple's help."));
            setFocusedComponent(messageWindow);
        }
    } else if (state == ChoosePayer) {
        if (statusWindow) {
            statusWindow->resetScroll();
            statusWindow->setVisible(true);
            const LayoutMetrics& m = layoutMetrics();
            // The y offset equals the label's height, so its lower edge meets the top of the
            // status window: with a font size of 16 and a top margin of 4, both are 24.
            goldLabel->setBounds(statusWindow->getX(), statusWindow->getY() - m.fontSize - 2 * m.marginTop,
                                 8 * m.fontSize, m.fontSize + 2 * m.marginTop);
        }
        messageWindow->clear();
        // Makes choosePayer() write the question for this patient on its next call.
        askedDonation = false;
        goldLabel->setVisible(true);
        if (statusWindow) setFocusedComponent(statusWindow);
    }
}

void TempleWindow::update() {
    if (messageWindow->isFocused()) {
        // The state is tested too because choosePayer() empties the menu before showing the
        // outcome, and an empty menu alone would then look like nobody needing help.
        const bool nobodyToHelp = state == ChoosePatient && menu->getItemCount() == 0;
        if (nobodyToHelp && scriptInputState().isButtonBTyped()) {
            messageWindow->setFocused(false);
            state = Leave;
            return;
        }
        if (!messageWindow->nextPage()) {
            // After "Cheap apostates!" another member may pay; after the notice that nobody
            // needs help the temple is left.
            if (state == ChoosePayer && statusWindow) setFocusedComponent(statusWindow);
            else if (nobodyToHelp) state = Leave;
        }
        return;
    }
    // A focused status window that belongs to another parent is updated here by hand; the parent
    // test keeps one of our own children from being updated twice in a frame.
    if (statusWindow && statusWindow->isFocused() && statusWindow->getParent() != this) statusWindow->update();
    updateFocusedComponent();
    switch (state) {
    case ChoosePatient: {
        if (scriptInputState().isButtonBTyped() || menu->cursor.cancelled) {
            // Takes effect on the next update(), which gives up the focus.
            state = Leave;
            break;
        }
        if (menu->cursor.state != 1) break;
        const GameWindow* item = menu->getFocusedComponent();
        MyrParty* party = statusWindow ? statusWindow->getParty() : nullptr;
        patient = item && party ? party->getMember(item->getTypeId()) : nullptr;
        // The choice is used up even when no patient was found, so it is not tried again each
        // frame.
        menu->cursor.state = 0;
        if (!patient) break;
        // Fees times level: fees of 100 at level 5 make 500. The product is formed in 64 bits, and
        // the patient menu has already left out members without a fee.
        donation = sumStateFees(patient->getStates()) * int64_t{patient->getLevel()};
        setState(ChoosePayer);
        break;
    }
    case ChoosePayer: choosePayer(); break;
    case Cured:
        // Runs once per payment, since finishOutcome() moves the state on to ChoosePatient.
        applyTempleCure(*patient);
        finishOutcome(true);
        break;
    case Failed:
        applyTempleFailure(*patient);
        finishOutcome(false);
        break;
    case Leave:
        setFocused(false);
        break;
    default: break;
    }
}

void TempleWindow::finishOutcome(bool cured) {
    // Called after the cure or failure was applied, so the last number is the new state set; a
    // success might read "3 ok 40 75 0", with roll 40 against rate 75.
    reportFacility("cure", std::to_string(characterListIndex(*patient)) + (cured ? " ok " : " fail ") +
                               std::to_string(lastRoll) + " " + std::to_string(lastRate) + " " +
                               std::to_string(static_cast<uint32_t>(patient->getStates())));
    if (statusWindow) statusWindow->update();
    // Builds the patient list anew, so a member with no priced state left drops out of it.
    setState(ChoosePatient);
}

void TempleWindow::choosePayer() {
    if (scriptInputState().isButtonBTyped()) {
        setState(ChoosePatient);
        return;
    }
    StringTable& texts = StringTable::getInstance();
    if (!askedDonation) {
        // The number is stored before the text containing [gold] is fetched.
        texts.setNumber(u"[gold]", donation);
        showMessage(StringTable::getCopy(u"The donation will be [gold]G.P.\\nWho will tithe?"));
        askedDonation = true;
    }
    if (!statusWindow) return;
    // Runs every frame, so the amount shown follows the cursor before anyone is picked.
    if (const MyrCharacter* under = statusWindow->getMember(statusWindow->cursorIndex))
        goldLabel->setText(formatText("%d ", under->getGold()) + builtInText(kGoldText));
    if (!statusWindow->isPicked()) return;
    MyrCharacter* payer = statusWindow->getMember(statusWindow->getPickedRow());
    // Clears the pick once its row has been read, so one pick cannot pay twice.
    statusWindow->resetState();
    if (!payer) return;
    texts.set(u"[name]", payer->getName());
    // The exact amount is enough: for a donation of 500, a purse of 499 is refused and one of 500
    // is left with 0.
    if (payer->getGold() < donation) {
        showMessage(StringTable::getCopy(u"Cheap apostates!\\nOut!"));
        setFocusedComponent(messageWindow);
        // Asks the question again once the refusal has been read and the status window has the
        // focus back.
        askedDonation = false;
        return;
    }
    // Paid before the roll and not given back on failure. The difference is taken in 64 bits and
    // capped before it is narrowed.
    payer->setGold(static_cast<int32_t>(std::min(int64_t{payer->getGold()} - donation, kTempleMaxGold)));
    reportGold(*payer);
    // Replaces the payer's name stored above, so the cure text names the patient.
    texts.set(u"[name]", patient->getName());
    std::u16string text = StringTable::getCopy(u"MURMUR-CHANT-PRAY-INVOKE") + u"\n\n\n";
    // Gives 1 to 100, so a rate of 75 succeeds on 75 of the 100 rolls, a rate of 100 on each and a
    // rate of 0 on none.
    const int32_t roll = static_cast<int32_t>(randomBelow(100)) + 1;
    setLastDiceRoll(roll);
    const int32_t rate = rules::getCureRate(*patient);
    const bool success = roll <= rate;
    // The patient is still unchanged here, so isAlive() tells whether this was a revival or an
    // ordinary cure.
    if (!success) text += builtInText(kOopsText);
    else if (!patient->isAlive()) text += StringTable::getCopy(u"TempleRecoverFromDeath");
    else text += StringTable::getCopy(u"[name] is cured.");
    lastRoll = roll;
    lastRate = rate;
    gameAudio().playSound(u"murmur-chant-pray-invoke", false);
    showMessage(text);
    // While the message has the focus, update() does not reach the Cured or Failed state set
    // below.
    setFocusedComponent(messageWindow);
    goldLabel->setVisible(false);
    emptyMenu();
    statusWindow->setFocused(false);
    setState(success ? Cured : Failed);
}

}  // namespace game
