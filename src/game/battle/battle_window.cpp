// The battle window's life: construction, the phase entries, the per-frame phase machine and
// the end state left for the caller.
#include "game/battle/battle_window.h"

#include "database/enemy_database.h"
#include "database/party.h"
#include "foundation/file_logger.h"
#include "foundation/runtime_settings.h"
#include "game/battle/battle_debug_window.h"
#include "game/battle/battle_formulas.h"
#include "game/battle/battle_texts.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/menus/script_host_window.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

// Enemy animation advances in steps of this length, however long the frames are.
constexpr uint32_t kAnimationStepMs = 8;
constexpr int kVkControl = 17;
constexpr int kVkD = 0x44;
// The high bit of a key state marks a key that is down, as in the Windows keyboard state.
constexpr uint8_t kKeyHeld = 0x80;

// Clears the state, idle count and cancelled flag of a cursor.
void clearCursor(GameCursor& cursor) {
    cursor.state = 0;
    cursor.idle = 0;
    cursor.cancelled = false;
}

}  // namespace

// The time of the last animation step, shared by all battles in the process. 0 means that no step
// has run yet, which is why the constructor resets it.
uint32_t& battleAnimationClock() {
    static uint32_t lastStep = 0;
    return lastStep;
}

// Sets up the child windows and decides whether the battle can start at all. The pointers kept
// here are borrowed: the container holds the windows and the destructor deletes them through it.
// Among those fetched by id, the party status may be missing and is checked at its uses.
BattleWindow::BattleWindow() {
    setClassName("BattleWindow");
    // Paired with the removal in the destructor; without that the style object would call a
    // destroyed window.
    GameWindowStyle::getInstance().addStyleChangeListener(this);
    battleAnimationClock() = 0;
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    childContainer.setClassName("GameWindowContainer");
    childContainer.setBounds(0, 0, m.screenWidth, m.screenHeight);
    // A holder over the whole screen: only its children are drawn, never a layer over the
    // enemy pictures.
    childContainer.setOpacity(0);

    commandFrame = new CommandMenuFrameWindow();
    commandFrame->setStyle(commandFrame->getStyle() | kStyleFramed);
    commandFrame->setVisible(false);
    childContainer.appendComponent(commandFrame);
    enemyFrame = new GameWindow();
    enemyFrame->setStyle(enemyFrame->getStyle() | kStyleFramed);
    enemyFrame->setVisible(false);
    childContainer.appendComponent(enemyFrame);

    messageWindow = dynamic_cast<MessageWindow*>(childContainer.getComponent(kMessageWindowId));
    messageWindow->arrowAdvance = true;
    // Three lines until the first layout, as the Default style shows its messages.
    messageWindow->setBounds(m.standardWindowX, 0, m.standardWindowWidth, messageWindow->heightForLines(3));
    partyStatus = dynamic_cast<PartyStatusWindow*>(childContainer.getComponent(kPartyStatusWindowId));
    enemyTable = dynamic_cast<GameTable*>(childContainer.getComponent(kGameTableId));
    // Columns for the living count, the name and the able count, in the order updateEnemyList
    // fills them. With a font of 16 and a width of 600 they take 32, 488 and 48, leaving two font
    // sizes free.
    enemyTable->addColumn(u"", 2 * m.fontSize);
    enemyTable->addColumn(u"", m.standardWindowWidth - 7 * m.fontSize);
    enemyTable->addColumn(u"", 3 * m.fontSize);
    commandMenu = dynamic_cast<MenuWindow*>(childContainer.getComponent(kMenuWindowId));

    // Hidden until needed; while it has the focus, update runs it instead of the phase machine.
    scriptWindow = createScriptHostWindow();
    scriptWindow->setVisible(false);
    childContainer.appendComponent(scriptWindow);

    childContainer.markEdgeFill();

    party = partyStatus ? partyStatus->getParty() : nullptr;
    // Without a party, or with nobody able to move, the battle is lost before it opens. The phase
    // takes the defeat value too, and setPhase checks for that value to refuse a later start.
    if (!party || party->getMovableMembers().empty()) {
        if (partyStatus) partyStatus->refreshCells(true);
        phase = endState = kEndDefeat;
        showWindowsForPhase(8);
    } else {
        showWindowsForPhase(0);
    }
}

BattleWindow::~BattleWindow() {
    GameWindowStyle::getInstance().removeStyleChangeListener(this);
    if (partyStatus) partyStatus->refreshCells(true);
    // The queue goes first, since its records may still name retired enemies that the next line
    // releases.
    actionQueue.clear();
    enemyParty.releaseRetiredEnemies();
    WindowTreeLock lock(windowTreeMutex());
    childContainer.deleteAllComponents();
}

