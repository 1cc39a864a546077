/*
 * Runs the inn as a small state machine: pick a member, let them nap, then either raise their
 * level or restore some hit points, and return to the choice. update() does nothing but page the
 * message while the message window has the focus, so giving it the focus is how a state waits for
 * the player. setState() switches between the party list and the guest panel. guest is set while a
 * member is being served and cleared on the return to ChooseGuest. Leaving the choice gives up the
 * focus of the whole window.
 */
#include "game/menus/inn_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "foundation/string_table.h"
#include "game/menus/facility_events.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/shop_item_list.h"
#include "game/windows/game_audio.h"
#include "game/windows/window_settings.h"
#include "game/windows/message_window.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_types.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kInnText = 73;
constexpr unsigned kInnMessageText = 74;
constexpr unsigned kAgeText = 27;
constexpr unsigned kGoldText = 28;
constexpr unsigned kFirstAbilityText = 21;
constexpr int kGuestPanelId = 1;
constexpr int32_t kTopLevel = 255;

// With onlyAble, rows without a member or with one who cannot act are switched off; without it,
// all rows come back on.
void enableAbleRows(PartyStatusWindow& window, bool onlyAble) {
    for (int row = 0; row < window.getItemCount(); ++row) {
        const MyrCharacter* member = window.getMember(row);
        window.setItemEnabled(row, !onlyAble || (member && member->canAct()));
    }
}

}  // namespace

// A tenth of the maximum, but at least 3: a maximum of 45 gives 4, and 20 gives 3 instead of 2.
int32_t innRestStep(int32_t maxHp) { return std::max(maxHp / 10, 3); }

int64_t innMissingExp(const MyrCharacter& character) {
    const int64_t need = requiredExp(character.getClassId(), character.getLevel());
    // Experience beyond the requirement counts as 0 missing, not as a negative number.
    return std::max<int64_t>(need - character.getExp(), 0);
}

void InnWindow::InnCharacterStatusWindow::setCharacter(MyrCharacter* shown) {
    character = shown;
    // The abilities are a copy, while paint() reads level and hit points live. After a level-up
    // this must run again or the panel shows the old abilities.
    if (character) std::copy_n(character->getAbilities(), abilities.size(), abilities.begin());
}

void InnWindow::InnCharacterStatusWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    paintFrame(g);
    if (isFocused() && getShowFocusMark()) drawFocusMark(g);
    paintComponents(g);
    if (!character) return;
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + m.marginTop;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);

    const std::u16string age = builtInText(kAgeText);
    const std::u16string gold = builtInText(kGoldText);
    // The wider of the two labels sets the column, so both numbers start at the same x.
    const int labelWidth = std::max(measureText(age), measureText(gold));
    g.drawString(character->getName(), left, top);
    g.drawString(age, left, top + l);
    g.drawString(formatText(" %d", character->getAge()), left + labelWidth, top + l);
    g.drawString(gold, left, top + 4 * l);
    g.drawString(formatText(" %d", character->getGold()), left + labelWidth, top + 4 * l);
    // [nexp] is filled by setMissingExp(), which therefore has to run before the panel is shown
    // for a guest.
    std::u16string next = StringTable::getCopy(u"Next [nexp] E.P.");
    StringTable::getInstance().expand(next);
    g.drawString(next, left, top + 6 * l);

    const int screenWidth = m.screenWidth;
    auto centred = [&](const std::u16string& text, int line) {
        g.drawString(text, (screenWidth - measureText(text)) / 2, top + line * l);
    };
    centred(formatText("L:%3d", character->getLevel()), 0);
    const int types = getMagicTypeCount() >= 4 ? 4 : 2;
    centred(formatText("H.P.%4d/%4d", character->getHP(), character->getMaxHP()), types >= 4 ? 1 : 2);
    for (int type = 0; type < types; ++type) centred(character->getSpellPointsText(type), 6 - types + type);

    int nameWidth = 0;
    for (int i = 0; i < 6; ++i) nameWidth = std::max(nameWidth, measureText(builtInText(kFirstAbilityText + unsigned(i))));
    const int valueWidth = measureText(u"000");
    const int right = getAbsoluteX() + width - m.marginLeft - valueWidth;
    int line = 1;
    for (int i = 0; i < 6; ++i) {
        const std::u16string name = builtInText(kFirstAbilityText + unsigned(i));
        // An ability without a name takes no line, so the ones after it move up.
        if (name.empty()) continue;
        g.drawString(name, right - measureText(name), top + line * l);
        g.drawString(formatText("%3d", abilities[size_t(i)]), right, top + line * l);
        ++line;
    }
}

