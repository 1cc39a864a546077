#include "script/game_api_table.h"

namespace script_api {

namespace {

constexpr int kAny = kAnyArity;

// The 22 members that the three fighter classes share, in their order.
#define KIT_BATTLER_ROWS(cls)                                                                                          \
    {cls, "setName", false, 1}, {cls, "setHP", false, 1}, {cls, "setAge", false, 1}, {cls, "setLevel", false, 1},      \
        {cls, "getName", false, 0}, {cls, "getHP", false, 0}, {cls, "getAge", false, 0}, {cls, "getLevel", false, 0},  \
        {cls, "isAlive", false, 0}, {cls, "isDead", false, 0}, {cls, "isEnemy", false, 0}, {cls, "isGuard", false, 0}, \
        {cls, "isUndead", false, 0}, {cls, "isLevitating", false, 0}, {cls, "canMove", false, 0},                      \
        {cls, "addState", false, 1}, {cls, "removeState", false, 1}, {cls, "stateRate", false, 1},                     \
        {cls, "addParam", false, 2}, {cls, "param", false, 1}, {cls, "paramBase", false, 1}, {cls, "gainMp", false, 3}

constexpr GameApiRow kRows[] = {
    {"NpcDatabase", "setRead", true, kAny},
    {"MessageTable", "get", true, kAny},
    KIT_BATTLER_ROWS("PlayerCharacter"),
    {"PlayerCharacter", "changeClass", false, 1},
    {"PlayerCharacter", "gainExp", false, 1},
    {"PlayerCharacter", "gainGold", false, 1},
    {"PlayerCharacter", "removeItemAt", false, 1},
    {"PlayerCharacter", "learnSkill", false, 1},
    {"PlayerCharacter", "forgetSkill", false, 1},
    KIT_BATTLER_ROWS("Battler"),
    KIT_BATTLER_ROWS("Enemy"),
    {"Player", "getPlayerCharacter", true, kAny, true},
    {"Player", "getPlayerCharacters", true, kAny},
    {"Player", "stepBack", true, 0},
    {"Player", "turnLeft", true, 0},
    {"Player", "turnRight", true, 0},
    {"Player", "goForward", true, 0},
    {"Player", "setLocation", true, kAny},
    {"Player", "setDirection", true, kAny},
    {"Player", "addItem", true, kAny},
    {"Player", "hasItem", true, kAny},
    {"Player", "removeItem", true, kAny},
    {"Player", "addGold", true, kAny},
    {"Player", "removeGold", true, kAny},
    {"Player", "warp", true, kAny},
    {"Player", "encounter", true, kAny},
    {"", "setLocation"},
    {"", "setDirection"},
    {"", "addItem"},
    {"", "hasItem"},
    {"", "warp"},
    {"", "pit"},
    {"System", "isLanguagePrimary", true, 0},
    {"System", "toggleLanguages", true, 0},
    {"System", "save", true, kAny},
    {"System", "load", true, kAny},
    {"System", "runScript", true, kAny},
    {"System", "resetFlags", true, kAny},
    {"", "waitFrame"},
    {"", "wait"},
    {"", "waitKey"},
    {"", "save"},
    {"", "load"},
    {"", "playVideo"},
    {"", "playBGM"},
    {"", "stopBGM"},
    {"", "playSound"},
    {"", "stopSound"},
    {"Effect", "fadeOut", true, kAny},
    {"Effect", "fadeIn", true, kAny},
    {"Effect", "shake", true, kAny},
    {"Effect", "snowfall", true, kAny},
    {"Effect", "cloud", true, kAny},
    {"", "fadeOut"},
    {"", "fadeIn"},
    {"", "shake"},
    {"PartyStatusWindow", "choosePlayerCharacter", true, kAny},
    {"PartyStatusWindow", "show", true, kAny},
    {"PartyStatusWindow", "hide", true, kAny},
    {"Window", "msg", true, kAny},
    {"Window", "menu", true, kAny},
    {"Window", "yesno", true, kAny},
    {"Window", "alert", true, kAny},
    {"", "msg"},
    {"", "menu"},
    {"", "yesno"},
    {"", "talk"},
    {"", "novel"},
    {"", "battle"},
    {"", "riddle"},
    {"", "changeScene"},
    {"", "getFlag"},
    {"", "setFlag"},
    {"", "Speak"},
    {"", "createWindow"},
    {"BattleManager", "RESULT_NONE", true, 0, false, "string"},
    {"BattleManager", "RESULT_VICTORY", true, 0, false, "string"},
    {"BattleManager", "RESULT_ESCAPE", true, 0, false, "string"},
    {"BattleManager", "RESULT_LOSE", true, 0, false, "string"},
    {"BattleManager", "RESULT_TELEPORT", true, 0, false, "string"},
    {"BattleManager", "RESULT_LEAVE", true, 0, false, "string"},
    {"SceneManager", "battle", true, kAny},
    {"SceneManager", "changeScene", true, kAny},
    {"SceneManager", "riddle", true, kAny},
    {"SceneManager", "restartAdventure", true, kAny},
    {"SceneManager", "gotoInn", true, kAny},
    {"SceneManager", "gotoMaze", true, kAny},
    {"SceneManager", "gotoShop", true, kAny},
    {"SceneManager", "gotoTavern", true, kAny},
    {"SceneManager", "gotoTemple", true, kAny},
    {"SceneManager", "gotoTrainingGrounds", true, kAny},
    {"SceneManager", "camp", true, kAny},
    {"", "battle"},
    {"", "_openSystemMenu"},
    {"", "restartAdventure"},
    {"", "gotoInn"},
    {"", "gotoMaze"},
    {"", "gotoShop"},
    {"", "gotoTavern"},
    {"", "gotoTemple"},
    {"", "gotoTrainingGrounds"},
};

#undef KIT_BATTLER_ROWS

}  // namespace

std::span<const GameApiRow> gameApiRows() { return kRows; }

}  // namespace script_api
