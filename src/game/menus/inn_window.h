#pragma once
// The inn: a member chosen from the party table naps once per choice: spell points refilled, a
// tenth of the maximum HP (at least 3) back, and a level-up when the experience reaches the
// next level. Free of charge; cancelling the choice leaves.
#include <array>
#include <cstdint>

#include "game/windows/game_window_container.h"

class MyrCharacter;

namespace game {

class MessageWindow;
class PartyStatusWindow;

// The HP one nap restores: a tenth of the maximum, at least 3.
int32_t innRestStep(int32_t maxHp);
// The experience still missing for the next level (never negative).
int64_t innMissingExp(const MyrCharacter& character);

class InnWindow : public GameWindowContainer {
public:
    enum State : int { ChooseGuest = 0, Rest = 2, LevelUp = 3, LevelUpShown = 4, RestShown = 5, RestedFull = 6 };

    // The guest's panel: name, age, gold, the experience missing; level, HP and spell points;
    // the six abilities as they were when the guest sat down.
    class InnCharacterStatusWindow : public GameWindow {
    public:
        void setCharacter(MyrCharacter* shown);
        MyrCharacter* getCharacter() const { return character; }
        void paint(Graphics& g) override;

    private:
        MyrCharacter* character = nullptr;
        std::array<int8_t, 6> abilities{};
    };

    InnWindow();
    ~InnWindow() override;

    void update() override;
    void setState(int next);
    int getState() const { return state; }
    MyrCharacter* getGuest() const { return guest; }
    MessageWindow& getMessageWindow() { return *messageWindow; }
    InnCharacterStatusWindow& getGuestPanel() { return *guestPanel; }

private:
    void chooseGuest();
    void rest();
    void levelUp();
    void setMissingExp();
    // Shows a text, at least 70 percent of the screen wide, four layout units from the top.
    void show(const std::u16string& text, bool wide);

    int state = ChooseGuest;
    MyrCharacter* guest = nullptr;
    MessageWindow* messageWindow = nullptr;
    PartyStatusWindow* statusWindow = nullptr;
    InnCharacterStatusWindow* guestPanel = nullptr;
};

}  // namespace game
