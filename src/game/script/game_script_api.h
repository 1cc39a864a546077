#pragma once
// The game's script interface: the game classes, the members added to "System" and the global
// functions. Every native takes the calling interpreter, reads its own arguments and stores its
// result in the return-value operand. Natives that open a window run on the script's thread and
// yield once per frame until the window is done or the script is stopped. The calls into the
// rest of the game go through gameApiHost().
#include <string>
#include <vector>

class Interpreter;

namespace game {

class GameWindow;

class GameScriptApi {
public:
    // The engine classes, then the game classes and globals, in their fixed order.
    static void registerClasses();

    // Shows the window as the active one and waits until it is closed; true unless the script
    // was stopped. An NPC window's wait also ends when the scene changes. With deleteAfterwards
    // the window is deleted, otherwise detached and left to the caller.
    static bool showModalWindow(Interpreter& vm, GameWindow* window, bool deleteAfterwards, bool npcWindow);

    // Windows.
    static int msg(Interpreter& vm);
    static int menu(Interpreter& vm);
    static int yesno(Interpreter& vm);
    static int alert(Interpreter& vm);
    static int talk(Interpreter& vm);
    static int novel(Interpreter& vm);
    static int riddle(Interpreter& vm);
    static int runScript(Interpreter& vm);
    static int choosePlayerCharacter(Interpreter& vm);
    static int showPartyStatus(Interpreter& vm);
    static int hidePartyStatus(Interpreter& vm);

    // Party, items, gold and location.
    static int getPlayerCharacter(Interpreter& vm);
    static int getPlayerCharacters(Interpreter& vm);
    static int addItem(Interpreter& vm);
    static int hasItem(Interpreter& vm);
    static int removeItem(Interpreter& vm);
    static int addGold(Interpreter& vm);
    static int removeGold(Interpreter& vm);
    static int warp(Interpreter& vm);
    static int setLocation(Interpreter& vm);
    static int setDirection(Interpreter& vm);
    static int pit(Interpreter& vm);
    static int changeScene(Interpreter& vm);
    static void stepBack();
    static void turnLeft();
    static void turnRight();
    static void goForward();

    // System, flags, messages, speech and effects.
    static bool isLanguagePrimary();
    static void toggleLanguages();
    static int save(Interpreter& vm);
    static int load(Interpreter& vm);
    static int resetFlags(Interpreter& vm);
    static int getFlag(Interpreter& vm);
    static int setFlag(Interpreter& vm);
    static int getMessage(Interpreter& vm);
    static int setRead(Interpreter& vm);
    static int speak(Interpreter& vm);
    static int fadeIn(Interpreter& vm);
    static int fadeOut(Interpreter& vm);
    static int shake(Interpreter& vm);
    static int snowfall(Interpreter& vm);
    static int cloud(Interpreter& vm);
    // `battle` before start-up and `createWindow`: does nothing, sets no result.
    static int placeholder(Interpreter& vm);

    // The typed answer's index among the answers: the text as typed, made half-width, then
    // lowered, then with katakana folded; -1 when none matches.
    static int matchAnswer(const std::u16string& typed, const std::vector<std::u16string>& answers);
};

}  // namespace game
