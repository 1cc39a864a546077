/*
 * Builds the table through which scripts reach the game: each class definition is filled with
 * static natives and handed to the class registry, and many of the same functions are also
 * registered as globals. The engine's own classes come first, because "System" is looked up and
 * extended here instead of being created. The natives themselves do the work when a script calls
 * them; here they are only bound to names.
 */
#include "game/script/game_script_api.h"

#include <initializer_list>

#include "database/editor_lists.h"
#include "database/npc_list.h"
#include "game/script/script_engine.h"
#include "media/audio/sound_natives.h"
#include "media/effect.h"
#include "media/video/video_natives.h"
#include "rules/fighter_bindings.h"
#include "script/class_registry.h"
#include "script/script_library.h"
#include "script/script_natives.h"
#include "script/sq_class_def.h"

// The classes whose members are all static: `new` makes an empty placeholder of these types,
// so no second player, effect or database ever exists.
struct ScriptNpcDatabase {};
struct ScriptMessageTable {};
struct ScriptPlayer {};
struct ScriptEffect {};
struct ScriptPartyStatusWindow {};
struct ScriptSystemWindow {};

namespace game {

namespace {

// The name is a bare pointer, so its text must outlive the pair; the lists below use string
// literals, which live as long as the program.
struct Native {
    NativeFunction function;
    const char* name;
};

// Static members with the interpreter, added in the list's order.
template <class T>
void addStatics(SQClassDef<T>& cls, std::initializer_list<Native> natives) {
    for (const Native& native : natives) cls.addVMStaticMethod(native.function, native.name);
}

void registerGlobals(std::initializer_list<Native> natives) {
    for (const Native& native : natives) registerGlobalFunction(native.function, native.name);
}

}  // namespace

// The interpreter is left untouched, so a script calling a name bound to this gets no result set.
int GameScriptApi::placeholder(Interpreter&) { return 0; }

void GameScriptApi::registerClasses() {
    // Must stay ahead of the search for "System" below, which can find only a class that is
    // already registered.
    ScriptEngine::registerClasses();

    // Static storage keeps the definition alive after this function returns, since its address is
    // handed to the registry; the other definitions below follow the same pattern.
    static SQClassDef<ScriptNpcDatabase> npcDatabase("NpcDatabase");
    addStatics(npcDatabase, {{setRead, "setRead"}});
    registerScriptClass(&npcDatabase);

    static SQClassDef<ScriptMessageTable> messageTable("MessageTable");
    addStatics(messageTable, {{getMessage, "get"}});
    registerScriptClass(&messageTable);

    // The fighter classes are the rules' bindings; registering them again changes nothing.
    registerScriptClass(&rules::definePlayerCharacterClass());
    registerScriptClass(&rules::defineBattlerClass());
    registerScriptClass(&rules::defineEnemyClass());

    static SQClassDef<ScriptPlayer> player("Player");
    player.addVMStaticMethod(getPlayerCharacter, "getPlayerCharacter", true);
    addStatics(player, {{getPlayerCharacters, "getPlayerCharacters"}});
    // These four movement functions take no interpreter and return nothing, so they are bound as
    // plain void functions instead of through addStatics.
    player.addStaticVoidMethod(stepBack, "stepBack");
    player.addStaticVoidMethod(turnLeft, "turnLeft");
    player.addStaticVoidMethod(turnRight, "turnRight");
    player.addStaticVoidMethod(goForward, "goForward");
    // The function talk appears here as "encounter" and further down as the global "talk", so a
    // change to it affects both names.
    addStatics(player, {{setLocation, "setLocation"}, {setDirection, "setDirection"}, {addItem, "addItem"},
                        {hasItem, "hasItem"}, {removeItem, "removeItem"}, {addGold, "addGold"},
                        {removeGold, "removeGold"}, {warp, "warp"}, {talk, "encounter"}});
    // The globals are a subset of the members plus pit, which has no member form; the gold
    // functions and removeItem are reachable only through the class.
    registerGlobals({{setLocation, "setLocation"}, {setDirection, "setDirection"}, {addItem, "addItem"},
                     {hasItem, "hasItem"}, {warp, "warp"}, {pit, "pit"}});
    registerScriptClass(&player);

    // The cast gives null when the class is absent or has another type, and the additions are then
    // skipped without an error. The definition found is already registered, so it is not
    // registered again.
    if (auto* system = dynamic_cast<SQClassDef<ScriptSystem>*>(findScriptClass("System"))) {
        system->addStaticMethod(isLanguagePrimary, "isLanguagePrimary");
        system->addStaticVoidMethod(toggleLanguages, "toggleLanguages");
        addStatics(*system, {{save, "save"}, {load, "load"}, {runScript, "runScript"}, {resetFlags, "resetFlags"}});
    }
    // Outside the condition above, so save and load exist as globals even when "System" was not
    // extended.
    registerGlobals({{scriptWaitFrame, "waitFrame"}, {scriptWait, "wait"}, {scriptWaitKey, "waitKey"}, {save, "save"},
                     {load, "load"}, {scriptPlayVideo, "playVideo"}, {scriptPlayBGM, "playBGM"},
                     {scriptStopBGM, "stopBGM"}, {scriptPlaySound, "playSound"}, {scriptStopSound, "stopSound"}});

    static SQClassDef<ScriptEffect> effect("Effect");
    addStatics(effect, {{fadeOut, "fadeOut"}, {fadeIn, "fadeIn"}, {shake, "shake"}, {snowfall, "snowfall"}, {cloud, "cloud"}});
    // Snowfall and cloud stay members only.
    registerGlobals({{fadeOut, "fadeOut"}, {fadeIn, "fadeIn"}, {shake, "shake"}});
    registerScriptClass(&effect);

    static SQClassDef<ScriptPartyStatusWindow> partyStatus("PartyStatusWindow");
    addStatics(partyStatus, {{choosePlayerCharacter, "choosePlayerCharacter"}, {showPartyStatus, "show"},
                             {hidePartyStatus, "hide"}});
    registerScriptClass(&partyStatus);

    static SQClassDef<ScriptSystemWindow> window("Window");
    addStatics(window, {{msg, "msg"}, {menu, "menu"}, {yesno, "yesno"}, {alert, "alert"}});
    // Alert is a member only, while talk and novel are globals only.
    registerGlobals({{msg, "msg"}, {menu, "menu"}, {yesno, "yesno"}, {talk, "talk"}, {novel, "novel"}});
    registerScriptClass(&window);

    // "battle" and "createWindow" share the function that does nothing, so both names can be
    // called.
    registerGlobals({{placeholder, "battle"}, {riddle, "riddle"}, {changeScene, "changeScene"}, {getFlag, "getFlag"},
                     {setFlag, "setFlag"}, {speak, "Speak"}, {placeholder, "createWindow"}});
}

}  // namespace game
