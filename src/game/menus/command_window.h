#pragma once
// The camp menu (window type 1013): the party's commands outside battle (Spell, Inspect,
// Equip, Reorder, Memo, QuitAdventure), a member chooser and a box of the party's lasting
// effects. It owns no rules of its own: each command opens its window and the menu comes back
// when that window is done. Its opener runs it until it reports closed and deletes it.
#include <string>

#include "game/windows/game_window_container.h"

class MyrCharacter;
class MyrParty;

namespace game {

class MenuWindow;
class MessageWindow;
class PartyStatusWindow;
class PlayerStatusWindow;

class CommandWindow : public GameWindow {
public:
    static constexpr int kFieldMagicWindowId = 300;
    static constexpr int kEquipmentWindowId = 998;
    static constexpr int kMemoWindowId = 8000;
    // Command ids (also the menu's item ids); 8 is the command menu itself.
    enum Command : int { kSpell = 1, kEquip = 2, kInspect = 3, kReorder = 4, kMemo = 5, kQuit = 7, kMenu = 8 };

    explicit CommandWindow(MyrParty* party);
    ~CommandWindow() override;

    void update() override;
    bool isClosed() override { return closed; }
    void paint(Graphics& g) override;

    MyrParty* getParty() const { return party; }
    int getMode() const { return mode; }
    GameWindowContainer& getContainer() { return container; }

    MenuWindow* commandMenu = nullptr;
    MenuWindow* chooser = nullptr;
    MessageWindow* effectsBox = nullptr;
    PartyStatusWindow* partyWindow = nullptr;

private:
    void addCommands();
    void refreshEffects();
    void startCommand(int command);
    void endCommand();
    bool spellStep();
    // The member chooser shared by Equip and Inspect: previews the member under its cursor and
    // answers whether the command goes on.
    bool chooserStep();
    void previewMember(MyrCharacter* member);
    bool inspectStep();
    bool equipStep();
    bool reorderStep();
    bool memoStep();
    void quitStep();

    GameWindowContainer container;
    MyrParty* party = nullptr;
    int mode = kMenu;
    bool closed = false;
    // The first frame of QuitAdventure has asked for the town.
    bool quitRequested = false;
    // The chooser row whose member the running command's window shows, -1 for none.
    int previewedRow = -1;
};

}  // namespace game