InnWindow::InnWindow() {
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    StringTable::getInstance().set(u"FRAME_TITLE", builtInText(kInnText));
    getComponent(kTitleLabelId);
    statusWindow = static_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    if (statusWindow && !statusWindow->getParty()) statusWindow->setParty(getActiveParty());
    guestPanel = new InnCharacterStatusWindow();
    guestPanel->setStyle(kStyleFramed);
    // Ten font sizes plus margins: seven for lines of text and 6 / 2 = 3 more.
    const int panelHeight = 7 * m.fontSize + 6 * m.fontSize / 2 + 2 * m.marginTop;
    guestPanel->setBounds(0, m.screenHeight - panelHeight, m.screenWidth, panelHeight);
    addComponent(guestPanel, kGuestPanelId);
    messageWindow = static_cast<MessageWindow*>(getComponent(kMessageWindowId));
    reportFacility("open", "inn");
    // Has to come last: it uses the message window and the guest panel, which must exist by then.
    setState(ChooseGuest);
}

InnWindow::~InnWindow() { reportFacility("close", "inn"); }

void InnWindow::show(const std::u16string& text, bool wide) {
    const LayoutMetrics& m = layoutMetrics();
    messageWindow->clear();
    messageWindow->setText(text);
    // Never narrower than one character cell. A wide message takes at least seven tenths of the
    // screen, 448 of 640, and the height is then computed for the final width.
    int w = std::max(messageWindow->getPreferredWidth(), m.fontSize);
    if (wide) w = std::max(w, m.screenWidth * 7 / 10);
    messageWindow->setBounds((m.screenWidth - w) / 2, 4 * m.fontSize, w, messageWindow->getContentHeight(w));
    messageWindow->setVisible(true);
    reportMessage(text);
}

void InnWindow::setMissingExp() {
    if (guest) StringTable::getInstance().setNumber(u"[nexp]", innMissingExp(*guest));
}

void InnWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    // Kept before it is overwritten, because the way back to the choice depends on the state being
    // left.
    const int previous = state;
    state = next;
    if (state == ChooseGuest) {
        guest = nullptr;
        show(builtInText(kInnMessageText), false);
        guestPanel->setVisible(false);
        if (statusWindow) {
            // Back to the first row, except after a full rest, which moved the cursor on to the
            // next member who can act.
            if (previous == RestedFull) statusWindow->resetState();
            else statusWindow->resetScroll();
            enableAbleRows(*statusWindow, true);
            statusWindow->setVisible(true);
            setFocusedComponent(statusWindow);
        }
        return;
    }
    // Entering LevelUpShown sets the guest again to refresh the copied abilities and the
    // experience still missing for the new level.
    if (state == Rest || state == LevelUpShown) {
        setMissingExp();
        guestPanel->setCharacter(guest);
    }
    // Done on entering the state, while the list still stands on the guest who has just recovered.
    if (state == RestedFull && statusWindow) selectNextAbleMember(*statusWindow);
    if (statusWindow) statusWindow->setVisible(false);
    guestPanel->setVisible(true);
}

void InnWindow::update() {
    // Holds every state until the message has been read; the state code below runs only after the
    // message window gives up the focus.
    if (messageWindow->isFocused()) {
        messageWindow->nextPage();
        return;
    }
    // A status window that belongs to another parent is updated here directly.
    if (statusWindow && statusWindow->isFocused() && statusWindow->getParent() != this) statusWindow->update();
    updateFocusedComponent();
    switch (state) {
    case ChooseGuest: chooseGuest(); break;
    case Rest: rest(); break;
    case LevelUp: levelUp(); break;
    case LevelUpShown:
    case RestShown:
    case RestedFull:
        // The message was read (it gave up the focus): the next guest.
        setState(ChooseGuest);
        break;
    default: break;
    }
}

