/*
 * Plays a meeting with an NPC: the approach, the greeting, a command menu, then talk, fight,
 * gifts, trade or gold pooling until the NPC leaves. setState() sets up the windows of a state,
 * and update() carries it forward, with messages, scenes and the picture's fade going before the
 * state's own work. The command methods are called again and again and tell by shared members
 * (actor, list, battle) how far they have got, so these must be cleared when a command ends. Menu
 * item ids are state numbers, so a choice leads straight to its state.
 */
#include "game/menus/npc_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/system_database.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "game/menus/facility_events.h"
#include "game/menus/fight_window.h"
#include "game/menus/menu_choice.h"
#include "game/menus/menu_texts.h"
#include "game/menus/number_input_field.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_label.h"
#include "game/windows/window_settings.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/window_types.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "rules/enemy_party.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kEncounterText = 66;
constexpr unsigned kFightText = 52;
constexpr unsigned kPoolGoldText = 16;
constexpr unsigned kGoldText = 28;
constexpr unsigned kLackOfMoneyText = 86;
constexpr int64_t kMaxGold = MyrCharacter::kMaxGold;
constexpr uint32_t kFadeMs = 1000;

std::u16string translated(std::u16string_view key) { return StringTable::getCopy(key); }

// These are keys into the string table, which setPrompt() translates. A state not listed gives an
// empty string, taken there as no prompt.
std::u16string promptOf(int state) {
    switch (state) {
    case NPCWindow::TalkCommand: return u"Who will Talk?";
    case NPCWindow::GiveGoldCommand:
    case NPCWindow::GiveItemCommand: return u"Who will Give?";
    case NPCWindow::BuyItemCommand:
    case NPCWindow::SellItemCommand: return u"Who will Barter?";
    case NPCWindow::PoolGoldCommand: return u"Who will Take the Gold?";
    default: return {};
    }
}

std::u16string messageText(const NPC::Message& message) {
    return message.getText(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
}

}  // namespace

// The rows are added blank just to fix their number; getCell() reads the ware when a cell is asked
// for. A null seller gives a window without rows.
NPCShopWindow::NPCShopWindow(NPC* seller) : npc(seller) {
    const LayoutMetrics& m = layoutMetrics();
    addColumn(u"", 12 * m.fontSize);
    addColumn(u"", 6 * m.fontSize);
    for (size_t i = 0; npc && i < npc->getItems().size(); ++i) addRow(u"");
}

std::u16string NPCShopWindow::getCell(int row, int column) {
    if (!npc || row < 0 || row >= int(npc->getItems().size())) return {};
    const NPC::Item& ware = npc->getItems()[size_t(row)];
    // A negative price is shown as 0, the same floor that buyItem() charges by.
    if (column == 1) return formatText("%15d", std::max(ware.getGold(), 0));
    const MyrItemModel* item = MyrItemList::getInstance().getById(ware.getId());
    return column == 0 && item ? item->getLocalizedName() : std::u16string();
}

// A counter of 100 marks a fade that is due but not yet timed; updateFade() starts its clock.
// Without a picture the counter is left alone, so no fade begins.
void NPCWindow::BoxWindow::startFade(uint8_t direction) {
    if (!picture) return;
    counter = 100;
    fadeDirection = direction;
}

void NPCWindow::BoxWindow::paint(Graphics& g) {
    if (!isVisible() || !picture) return;
    // The counter runs from 100 down to 0, and a is the share already done. At 25, a is 0.75: a
    // picture fading in is drawn with alpha 191, one fading out with 63.
    const double a = (100 - counter) / 100.0;
    const double opacity = fadeDirection == 0 ? a : 1.0 - a;
    const int alpha = static_cast<int>(opacity * 255);
    const LayoutMetrics& m = layoutMetrics();
    // The enemy pictures' catalogue scale, then the screen's: the picture as the battle shows it.
    const float resourceScale = GameResourceManager::getInstance().getEnemyImageScale();
    const int w = static_cast<int>(scaledEnemyPictureSize(picture->getWidth(), resourceScale) * m.uiScale);
    const int h = static_cast<int>(scaledEnemyPictureSize(picture->getHeight(), resourceScale) * m.uiScale);
    if (w <= 0 || h <= 0) return;
    const int x = (m.screenWidth - w) / 2;
    const int y = m.screenHeight - m.fontSize - m.marginTop - h;
    g.drawImageAlpha(*picture, Rect{x, y, w, h}, Rect{0, 0, picture->getWidth(), picture->getHeight()}, alpha);
}

