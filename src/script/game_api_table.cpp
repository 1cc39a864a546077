/*
 * Holds the script API as constant data and hands it out as one read-only view. The rows are
 * grouped by owner, with the global functions last under an empty owner. The members common to the
 * three character classes come from one macro, expanded once for each class, so a change to the
 * macro changes all three alike. Nothing here calls or registers a function: a row only describes
 * a name and how it is called, and the code that reads the table has to supply the behaviour.
 */
#include "script/game_api_table.h"

#include <array>

namespace {

// Short form of kAnyArity for the rows below. It is -1 and differs from 0: a row with 0 declares a
// function without arguments, while a row with this value leaves the reading and counting of
// arguments to the function itself.
constexpr int any = kAnyArity;

// The members shared by PlayerCharacter, Battler and Enemy, written once per class below.
#define BATTLER_ROWS(C)                                                                             \
    {C, "setName", false, 1, false, ""}, {C, "setHP", false, 1, false, ""},                        \
        {C, "setAge", false, 1, false, ""}, {C, "setLevel", false, 1, false, ""},                  \
        {C, "getName", false, 0, false, ""}, {C, "getHP", false, 0, false, ""},                    \
        {C, "getAge", false, 0, false, ""}, {C, "getLevel", false, 0, false, ""},                  \
        {C, "isAlive", false, 0, false, ""}, {C, "isDead", false, 0, false, ""},                   \
        {C, "isEnemy", false, 0, false, ""}, {C, "isGuard", false, 0, false, ""},                  \
        {C, "isUndead", false, 0, false, ""}, {C, "isLevitating", false, 0, false, ""},            \
        {C, "canMove", false, 0, false, ""}, {C, "addState", false, 1, false, ""},                 \
        {C, "removeState", false, 1, false, ""}, {C, "stateRate", false, 1, false, ""},            \
        {C, "addParam", false, 2, false, ""}, {C, "param", false, 1, false, ""},                   \
        {C, "paramBase", false, 1, false, ""}, {C, "gainMp", false, 3, false, ""}

// Columns follow the field order of GameApiRow: owner, name, isStatic, arity, hidden, typeName.
// The initializers are positional, so reordering the struct's fields would change what the rows
// mean or stop them compiling. For example, the row for addParam reads as a non-static member
// taking two arguments, not hidden, with no type name. The same name may stand under several
// owners with different settings: changeScene has arity 0 in SceneManager but reads its own
// arguments as a global function. A row is therefore identified by owner and name together. Global
// functions are marked static as well, and the RESULT_ rows are the ones that carry a type name.
constexpr GameApiRow rows[] = {
    {"NpcDatabase", "setRead", true, any, false, ""},
    {"MessageTable", "get", true, any, false, ""},
    BATTLER_ROWS("PlayerCharacter"),
    {"PlayerCharacter", "changeClass", false, 1, false, ""},
    {"PlayerCharacter", "gainExp", false, 1, false, ""},
    {"PlayerCharacter", "gainGold", false, 1, false, ""},
    {"PlayerCharacter", "removeItemAt", false, 1, false, ""},
    {"PlayerCharacter", "learnSkill", false, 1, false, ""},
    {"PlayerCharacter", "forgetSkill", false, 1, false, ""},
    BATTLER_ROWS("Battler"),
    BATTLER_ROWS("Enemy"),
    {"Player", "getPlayerCharacter", true, any, true, ""},
    {"Player", "getPlayerCharacters", true, any, false, ""},
    {"Player", "stepBack", true, 0, false, ""},
    {"Player", "turnLeft", true, 0, false, ""},
    {"Player", "turnRight", true, 0, false, ""},
    {"Player", "goForward", true, 0, false, ""},
    {"Player", "setLocation", true, any, false, ""},
    {"Player", "setDirection", true, any, false, ""},
    {"Player", "addItem", true, any, false, ""},
    {"Player", "hasItem", true, any, false, ""},
    {"Player", "removeItem", true, any, false, ""},
    {"Player", "addGold", true, any, false, ""},
    {"Player", "removeGold", true, any, false, ""},
    {"Player", "warp", true, any, false, ""},
    {"Player", "encounter", true, any, false, ""},
    {"System", "isLanguagePrimary", true, 0, false, ""},
    {"System", "toggleLanguages", true, 0, false, ""},
    {"System", "save", true, any, false, ""},
    {"System", "load", true, any, false, ""},
    {"System", "runScript", true, any, false, ""},
    {"System", "resetFlags", true, any, false, ""},
    {"Effect", "fadeOut", true, any, false, ""},
    {"Effect", "fadeIn", true, any, false, ""},
    {"Effect", "shake", true, any, false, ""},
    {"Effect", "snowfall", true, any, false, ""},
    {"Effect", "cloud", true, any, false, ""},
    {"PartyStatusWindow", "choosePlayerCharacter", true, any, false, ""},
    {"PartyStatusWindow", "show", true, any, false, ""},
    {"PartyStatusWindow", "hide", true, any, false, ""},
    {"Window", "msg", true, any, false, ""},
    {"Window", "menu", true, any, false, ""},
    {"Window", "yesno", true, any, false, ""},
    {"Window", "alert", true, any, false, ""},
    {"BattleManager", "RESULT_NONE", true, 0, false, "string"},
    {"BattleManager", "RESULT_VICTORY", true, 0, false, "string"},
    {"BattleManager", "RESULT_ESCAPE", true, 0, false, "string"},
    {"BattleManager", "RESULT_LOSE", true, 0, false, "string"},
    {"BattleManager", "RESULT_TELEPORT", true, 0, false, "string"},
    {"BattleManager", "RESULT_LEAVE", true, 0, false, "string"},
    {"SceneManager", "battle", true, any, false, ""},
    {"SceneManager", "riddle", true, any, false, ""},
    {"SceneManager", "camp", true, any, false, ""},
    {"SceneManager", "changeScene", true, 0, false, ""},
    {"SceneManager", "restartAdventure", true, 0, false, ""},
    {"SceneManager", "gotoInn", true, 0, false, ""},
    {"SceneManager", "gotoMaze", true, 0, false, ""},
    {"SceneManager", "gotoShop", true, 0, false, ""},
    {"SceneManager", "gotoTavern", true, 0, false, ""},
    {"SceneManager", "gotoTemple", true, 0, false, ""},
    {"SceneManager", "gotoTrainingGrounds", true, 0, false, ""},
    {"", "setLocation", true, any, false, ""},
    {"", "setDirection", true, any, false, ""},
    {"", "addItem", true, any, false, ""},
    {"", "hasItem", true, any, false, ""},
    {"", "warp", true, any, false, ""},
    {"", "pit", true, any, false, ""},
    {"", "waitFrame", true, any, false, ""},
    {"", "wait", true, any, false, ""},
    {"", "waitKey", true, any, false, ""},
    {"", "save", true, any, false, ""},
    {"", "load", true, any, false, ""},
    {"", "playVideo", true, any, false, ""},
    {"", "playBGM", true, any, false, ""},
    {"", "stopBGM", true, any, false, ""},
    {"", "playSound", true, any, false, ""},
    {"", "stopSound", true, any, false, ""},
    {"", "fadeOut", true, any, false, ""},
    {"", "fadeIn", true, any, false, ""},
    {"", "shake", true, any, false, ""},
    {"", "msg", true, any, false, ""},
    {"", "menu", true, any, false, ""},
    {"", "yesno", true, any, false, ""},
    {"", "talk", true, any, false, ""},
    {"", "novel", true, any, false, ""},
    {"", "battle", true, any, false, ""},
    {"", "riddle", true, any, false, ""},
    {"", "changeScene", true, any, false, ""},
    {"", "getFlag", true, any, false, ""},
    {"", "setFlag", true, any, false, ""},
    {"", "Speak", true, any, false, ""},
    {"", "createWindow", true, any, false, ""},
};

#undef BATTLER_ROWS

}  // namespace

// The view refers to the constant array itself, not to a copy, and its length follows the number
// of rows, so adding a row needs no other change here. Array and texts last as long as the
// program, so callers may keep the span or the string views in it. The table is a compile-time
// constant and can be read even while other static objects are being initialized.
std::span<const GameApiRow> getGameApiTable() { return rows; }