// A state without its own case, including one not yet set, reads as a loss.
std::u16string BattleWindow::getResultName() const {
    switch (endState) {
    case kEndLeftAlone:
        return u"-1:LEAVE";
    case kEndEscaped:
        return u"2:ESCAPE";
    case kEndVictory:
        return u"1:VICTORY";
    case kEndTeleported:
        return u"3:TELEPORT";
    default:
        return u"0:LOSE";
    }
}

void BattleWindow::buildEnemySide(int32_t enemyId) {
    enemyParty.constructEnemyParty(enemyId);
    updateEnemyList();
}

// The groups must exist before prepareCommandInput, whose layout sizes the enemy table by their
// number.
void BattleWindow::startNpcFight(int32_t enemyId) {
    buildEnemySide(enemyId);
    prepareCommandInput();
}

// Works from phase 0 only, so a repeated call does nothing. It goes straight to the commands,
// skipping the greeting and surprise rolls of phase 1.
void BattleWindow::prepareCommandInput() {
    if (phase != 0) return;
    npcBattle = true;
    layoutWindows();
    setPhase(3);
}

bool BattleWindow::isMessageRead() { return messageWindow->document.isFinished(); }

// Gives the message window the focus as well, because update passes each frame to the focused
// child and the text could not be read on otherwise.
void BattleWindow::showMessage(std::u16string text) {
    messageWindow->clear();
    messageWindow->setText(std::move(text));
    childContainer.setFocusedComponent(messageWindow);
}

// Changes the phase and the visible windows only. The entry work of setPhase, its defeat check and
// its end state are skipped, so callers set focus and result themselves.
void BattleWindow::switchTo(int p) {
    if (partyStatus) partyStatus->refreshCells(true);
    phase = p;
    showWindowsForPhase(p);
}

// Enters a phase together with its preparations. Phases 1 and 3 may pass straight on to another
// phase through a nested call; they then return at once, since the inner call has already shown
// the right windows.
void BattleWindow::setPhase(int p) {
    // A battle lost at construction stays lost: its opener's first phase does not start it.
    if (phase == kEndDefeat && p != 8 && p != 13) return;
    if (partyStatus) partyStatus->refreshCells(true);
    phase = p;
    switch (p) {
    case 1: {
        // An enemy id that is not in the database is logged and keeps the rate at 100; the battle
        // goes on.
        int rate = 100;
        if (const MyrEnemyData* enemy = MyrEnemyList::getInstance().getById(enemyParty.getEnemyId()))
            rate = enemy->getFriendlyRate();
        else
            FileLogger::getInstance().error(u"InvalidIdException at getFriendlyRate: id is invalid.");
        if (isFriendlyGreeting(rate)) {
            setPhase(2);
            return;
        }
        messageWindow->clear();
        messageWindow->setText(battle_text::byId(66));
        surprise = rollSurprise();
        // The usual opening text is replaced on a surprise: 1 shows text 68 and 2 shows text 67.
        // The value 2 also costs the party its first command phase.
        if (surprise != 0) {
            messageWindow->clear();
            messageWindow->setText(battle_text::byId(surprise == 1 ? 68 : 67));
        }
        childContainer.setFocusedComponent(messageWindow);
        break;
    }
    case 3:
        // The party loses this turn's commands. The flag is cleared after phase 6 has been
        // entered, so the entry steps still see it, and the next phase 3 takes input normally.
        if (surprise == 2) {
            setPhase(6);
            surprise = 0;
            return;
        }
        for (int row = 0; row < enemyTable->getItemCount(); ++row) enemyTable->setRowEnabled(row, true);
        enemyTable->resetState();
        if (partyStatus) partyStatus->resetState();
        clearCursor(commandMenu->cursor);
        childContainer.setFocusedComponent(commandMenu);
        break;
    case 6:
        commandFrame->setTitle(u"");
        memberIndex = 0;
        clearCursor(commandMenu->cursor);
        // Members without an order are queued and the enemies decide before the sort, so that the
        // order of the turn covers both sides.
        queueIdleMembers();
        decideEnemyActions();
        sortByInitiative();
        enemyTable->resetState();
        childContainer.setFocusedComponent(messageWindow);
        break;
    // These two phase numbers double as the end state.
    case 7:
    case 8:
        endState = p;
        break;
    default:
        break;
    }
    showWindowsForPhase(p);
}

