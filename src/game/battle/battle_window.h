#pragma once
// The battle: one in-game window (type 1017) that takes the party from the encounter to its
// end through numbered phases, driven frame by frame by `update`. Its children live in an
// embedded container: the enemy frame and table, the command frame and menu, the message
// window, the party status window, the hidden script window, and while they are open the
// friendly menu, the spell and item windows, the treasure chest (1029) and the debug window
// (5001).
//
// Phases: 0 built, 1 encounter message, 2 friendly greeting, 3 command input, 4 command
// choice, 6 execution, 7 victory message, 8 defeat, 9 end of the turn, 10 treasure chest,
// 11 teleport, 12 debug window, 13 closing. docs/battle.md has the table of transitions.
//
// Built on the script thread that starts the battle; everything after runs on the main
// thread, never both at once.
#include <cstdint>
#include <string>
#include <vector>

#include "database/battle_action.h"
#include "game/menus/fight_window.h"
#include "game/windows/game_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/window_style.h"
#include "media/rect.h"
#include "rules/enemy_party.h"

class MyrCharacter;
class MyrParty;

namespace game {

class GameTable;
class ItemWindow;
class MagicWindow;
class MenuWindow;
class MessageWindow;
class PartyStatusWindow;
class ScriptHostWindow;

// Child ids inside the battle's container.
constexpr int kTreasureBoxChildId = 1029;
constexpr int kBattleDebugChildId = 5001;

// How a battle ended.
enum BattleEndState : int {
    kEndNone = 0,
    kEndLeftAlone = 2,
    kEndEscaped = 5,
    kEndVictory = 7,
    kEndDefeat = 8,
    kEndTeleported = 11,
};

class BattleWindow : public GameWindow, public GameWindowStyle::StyleChangeListener, public FightWindow {
public:
    // The frame of the command menu; it carries the "[name]'s options" title in style 1.
    class CommandMenuFrameWindow : public GameWindow {
    public:
        void paint(Graphics& g) override;
    };

    BattleWindow();
    ~BattleWindow() override;

    // ---- window ------------------------------------------------------------------------------
    void update() override;
    void refreshTexts() override { updateEnemyList(); }
    bool isClosed() override { return closed; }
    bool areComponentsDone() override { return false; }
    void paint(Graphics& g) override;
    // Keys go to the treasure chest while it exists.
    bool keyPressed(int virtualKey) override;
    // A style change lays the windows out again and keeps the phase's visibility.
    void onStyleChanged() override;

    // ---- fight window ------------------------------------------------------------------------
    void startNpcFight(int32_t enemyId) override;
    // The result text of the end state: "-1:LEAVE", "2:ESCAPE", "1:VICTORY", "3:TELEPORT",
    // anything else "0:LOSE".
    std::u16string getResultName() const override;

    // ---- phases ------------------------------------------------------------------------------
    // Enters a phase with its entry action. A battle lost at construction stays in phase 8.
    void setPhase(int p);
    // The entry of a non-player character's fight: from phase 0 the layout and the command
    // input.
    void prepareCommandInput();
    // Builds the enemy side of the id and refills the enemy table.
    void buildEnemySide(int32_t enemyId);

    // ---- arrangement ---------------------------------------------------------------------------
    void layoutWindows();
    void showWindowsForPhase(int p);
    // The enemy picture area of a battle style.
    static Rect getEnemyAreaBounds(int style);

    // ---- commands ----------------------------------------------------------------------------
    bool buildCommandMenu();
    bool updateCommandInput();
    bool updateCommandChoice();
    bool chooseItem(int memberSlot, BattleAction& record);
    bool tryEscape();
    void updateFriendlyGroup();

    // ---- actions -----------------------------------------------------------------------------
    void queueIdleMembers();
    void decideEnemyActions();
    void sortByInitiative();
    Battler* resolveSingleTarget(const BattleAction& record);
    void collectTargets(std::vector<Battler*>& targets, const BattleAction& record, Battler* actor);
    // True when a message was shown (or a frame must pass).
    bool executeNextAction();

    // ---- end of the turn -----------------------------------------------------------------------
    void giveRewards();
    void updateChest();
    void updateEnemyList();

    // ---- state -------------------------------------------------------------------------------
    int getPhase() const { return phase; }
    int getEndState() const { return endState; }
    int getSurprise() const { return surprise; }
    void setSurprise(int value) { surprise = value; }
    int getMemberIndex() const { return memberIndex; }
    std::vector<BattleAction>& getActionQueue() { return actionQueue; }
    MyrEnemyParty& getEnemyParty() { return enemyParty; }
    MyrParty* getParty() const { return party; }
    GameWindowContainer& getChildContainer() { return childContainer; }
    MessageWindow& getMessageWindow() { return *messageWindow; }
    MenuWindow& getCommandMenu() { return *commandMenu; }
    GameTable& getEnemyTable() { return *enemyTable; }
    PartyStatusWindow& getPartyStatus() { return *partyStatus; }
    MenuWindow* getFriendlyMenu() const { return friendlyMenu; }
    // The message has been read to its end (no text counts as read).
    bool isMessageRead();

    bool escapeAllowed = true;
    bool npcBattle = false;
    // The root's child that had the focus when the battle opened (see battle_entry.h).
    GameWindow* returnFocus = nullptr;

private:
    // A phase change without an entry action.
    void switchTo(int p);
    // Shows a text in the message window, clearing what was read.
    void showMessage(std::u16string text);
    void updateDebugWindow();
    // The spell window and the item window prepared for the member's choice and focused.
    void openMagicWindow(MagicWindow& magic, MyrCharacter* member);
    // Unfocused (its close reported), the party window shown, the spell window deleted.
    void closeMagicWindow(MagicWindow& magic);
    void openItemWindow(ItemWindow& window, MyrCharacter* member);
    // The enemy side's pictures placed for the current layout.
    void placeEnemyPictures();
    // Attack, skill, item, flee, call for help, dispell and breath: the texts of an action.
    void executeAttack(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                       std::u16string& text);
    void executeSkill(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                      std::u16string& text);
    void executeItem(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                     std::u16string& text);
    void executeCallForHelp(Battler& actor, std::u16string& text);
    bool executeDispell(Battler& actor, const std::vector<Battler*>& targets, std::u16string& text);
    void executeBreath(Battler& actor, const std::vector<Battler*>& targets, std::u16string& text);
    void startFalling();

    GameWindowContainer childContainer;
    GameWindow* enemyFrame = nullptr;
    GameTable* enemyTable = nullptr;
    CommandMenuFrameWindow* commandFrame = nullptr;
    MenuWindow* commandMenu = nullptr;
    MessageWindow* messageWindow = nullptr;
    MenuWindow* friendlyMenu = nullptr;
    ScriptHostWindow* scriptWindow = nullptr;
    PartyStatusWindow* partyStatus = nullptr;
    MyrParty* party = nullptr;
    MyrEnemyParty enemyParty;
    int phase = 0;
    int endState = kEndNone;
    int surprise = 0;
    int memberIndex = 0;
    bool closed = false;
    std::vector<BattleAction> actionQueue;
    // The party's cell when the chest opened.
    int chestX = 0;
    int chestY = 0;
};

// The animation clock shared by all battle windows (ms of the last enemy animation step).
uint32_t& battleAnimationClock();

}  // namespace game