NPCWindow::NPCWindow(int index) : npcIndex(index) {
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    pictureBox = new BoxWindow();
    pictureBox->setBounds(0, 0, m.screenWidth, m.screenHeight);
    messageWindow = new MessageWindow();
    messageWindow->setLocalized(true);
    npcMessageWindow = new NPCMessageWindow();
    // A line gap of room above and below the NPC's words, none at the sides.
    npcMessageWindow->setInsets({0, npcMessageWindow->lineGap, 0, npcMessageWindow->lineGap});
    novelWindow = new NovelWindow();
    novelWindow->setVisible(false);
    commandMenu = new MenuWindow();
    amountField = new GameInputNumberField();
    amountField->setLocalized(true);
    nameLabel = new GameLabel();
    goldLabel = new GameLabel();
    promptLabel = new GameLabel();
    for (GameLabel* label : {nameLabel, goldLabel, promptLabel}) label->setStyle(kStyleFramed);
    promptLabel->setVisible(false);
    goldLabel->setVisible(false);
    appendComponent(pictureBox);
    appendComponent(nameLabel);
    partyWindow = static_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    appendComponent(commandMenu);
    appendComponent(goldLabel);
    appendComponent(promptLabel);
    appendComponent(amountField);
    appendComponent(messageWindow);
    appendComponent(npcMessageWindow);
    appendComponent(novelWindow);
    markEdgeFill();

    const int l = m.fontSize;
    const int labelHeight = l + 2 * m.marginTop;
    nameLabel->setBounds(m.standardWindowX + l, l, m.standardWindowWidth - 2 * l, labelHeight);
    promptLabel->setBounds(m.standardWindowX + l, l, m.standardWindowWidth - 2 * l, labelHeight);
    const int goldWidth = 8 * l + 2 * m.marginLeft;
    goldLabel->setBounds((m.screenWidth - goldWidth) / 2, m.screenHeight * 2 / 3, goldWidth, labelHeight);

    npc = NPCList::getInstance().get(index);
    // A table that already shows a party keeps it. The party used from here on is the table's, so
    // no table means no party, and the meeting ends at once.
    if (partyWindow && !partyWindow->getParty()) partyWindow->setParty(getActiveParty());
    party = partyWindow ? partyWindow->getParty() : nullptr;
    reportFacility("open", "npc " + std::to_string(index));
    if (npc && party) {
        if (const MyrEnemyData* enemy = MyrEnemyList::getInstance().getById(npc->getEnemyId()))
            pictureBox->picture = rules::getEnemyImage(*enemy);
        // This only makes the fade due: the approach message hides the picture, and update() does
        // not reach updateFade() until that message has been read.
        pictureBox->startFade(0);
        buildCommandMenu();
        partyWindow->setVisible(false);
        for (int row = 0; row < partyWindow->getItemCount(); ++row)
            if (const MyrCharacter* member = partyWindow->getMember(row); member && member->canAct()) {
                partyWindow->cursorIndex = row;
                break;
            }
        refreshTexts();
        setState(Approach);
    } else {
        // Without a party the name is still set, because the farewell prompt contains [npc].
        if (npc) refreshTexts();
        setState(LeaveAlone);
    }
}

NPCWindow::~NPCWindow() {
    if (list) deleteComponent(list);
    reportFacility("close", u"npc " + result);
}

void NPCWindow::setFocused(bool flag) {
    GameWindowContainer::setFocused(flag);
    // The menu shares the window's focus only while it is the focused component, so giving focus
    // back to a window that shows a message or a list does not wake the menu as well.
    if (commandMenu) commandMenu->setFocused(flag && getFocusedComponent() == commandMenu);
}