// One frame: first the enemy animation, then a focused script window, then the focused child, and
// last the phase machine. Each early return holds back everything after it, so no phase advances
// while enemies move or a script is open.
void BattleWindow::update() {
    uint32_t& lastStep = battleAnimationClock();
    const uint32_t now = platform::currentClock().nowMs();
    // Unsigned subtraction keeps the difference right even when the millisecond clock wraps
    // around.
    if (now - lastStep > kAnimationStepMs) {
        enemyParty.animate();
        // Catches up on long frames: from 100 to 130 it steps at once, then while 22 and 14
        // remain, three steps in all, and the last 6 ms are dropped. On the first frame this is
        // skipped, as counting up from 0 would replay the whole clock.
        if (lastStep != 0) {
            lastStep += kAnimationStepMs;
            while (now - lastStep > kAnimationStepMs) {
                enemyParty.animate();
                lastStep += kAnimationStepMs;
            }
        }
        lastStep = now;
    }
    if (enemyParty.isMoving()) return;

    if (scriptWindow->isFocused()) {
        scriptWindow->update();
        if (!scriptWindow->isClosed()) return;
        // A closed script gives up the focus, and the same frame continues with the phases below.
        scriptWindow->setFocused(false);
        scriptWindow->setVisible(false);
    }
    childContainer.updateFocusedComponent();

    switch (phase) {
    case 1:
        if (isMessageRead()) {
            // The layout must precede setPhase, which then decides what is visible in phase 3.
            layoutWindows();
            setPhase(3);
        }
        break;
    case 2:
        updateFriendlyGroup();
        break;
    case 3: {
        ScriptInputState& input = scriptInputState();
        const bool ctrlD = (input.getKeyState(kVkControl) & kKeyHeld) != 0 && (input.getKeyState(kVkD) & kKeyHeld) != 0;
        // The debug window opens on Ctrl+D outside archive mode, and command input is not read in
        // that frame. In archive mode the keys have no special effect here.
        if (!RuntimeSettings::getInstance().isArchiveMode() && ctrlD)
            switchTo(12);
        else if (updateCommandInput())
            switchTo(4);
        break;
    }
    case 4:
        if (!updateCommandChoice()) setPhase(3);
        break;
    case 6:
        // Actions that return false are followed by the next one in the same frame; one that
        // returns true ends the frame's work. The call is made once even when the queue is empty.
        while (!executeNextAction() && !actionQueue.empty()) {
        }
        break;
    case 7:
        if (isMessageRead()) {
            // The room's encounter is cleared only after the victory text has been read, just
            // before the chest phase.
            fieldServices().clearRoomEncounter();
            switchTo(10);
        }
        break;
    case 8:
        switchTo(13);
        break;
    case 9:
        giveRewards();
        break;
    case 10:
        updateChest();
        break;
    case 11:
        if (isMessageRead()) {
            fieldServices().teleportRandomly();
            endState = kEndTeleported;
            switchTo(13);
        }
        break;
    case 12:
        updateDebugWindow();
        break;
    case 13:
        // An unread message gets the focus back, or the battle could never close. The caller sees
        // the end through the closed flag, set once the text is read.
        if (!isMessageRead() && !messageWindow->isFocused()) childContainer.setFocusedComponent(messageWindow);
        if (isMessageRead()) {
            if (party) party->endBattle();
            closed = true;
        }
        break;
    default:
        break;
    }
}

// Follows the same pattern as updateChest: a missing child is created, a focused one is waited
// for, an unfocused one is deleted. Returning through setPhase hands the focus back to the command
// menu.
void BattleWindow::updateDebugWindow() {
    GameWindow* debug = nullptr;
    const auto& children = childContainer.getComponents();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == kBattleDebugChildId) {
            debug = *it;
            break;
        }
    if (!debug) {
        auto* window = new BattleDebugWindow(*this);
        if (!childContainer.addComponent(window, kBattleDebugChildId)) {
            delete window;
            return;
        }
        childContainer.setFocusedComponent(window);
        return;
    }
    if (!debug->isFocused()) {
        childContainer.deleteComponent(debug);
        setPhase(3);
    }
}

// Only an open treasure chest takes keys this way; otherwise the key is reported as not handled.
bool BattleWindow::keyPressed(int virtualKey) {
    const auto& children = childContainer.getComponents();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == kTreasureBoxChildId) return (*it)->keyPressed(virtualKey);
    return false;
}

// The layout comes first because it hides the command frame and resets the message window; the
// current phase then puts its own arrangement on top.
void BattleWindow::onStyleChanged() {
    layoutWindows();
    showWindowsForPhase(phase);
}

}  // namespace game
