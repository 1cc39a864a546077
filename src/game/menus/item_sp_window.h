#pragma once
// Invoking an item's special power: a yes/no question, then the power's script in a script host
// window. The listener hears "done" when the script has finished (the item window then rolls
// whether the item breaks) and "cancelled" when the player said no or the power could not run.
#include "game/windows/game_window.h"
#include "script/operand_data.h"

class MyrCharacter;
class MyrItemModel;

namespace game {

class MenuWindow;
class ScriptHostWindow;

class ItemSpWindow : public GameWindow {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onSpecialPowerDone(ItemSpWindow& window) = 0;
        virtual void onSpecialPowerCancelled(ItemSpWindow& window) = 0;
    };
    // How running a power went.
    enum class Run { Running, Finished, Missing };

    explicit ItemSpWindow(Listener* listener);
    ~ItemSpWindow() override;

    // Asks the question for the user's item at the slot; false (and ended) without an item.
    bool start(MyrCharacter* user, int slot);
    void update() override;
    // Runs the power's script with the user as its argument.
    Run runSpecialPower(MyrItemModel& item);
    // Removes the question, hides the script window and gives up the focus.
    void end();

    MyrCharacter* getUser() const { return user; }
    int getSlot() const { return slot; }
    // The id of the item whose power was asked for, -1 before start.
    int getItemId() const { return itemId; }
    int getPhase() const { return phase; }
    ScriptHostWindow* getScriptWindow() const { return scriptWindow; }

private:
    void finish();
    ScriptHostWindow* scriptWindow = nullptr;
    MenuWindow* confirmMenu = nullptr;
    MyrCharacter* user = nullptr;
    int slot = -1;
    int itemId = -1;
    int phase = 0;
    Listener* listener = nullptr;
    // The user as the script sees it; lives as long as the window.
    ObjectRecord userRecord;
};

// The break after a power has run: a roll of 1..100 (kept as the last dice roll); when the
// item's broken rate reaches it the item is removed from the user. Only the item whose power
// was used goes: when the script moved or discarded it, the failure is logged and nothing is
// removed. Answers whether the item was removed.
bool rollSpecialPowerBreak(ItemSpWindow& window);

}  // namespace game