void NPCWindow::refreshTexts() {
    GameWindowContainer::refreshTexts();
    if (!npc) return;
    const std::u16string name = npc->getName(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
    nameLabel->setText(name);
    StringTable& texts = StringTable::getInstance();
    texts.set(u"[npc]", name);
    texts.set(u"[name]", name);
    // The menu is right-aligned by its current width, so a rebuilt menu needs this call after
    // buildCommandMenu().
    const LayoutMetrics& m = layoutMetrics();
    commandMenu->setLocation(m.standardWindowX + m.standardWindowWidth - commandMenu->getWidth(),
                             nameLabel->getY() + nameLabel->getHeight() + 2 * m.fontSize);
}

void NPCWindow::buildCommandMenu() {
    // The focused command's id is noted before its item is deleted and selected again at the end,
    // so the cursor can return to the command last used. With no focused item it is Talk.
    const GameWindow* focused = commandMenu->getFocusedComponent();
    const int remembered = focused ? focused->getTypeId() : TalkCommand;
    commandMenu->deleteAllComponents();
    resetChoice(commandMenu->cursor);
    commandMenu->addItem(u"Talk", TalkCommand);
    // Fight needs a fight message and Buy needs wares, so the rows vary from NPC to NPC; a command
    // is known by its id, not its row.
    if (npc && npc->findMessage(NPC::Message::OnFight)) commandMenu->addItem(builtInKey(kFightText), FightCommand);
    commandMenu->addItem(u"Give Gold", GiveGoldCommand);
    commandMenu->addItem(u"Give Item", GiveItemCommand);
    if (npc && !npc->getItems().empty()) commandMenu->addItem(u"Buy Item", BuyItemCommand);
    commandMenu->addItem(u"Sell Item", SellItemCommand);
    commandMenu->addItem(builtInKey(kPoolGoldText), PoolGoldCommand);
    commandMenu->addItem(u"Leave alone", LeaveAlone);
    commandMenu->setLocalized(true);
    commandMenu->fitToItems();
    commandMenu->fitHeight();
    commandMenu->focusItem(0);
    commandMenu->selectItemById(remembered);
}

// The prompt and the name label have the same bounds, so one is hidden whenever the other shows.
// Translation comes before expansion because the key itself contains the variable, as in "[npc]
// leaves...".
void NPCWindow::setPrompt(std::u16string value) {
    prompt = std::move(value);
    // No prompt is no text: nothing to look up. A label shows its text as given, so the
    // prompt's variables ("[npc] leaves...") are put in here.
    std::u16string shown = prompt.empty() ? std::u16string() : translated(prompt);
    StringTable::getInstance().expand(shown);
    promptLabel->setText(shown);
    promptLabel->setVisible(!prompt.empty());
    nameLabel->setVisible(prompt.empty());
}

void NPCWindow::resetPartyWindow() {
    if (!partyWindow) return;
    partyWindow->resetState();
}

// True means something is shown and has the focus; false tells the caller there is nothing to wait
// for. currentMessage is set in both cases, since updateNovel() and startFight() read it later.
// The fallback serves only when there is no message record: a record with empty text is marked
// read and gives false.
bool NPCWindow::showNpcMessage(NPC::Message* message, const std::u16string& fallback) {
    currentMessage = message;
    const LayoutMetrics& m = layoutMetrics();
    npcMessageWindow->clearPages();
    if (message) {
        if (const NovelScriptData* scene = getNovelScriptById(message->getNovel());
            scene && novelWindow->setScript(scene->getScript())) {
            // The message is read once its scene has ended.
            reportFacility("npc", "say " + std::to_string(message->getId()));
            novelWindow->setVisible(true);
            setFocusedComponent(novelWindow);
            return true;
        }
        message->setRead(true);
        if (messageText(*message).empty()) return false;
        reportFacility("npc", "say " + std::to_string(message->getId()));
        npcMessageWindow->showMessage(npc ? npc->getId() : npcIndex, *message);
    } else {
        if (fallback.empty()) return false;
        reportFacility("npc", "say -");
        npcMessageWindow->setMessage(fallback);
    }
    npcMessageWindow->setBounds(m.standardWindowX, 0, m.standardWindowWidth, npcMessageWindow->heightForLines(5));
    npcMessageWindow->setVisible(true);
    setFocusedComponent(npcMessageWindow);
    return true;
}

// True means the scene used up this step, even the step in which it ends, so the state goes on at
// the next one. The choices made replace the message's earlier logs; the memo window replays them
// to rebuild the text.
bool NPCWindow::updateNovel() {
    if (!novelWindow->isFocused()) return false;
    novelWindow->update();
    if (novelWindow->isFocused()) return true;
    novelWindow->setVisible(false);
    if (currentMessage) {
        currentMessage->setRead(true);
        std::vector<novel::Log> logs;
        for (const NovelWindow::Choice& entry : novelWindow->getChoiceRecord())
            logs.push_back({entry.kind, entry.choice, entry.element});
        currentMessage->getLogs() = std::move(logs);
    }
    return true;
}

// The text is set first because the width and height are measured from it. The message window
// takes the key and translates it itself, while the report needs the finished text.
void NPCWindow::showReply(std::u16string_view key) {
    const LayoutMetrics& m = layoutMetrics();
    messageWindow->clear();
    messageWindow->setText(std::u16string(key));
    const int w = std::max(messageWindow->getPreferredWidth(), m.fontSize);
    const int h = messageWindow->getContentHeight(w);
    messageWindow->setBounds((m.screenWidth - w) / 2, (m.screenHeight - h) / 2, w, h);
    // Over the list it answers (the wares, the items), which was added after it.
    appendComponent(messageWindow);
    messageWindow->setVisible(true);
    setFocusedComponent(messageWindow);
    reportMessage(translated(key));
}

// The gold box and the menu are hidden first, and a state that needs them shows them again. A
// state can pass straight on through a nested call, as Greeting does when the NPC has nothing to
// say, so after the switch the state may no longer be the one asked for.
void NPCWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    goldLabel->setVisible(false);
    commandMenu->setVisible(false);
    state = next;
    const LayoutMetrics& m = layoutMetrics();
    switch (state) {
    case Approach: {
        messageWindow->clear();
        // The message window looks its texts up itself: it takes the key.
        const std::u16string first = builtInKey(kEncounterText);
        messageWindow->setText(first);
        messageWindow->setText(u"Someone Approaches");
        const int w = std::max(messageWindow->getPreferredWidth(), 12 * m.fontSize + 2 * m.marginLeft);
        const int h = messageWindow->getContentHeight(w);
        messageWindow->setBounds((m.screenWidth - w) / 2, (m.screenHeight - h) / 2, w, h);
        messageWindow->setVisible(true);
        for (GameWindow* hidden : {static_cast<GameWindow*>(nameLabel), static_cast<GameWindow*>(promptLabel),
                                   static_cast<GameWindow*>(pictureBox), static_cast<GameWindow*>(amountField)})
            hidden->setVisible(false);
        if (partyWindow) partyWindow->setVisible(false);
        setFocusedComponent(messageWindow);
        reportMessage(translated(first));
        reportMessage(translated(u"Someone Approaches"));
        break;
    }
    case Greeting:
        amountField->setVisible(false);
        messageWindow->setVisible(false);
        if (!showNpcMessage(npc ? npc->findMessage(NPC::Message::OnEncounter) : nullptr, {})) setState(Commands);
        break;
    case Commands:
        buildCommandMenu();
        refreshTexts();
        setPrompt({});
        for (GameWindow* hidden : {static_cast<GameWindow*>(amountField), static_cast<GameWindow*>(messageWindow),
                                   static_cast<GameWindow*>(npcMessageWindow), static_cast<GameWindow*>(novelWindow)})
            hidden->setVisible(false);
        commandMenu->setVisible(true);
        if (partyWindow) {
            partyWindow->resetScroll();
            partyWindow->setVisible(false);
            partyWindow->setFocused(false);
        }
        setFocusedComponent(commandMenu);
        reportMenu(*commandMenu);
        break;
    // The fight message is shown first; update() reaches startFight() only when it is done, and
    // the enemy and the music are then taken from it through currentMessage.
    case FightCommand:
        resetPartyWindow();
        if (partyWindow) partyWindow->setFocused(false);
        nameLabel->setVisible(false);
        showNpcMessage(npc ? npc->findMessage(NPC::Message::OnFight) : nullptr, {});
        break;
    case AfterTalk:
        nameLabel->setVisible(false);
        if (partyWindow) partyWindow->setVisible(false);
        break;
    case AfterGive: nameLabel->setVisible(false); break;
    case PoolGoldCommand:
    case TalkCommand:
    case GiveGoldCommand:
    case GiveItemCommand:
    case BuyItemCommand:
    case SellItemCommand:
        if (partyWindow) {
            partyWindow->setVisible(true);
            partyWindow->resetState();
            setFocusedComponent(partyWindow);
        }
        // This must follow showing the table, because placeGoldLabel() makes room only for a
        // visible one.
        placeGoldLabel();
        goldLabel->setVisible(state == PoolGoldCommand);
        setPrompt(promptOf(state));
        break;
    case LeaveAlone:
        resetPartyWindow();
        if (partyWindow) partyWindow->setFocused(false);
        // The focus is not given up here: update() first lets the picture fade out under the
        // farewell prompt, then its LeaveAlone step does it.
        if (npc) {
            pictureBox->startFade(1);
            setPrompt(u"[npc] leaves...");
        } else {
            GameWindowContainer::setFocused(false);
        }
        break;
    default: break;
    }
}

