#pragma once
// Character creation, opened by the training grounds: the name, the alignment, the race, the
// rolled bonus points with the class, and the question whether to keep the character. The
// character is private to the window until "Yes" appends a copy to the character list; an
// empty name, a project without races 0..5, or "No" ends it without one.
#include <memory>

#include "game/windows/game_window.h"

class MyrCharacter;

namespace game {

class BonusDivisionWindow;
class GameLabel;
class GameTextField;
class MenuWindow;

class CreateCharacterWindow : public GameWindow {
public:
    // The steps, in the order they follow each other: 0, 3, 1, 4, 5.
    enum Step : int { Name = 0, Race = 1, Alignment = 3, Bonus = 4, Keep = 5 };

    CreateCharacterWindow();
    ~CreateCharacterWindow() override;

    void setStep(int next);
    void update() override;
    // Only the children are drawn: the window itself has no face.
    void paint(Graphics& g) override;
    bool isDone() const { return done; }
    bool isClosed() override { return done; }

    int getStep() const { return step; }
    MyrCharacter& getCharacter() { return *character; }
    GameTextField& getNameField() { return *nameField; }
    MenuWindow& getMenu() { return *menu; }
    BonusDivisionWindow& getBonusWindow() { return *bonusWindow; }
    GameLabel& getQuestion() { return *titleLabel; }

private:
    void ask(unsigned question);
    void acceptName();
    void showMenu();

    std::unique_ptr<MyrCharacter> character;
    BonusDivisionWindow* bonusWindow = nullptr;
    GameLabel* titleLabel = nullptr;
    GameTextField* nameField = nullptr;
    GameLabel* summaryLabel = nullptr;
    MenuWindow* menu = nullptr;
    bool done = false;
    int step = Name;
};

}  // namespace game
