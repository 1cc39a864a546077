#include "game/script/game_script_api.h"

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

int GameScriptApi::placeholder(Interpreter&) { return 0; }

void GameScriptApi::registerClasses() {
    ScriptEngine::registerClasses();

    static SQClassDef<ScriptNpcDatabase> npcDatabase("NpcDatabase");
    npcDatabase.addVMStaticMethod(setRead, "setRead");
    registerScriptClass(&npcDatabase);

    static SQClassDef<ScriptMessageTable> messageTable("MessageTable");
    messageTable.addVMStaticMethod(getMessage, "get");
    registerScriptClass(&messageTable);

    // The fighter classes are the rules' bindings; registering them again changes nothing.
    registerScriptClass(&rules::definePlayerCharacterClass());
    registerScriptClass(&rules::defineBattlerClass());
    registerScriptClass(&rules::defineEnemyClass());

    static SQClassDef<ScriptPlayer> player("Player");
    player.addVMStaticMethod(getPlayerCharacter, "getPlayerCharacter", true);
    player.addVMStaticMethod(getPlayerCharacters, "getPlayerCharacters");
    player.addStaticVoidMethod(stepBack, "stepBack");
    player.addStaticVoidMethod(turnLeft, "turnLeft");
    player.addStaticVoidMethod(turnRight, "turnRight");
    player.addStaticVoidMethod(goForward, "goForward");
    player.addVMStaticMethod(setLocation, "setLocation");
    player.addVMStaticMethod(setDirection, "setDirection");
    player.addVMStaticMethod(addItem, "addItem");
    player.addVMStaticMethod(hasItem, "hasItem");
    player.addVMStaticMethod(removeItem, "removeItem");
    player.addVMStaticMethod(addGold, "addGold");
    player.addVMStaticMethod(removeGold, "removeGold");
    player.addVMStaticMethod(warp, "warp");
    player.addVMStaticMethod(talk, "encounter");
    registerGlobalFunction(setLocation, "setLocation");
    registerGlobalFunction(setDirection, "setDirection");
    registerGlobalFunction(addItem, "addItem");
    registerGlobalFunction(hasItem, "hasItem");
    registerGlobalFunction(warp, "warp");
    registerGlobalFunction(pit, "pit");
    registerScriptClass(&player);

    if (auto* system = dynamic_cast<SQClassDef<ScriptSystem>*>(findScriptClass("System"))) {
        system->addStaticMethod(isLanguagePrimary, "isLanguagePrimary");
        system->addStaticVoidMethod(toggleLanguages, "toggleLanguages");
        system->addVMStaticMethod(save, "save");
        system->addVMStaticMethod(load, "load");
        system->addVMStaticMethod(runScript, "runScript");
        system->addVMStaticMethod(resetFlags, "resetFlags");
    }
    registerGlobalFunction(scriptWaitFrame, "waitFrame");
    registerGlobalFunction(scriptWait, "wait");
    registerGlobalFunction(scriptWaitKey, "waitKey");
    registerGlobalFunction(save, "save");
    registerGlobalFunction(load, "load");
    registerGlobalFunction(scriptPlayVideo, "playVideo");
    registerGlobalFunction(scriptPlayBGM, "playBGM");
    registerGlobalFunction(scriptStopBGM, "stopBGM");
    registerGlobalFunction(scriptPlaySound, "playSound");
    registerGlobalFunction(scriptStopSound, "stopSound");

    static SQClassDef<ScriptEffect> effect("Effect");
    effect.addVMStaticMethod(fadeOut, "fadeOut");
    effect.addVMStaticMethod(fadeIn, "fadeIn");
    effect.addVMStaticMethod(shake, "shake");
    effect.addVMStaticMethod(snowfall, "snowfall");
    effect.addVMStaticMethod(cloud, "cloud");
    registerGlobalFunction(fadeOut, "fadeOut");
    registerGlobalFunction(fadeIn, "fadeIn");
    registerGlobalFunction(shake, "shake");
    registerScriptClass(&effect);

    static SQClassDef<ScriptPartyStatusWindow> partyStatus("PartyStatusWindow");
    partyStatus.addVMStaticMethod(choosePlayerCharacter, "choosePlayerCharacter");
    partyStatus.addVMStaticMethod(showPartyStatus, "show");
    partyStatus.addVMStaticMethod(hidePartyStatus, "hide");
    registerScriptClass(&partyStatus);

    static SQClassDef<ScriptSystemWindow> window("Window");
    window.addVMStaticMethod(msg, "msg");
    window.addVMStaticMethod(menu, "menu");
    window.addVMStaticMethod(yesno, "yesno");
    window.addVMStaticMethod(alert, "alert");
    registerGlobalFunction(msg, "msg");
    registerGlobalFunction(menu, "menu");
    registerGlobalFunction(yesno, "yesno");
    registerGlobalFunction(talk, "talk");
    registerGlobalFunction(novel, "novel");
    registerScriptClass(&window);

    registerGlobalFunction(placeholder, "battle");
    registerGlobalFunction(riddle, "riddle");
    registerGlobalFunction(changeScene, "changeScene");
    registerGlobalFunction(getFlag, "getFlag");
    registerGlobalFunction(setFlag, "setFlag");
    registerGlobalFunction(speak, "Speak");
    registerGlobalFunction(placeholder, "createWindow");
}

}  // namespace game