// The first call only notes the time. Later calls work out the counter from the time passed, so
// the fade's length does not depend on how often this runs.
void NPCWindow::updateFade() {
    pictureBox->setVisible(true);
    const uint32_t now = platform::currentClock().nowMs();
    if (pictureBox->counter == 100) {
        pictureBox->counter = 99;
        pictureBox->fadeStart = now;
        return;
    }
    // After 500 ms the quotient is 50 and the counter 49. From 990 ms on the quotient is at least
    // 99 and the counter becomes 0, which ends the wait in update().
    const uint32_t quotient = (now - pictureBox->fadeStart) * 100 / kFadeMs;
    pictureBox->counter = quotient > 98 ? 0 : 99 - static_cast<int>(quotient);
}

// The order of the tests decides who gets the step: a scene, a reply, the NPC's words, the fade,
// and last the focused component with the state's own method. The earlier ones return, so a
// command does not go on behind an open message.
void NPCWindow::update() {
    if (updateNovel()) return;
    if (messageWindow->isFocused()) {
        if (messageWindow->nextPage() && messageWindow->isFocused()) return;
        messageWindow->setVisible(false);
        if (messageWindow->isFocused()) messageWindow->setFocused(false);
        // The open list must get the focus back: its command's next step would take an unfocused
        // list as abandoned and close it.
        if (list) setFocusedComponent(list);
        return;
    }
    if (npcMessageWindow->isFocused()) {
        if (npcMessageWindow->nextPage() && npcMessageWindow->isFocused()) return;
        if (npcMessageWindow->isFocused()) npcMessageWindow->setFocused(false);
        return;
    }
    if (pictureBox->counter >= 1) {
        updateFade();
        return;
    }
    // A party table whose parent is another window gets its update here.
    if (partyWindow && partyWindow->isFocused() && partyWindow->getParent() != this) partyWindow->update();
    updateFocusedComponent();
    switch (state) {
    case Approach: setState(Greeting); break;
    case Greeting:
    case AfterTalk:
    case AfterGive: setState(Commands); break;
    case Commands:
        if (commandMenu->cursor.cancelled) {
            setState(LeaveAlone);
        } else if (commandMenu->cursor.state == 1) {
            const GameWindow* item = commandMenu->getFocusedComponent();
            resetChoice(commandMenu->cursor);
            if (item) setState(item->getTypeId());
        }
        break;
    case TalkCommand: talk(); break;
    case FightCommand: startFight(); break;
    case GiveGoldCommand: giveGold(); break;
    case GiveItemCommand: giveItem(); break;
    case BuyItemCommand: buyItem(); break;
    case SellItemCommand: sellItem(); break;
    case PoolGoldCommand: poolGoldStep(); break;
    case LeaveAlone: GameWindowContainer::setFocused(false); break;
    default: break;
    }
}