void InnWindow::chooseGuest() {
    if (statusWindow && statusWindow->isFocused() && !scriptInputState().isButtonBTyped()) {
        if (!statusWindow->isPicked()) return;
        // The row is read before resetState() clears the pick.
        guest = statusWindow->getMember(statusWindow->getPickedRow());
        statusWindow->resetState();
        // Checked again although such rows are disabled, since rest() and levelUp() work on this
        // member.
        if (!guest || !guest->canAct()) {
            setState(ChooseGuest);
            return;
        }
        StringTable::getInstance().set(u"[name]", guest->getName());
        // The text must be set before the focus moves to the message window. rest() then runs once
        // it has been read.
        show(StringTable::getCopy(u"[name] is napping."), true);
        setState(Rest);
        setFocusedComponent(messageWindow);
        return;
    }
    if (statusWindow) {
        // Reached on cancel or when the list has lost the focus. It lifts the row restriction set
        // for the choice before leaving.
        statusWindow->resetScroll();
        enableAbleRows(*statusWindow, false);
        statusWindow->setFocused(false);
    }
    setFocused(false);
}

void InnWindow::rest() {
    if (!guest) {
        setState(ChooseGuest);
        return;
    }
    // Spell points come back in full on any rest, whether or not a level follows.
    guest->restoreAllMp();
    setMissingExp();
    const bool ready = guest->getExp() >= requiredExp(guest->getClassId(), guest->getLevel());
    // At level 255 there is no further level, so a guest with enough experience rests like the
    // others and is told "You are strong enough."
    if (ready && guest->getLevel() < kTopLevel) {
        show(StringTable::getCopy(u"You made the next level!"), true);
        // The message is not given the focus, so the next update goes straight on to levelUp().
        // Returning here also means that this visit skips the hit point step below.
        state = LevelUp;
        if (statusWindow) statusWindow->setVisible(false);
        guestPanel->setVisible(true);
        return;
    }
    // One step per visit, capped at the maximum: 20 of 45 becomes 24, while 42 becomes 45 rather
    // than 46. The sum is made in 64 bits so it cannot overflow before the cap.
    guest->setHPValue(static_cast<int32_t>(std::min<int64_t>(int64_t{guest->getHP()} + innRestStep(guest->getMaxHP()), guest->getMaxHP())));
    reportFacility("rest", std::to_string(characterListIndex(*guest)) + " " + std::to_string(guest->getHP()) + " " +
                               std::to_string(guest->getMaxHP()));
    show(StringTable::getCopy(ready ? u"You are strong enough." : u"InnNeedExp"), true);
    // A full recovery moves the list on to the next member who can act; otherwise the player has
    // to pick a guest again for another step.
    setState(guest->getHP() == guest->getMaxHP() ? RestedFull : RestShown);
    setFocusedComponent(messageWindow);
}

void InnWindow::levelUp() {
    // The headline is repeated because show() replaces the earlier text. guest is set here, as
    // only rest() enters this state, after its own check. One level is gained per visit, even with
    // experience for two.
    std::u16string message = StringTable::getCopy(u"You made the next level!");
    for (const std::u16string& line : guest->levelUp()) message += u"\n" + line;
    // Runs after levelUp() so that it works with the values of the new level.
    guest->restoreAllMp();
    reportFacility("levelup", std::to_string(characterListIndex(*guest)) + " " + std::to_string(guest->getLevel()));
    show(message, false);
    const LayoutMetrics& m = layoutMetrics();
    // Adds one more line of height. It has to follow show(), which sets the bounds anew.
    messageWindow->setSize(messageWindow->getWidth(), messageWindow->getHeight() + m.fontSize);
    gameAudio().playSound(u"Audio/SE/levelup", false);
    setState(LevelUpShown);
    setFocusedComponent(messageWindow);
}

}  // namespace game