// Null means that nothing is picked yet, that the member cannot act, or that the choice was
// abandoned, in which case the state is already Commands. Callers therefore return at once on
// null.
MyrCharacter* NPCWindow::takeMember() {
    if (!partyWindow) return nullptr;
    if (partyWindow->isPicked()) {
        MyrCharacter* member = partyWindow->getMember(partyWindow->getPickedRow());
        partyWindow->resetState();
        if (!member || !member->canAct()) return nullptr;
        StringTable::getInstance().set(u"[pc]", member->getName());
        return member;
    }
    // While a list or the amount field is open, the table is without focus for good reason, and B
    // belongs to that window; neither then counts as leaving.
    if (!list && !amountField->isFocused() && (scriptInputState().isButtonBTyped() || !partyWindow->isFocused()))
        setState(Commands);
    return nullptr;
}

void NPCWindow::talk() {
    if (!takeMember()) return;
    setPrompt({});
    nameLabel->setVisible(false);
    resetPartyWindow();
    if (partyWindow) {
        partyWindow->setVisible(false);
        partyWindow->setFocused(false);
    }
    npcMessageWindow->clearPages();
    showNpcMessage(npc->findMessage(NPC::Message::OnTalk), u"\tNO MESSAGE");
    // The state is set directly because its windows were already arranged above. If nothing was
    // shown, the next step goes on to the commands.
    state = AfterTalk;
}

// battle tells the two phases apart: while it is null a call sets up the fight, and later calls
// wait for the fight to close, keep its result and give up the focus.
void NPCWindow::startFight() {
    if (battle) {
        if (fight && !fight->isClosed()) return;
        if (!fightMusic.empty()) gameAudio().playMusic(fightMusic, 1);
        // fight and battle point to the same window, so the result is copied before that window is
        // deleted.
        result = fight ? fight->getResultName() : u"-1:LEAVE";
        deleteComponent(battle);
        battle = nullptr;
        fight = nullptr;
        GameWindowContainer::setFocused(false);
        return;
    }
    novelWindow->reset();
    npcMessageWindow->clearPages();
    const MyrEnemyList& enemies = MyrEnemyList::getInstance();
    // The message's own enemy comes first; an id that names no enemy, such as the -1 used without
    // a message, gives way to the NPC's enemy.
    int32_t enemyId = currentMessage ? currentMessage->getEnemyId() : -1;
    if (!enemies.getById(enemyId)) enemyId = npc->getEnemyId();
    if (!enemies.getById(enemyId)) {
        setState(Commands);
        showMessage(std::string_view("InvalidIdException: enemy is invalid"));
        return;
    }
    if (currentMessage && !currentMessage->getBgm().empty()) {
        fightMusic = currentMessage->getBgm();
        gameAudio().playMusic(fightMusic, 1);
    }
    battle = getComponent(kBattleWindowId);
    fight = dynamic_cast<FightWindow*>(battle);
    // A window of another type is deleted and battle set back to null; otherwise the next call
    // would take it for a running fight.
    if (!fight) {
        if (battle) deleteComponent(battle);
        battle = nullptr;
        setState(Commands);
        showMessage(std::string_view("InvalidIdException: enemy is invalid"));
        return;
    }
    fight->startNpcFight(enemyId);
    setFocusedComponent(battle);
    // The NPC's picture vanishes at once when the battle is against that same enemy. For another
    // enemy it fades out, and update() holds the battle back until the fade is over.
    if (enemyId == npc->getEnemyId()) pictureBox->setVisible(false);
    else pictureBox->startFade(1);
}

// Picking the giver and opening the amount field happen in one call; later calls wait until the
// field has ended. actor keeps the giver in between.
void NPCWindow::giveGold() {
    if (!amountField->isFocused()) {
        if (!actor) {
            actor = takeMember();
            if (!actor) return;
        }
        setPrompt({});
        amountField->reset();
        amountField->setVisible(true);
        StringTable::getInstance().setNumber(u"[gold]", actor->getGold());
        amountField->setTitle(u"You have [gold] G.P.");
        amountField->setText(u"Give Gold");
        amountField->setMaximum(actor->getGold());
        setFocusedComponent(amountField);
        return;
    }
    if (!amountField->isEnded()) return;
    amountField->setVisible(false);
    amountField->setFocused(false);
    const int64_t amount = amountField->getNumber();
    // [gold] held the giver's purse for the field's title; from here it is the amount given, for
    // the NPC's answer.
    StringTable::getInstance().setNumber(u"[gold]", amount);
    const std::u16string fallback = amount > 0 ? u"\t" + translated(u"Thank you for the gold!") : std::u16string();
    // Clearing actor makes the next gift start with choosing a giver again. A giver with 500 who
    // enters 120 keeps 380.
    MyrCharacter* giver = std::exchange(actor, nullptr);
    if (amount >= 0) {
        giver->setGold(static_cast<int32_t>(std::clamp<int64_t>(giver->getGold() - amount, 0, kMaxGold)));
        reportGold(*giver);
        // With an amount of 0 the fallback is empty, so unless a message answers that amount, the
        // table comes back for another giver.
        if (showNpcMessage(npc->findGoldMessage(amount), fallback)) {
            state = AfterTalk;
            return;
        }
    }
    if (partyWindow) {
        partyWindow->resetState();
        setFocusedComponent(partyWindow);
    }
    setPrompt(u"Who will Give?");
}

// Takes the pointer by reference so the caller's list becomes null too, which is how the commands
// know to ask for a member again. The state stays, so the same command goes on with its prompt.
void NPCWindow::closeList(GameWindow*& shown) {
    deleteComponent(shown);
    shown = nullptr;
    actor = nullptr;
    goldLabel->setVisible(false);
    if (partyWindow) {
        partyWindow->resetState();
        setFocusedComponent(partyWindow);
    }
    setPrompt(promptOf(state));
}

// The box stands at two thirds of the screen height, or just above the party table if that is
// higher. On a screen 480 high that is 320; with the table at 300 and a box 32 high it is 268.
int NPCWindow::placeGoldLabel() {
    int top = layoutMetrics().screenHeight * 2 / 3;
    if (partyWindow && partyWindow->isVisible())
        top = std::min(top, partyWindow->getAbsoluteY() - getAbsoluteY() - goldLabel->getHeight());
    goldLabel->setLocation(goldLabel->getX(), top);
    return top;
}

void NPCWindow::showGoldOf(const MyrCharacter* member) {
    if (member) goldLabel->setText(formatText("%d ", member->getGold()) + builtInText(kGoldText));
}

// Serves two states: it carries out a gift from start to finish, and sellItem() uses its first
// half to choose the seller and open the list. The state decides whether prices show and which
// prompt appears.
void NPCWindow::giveItem() {
    if (!list) {
        actor = takeMember();
        if (!actor) return;
        if (actor->getItemCount() == 0) {
            actor = nullptr;
            return;
        }
        auto* items = new ShopItemList();
        // A gift has no price; a sale shows what the item is worth.
        items->setPricesShown(state == SellItemCommand);
        items->showCharacter(actor, ShopItemList::kNpcMode);
        const LayoutMetrics& m = layoutMetrics();
        const int w = 20 * m.fontSize + 3 * m.marginLeft;
        items->setBounds((m.screenWidth - w) / 2, nameLabel->getY() + nameLabel->getHeight(), w,
                         getItemSlotCount() * m.fontSize + 2 * m.marginTop);
        items->setVisible(true);
        addComponent(items, kItemListId);
        list = items;
        setPrompt(state == GiveItemCommand ? u"Give which item?" : u"Sell which item?");
        setFocusedComponent(list);
        return;
    }
    int slot = 0;
    MyrItemModel* item = takeChosenCarriedItem(slot);
    if (!item) return;
    // The refusal leaves the list open; update() returns the focus to it after the reply.
    if (actor->isEquipped(slot)) {
        showReply(u"Equipped Item");
        return;
    }
    StringTable& texts = StringTable::getInstance();
    // The name the party knows is used, so an unidentified item is not given away by the answer.
    // It has to be read before the slot is emptied.
    texts.set(u"[give]", actor->isUnidentified(slot) ? item->getLocalizedUncertainName() : item->getLocalizedName());
    const int32_t given = item->getId();
    actor->removeItemAt(slot);
    reportItemChange(*actor, "remove", given);
    setPrompt({});
    // The gift is already gone when the NPC's item is added, so the slot it freed can be used. A
    // negative take id means nothing is given in return.
    NPC::Message* answer = npc->findItemMessage(given);
    if (answer && answer->getTakeItemId() >= 0) {
        if (const MyrItemModel* taken = MyrItemList::getInstance().getById(answer->getTakeItemId())) {
            texts.set(u"[take]", taken->getLocalizedName());
            if (actor->addItem(taken->getId(), 0)) reportItemChange(*actor, "add", taken->getId());
        }
    }
    deleteComponent(list);
    list = nullptr;
    actor = nullptr;
    showNpcMessage(answer, u"\t" + translated(u"Thank you for the item!"));
    state = AfterGive;
}

// The first call after a member is picked opens the ware list; later calls handle one choice at a
// time, and the list stays open for further purchases.
void NPCWindow::buyItem() {
    if (!list) {
        actor = takeMember();
        if (!actor) return;
        auto* wares = new NPCShopWindow(npc);
        const LayoutMetrics& m = layoutMetrics();
        const int w = 20 * m.fontSize + 3 * m.marginLeft;
        // Eight rows, ending above the gold box when the party table leaves less room.
        const int top = nameLabel->getY() + nameLabel->getHeight();
        // The gold box is placed first because its top limits the list. With a font size of 16 and
        // a margin of 8, eight rows need 144; if only 100 are left the height is 100, and it never
        // falls below one row, 32.
        const int goldTop = placeGoldLabel();
        wares->setBounds((m.screenWidth - w) / 2, top, w,
                         std::max(m.fontSize + 2 * m.marginTop, std::min(8 * m.fontSize + 2 * m.marginTop, goldTop - top)));
        wares->setVisible(true);
        addComponent(wares, kWareListId);
        list = wares;
        setPrompt(u"Buy which item?");
        showGoldOf(actor);
        goldLabel->setVisible(true);
        setFocusedComponent(list);
        return;
    }
    auto* wares = static_cast<NPCShopWindow*>(list);
    if (!wares->isFocused() || wares->getItemCount() == 0) {
        closeList(list);
        return;
    }
    if (!wares->hasChoice()) return;
    const int row = wares->cursorIndex;
    // The choice is cleared before it is acted on, so the same ware is not bought again when the
    // list gets the focus back.
    resetChoice(wares->cursor);
    if (row < 0 || row >= int(npc->getItems().size())) return;
    const NPC::Item& ware = npc->getItems()[size_t(row)];
    const int64_t price = std::max(ware.getGold(), 0);
    if (actor->getGold() < price) {
        showReply(builtInKey(kLackOfMoneyText));
    } else if (MyrItemList::getInstance().getById(ware.getId()) && actor->addItem(ware.getId(), 0)) {
        // A ware naming no item record, or one that fits no slot, is never sold.
        reportItemChange(*actor, "add", ware.getId());
        actor->setGold(static_cast<int32_t>(std::min(actor->getGold() - price, kMaxGold)));
        reportGold(*actor);
        showGoldOf(actor);
        showReply(u"* Just what you needed *");
    } else {
        showReply(u"* You can't carry anymore *");
    }
}

// On null the list may already be deleted and actor cleared by closeList(), so a caller must
// return without touching either.
MyrItemModel* NPCWindow::takeChosenCarriedItem(int& slot) {
    auto* items = static_cast<ShopItemList*>(list);
    if (!items->isFocused() || items->getItemCount() == 0) {
        closeList(list);
        return nullptr;
    }
    if (!items->hasChoice()) return nullptr;
    slot = items->cursorIndex;
    resetChoice(items->cursor);
    return actor->getItemAt(slot);
}

void NPCWindow::sellItem() {
    if (!list) {
        giveItem();
        return;
    }
    int slot = 0;
    MyrItemModel* item = takeChosenCarriedItem(slot);
    if (!item) return;
    const bool equipped = actor->isEquipped(slot);
    // A cursed item in use is refused here, before the test for equipped items, so its reply is
    // the one for things the NPC does not want.
    if (shopPrice(*item) == 0 || (equipped && actor->isEquippedItemCursed(slot))) {
        showReply(u"* Not interested that one *");
        return;
    }
    if (equipped) {
        showReply(u"Equipped Item");
        return;
    }
    // The price depends on whether the slot's item is identified, so it is worked out before the
    // slot is emptied.
    const int32_t price = getSellingPrice(*item, actor->isUnidentified(slot));
    actor->removeItemAt(slot);
    reportItemChange(*actor, "remove", item->getId());
    // The sum is made in 64 bits, so it cannot overflow before it is capped; gold above kMaxGold
    // is lost.
    actor->setGold(static_cast<int32_t>(std::clamp<int64_t>(int64_t{actor->getGold()} + price, 0, kMaxGold)));
    reportGold(*actor);
    static_cast<ShopItemList*>(list)->refresh();
}

// The box follows the cursor, showing the gold of the member it rests on before one is picked.
// Pooling changes other purses besides the taker's, so the whole party is reported. The state
// stays, and the table gets the focus back for another choice until the player leaves it.
void NPCWindow::poolGoldStep() {
    if (partyWindow) showGoldOf(partyWindow->getMember(partyWindow->cursorIndex));
    MyrCharacter* taker = takeMember();
    if (!taker || !party) return;
    poolGold(*party, *taker);
    for (int slot = 0; slot < party->getMemberCount(); ++slot)
        if (const MyrCharacter* member = party->getMember(slot)) reportGold(*member);
    showGoldOf(taker);
    if (partyWindow) setFocusedComponent(partyWindow);
}

}  // namespace game
