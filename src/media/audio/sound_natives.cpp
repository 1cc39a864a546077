/*
 * Connects script calls to the audio manager. The natives that take a name check the argument
 * count first, then read the name from stack slot 0 and pass it on; those for music and background
 * sound push the previous name back as the return value. Everything goes through
 * AudioManager::getInstance(), so no state is kept here.
 */
#include "media/audio/sound_natives.h"

#include "media/audio/audio_manager.h"
#include "script/class_registry.h"
#include "script/interpreter.h"

namespace {

void requireName(Interpreter& vm, const char* where) {
    if (vm.getTop() < 1) {
        throw interpreter::InterpreterException(u"The number of arguments is invalid.", where, 0, 1);
    }
}

// Mode 1 unless argument 1 is present and 0.
int32_t loopMode(Interpreter& vm) {
    return vm.getTop() >= 2 && vm.getInteger(1) == 0 ? 0 : 1;
}

}  // namespace

int scriptPlaySound(Interpreter& vm) {
    requireName(vm, "ScriptSystem::PlaySoundW");
    // Exactly two arguments are needed for wait to count: playSound(name, 1) gives wait 1 and
    // hands on false, while a call with one or three arguments leaves wait at 0 and hands on true.
    const int64_t wait = vm.getTop() == 2 ? vm.getInteger(1) : 0;
    audio::AudioManager::getInstance().getSe().playSound(vm.getString(0), wait == 0,
                                                         vm.getActiveStopFlag());
    return 0;
}

int scriptPlayBGM(Interpreter& vm) {
    requireName(vm, "ScriptSystem::PlayBGM");
    const std::u16string previous =
        audio::AudioManager::getInstance().playMusic(vm.getString(0), loopMode(vm));
    vm.setReturnValue(OperandData(previous));
    return 0;
}

int scriptPlayBGS(Interpreter& vm) {
    requireName(vm, "ScriptSystem::PlayBGS");
    const std::u16string previous =
        audio::AudioManager::getInstance().playBGS(vm.getString(0), loopMode(vm));
    vm.setReturnValue(OperandData(previous));
    return 0;
}

int scriptStopBGM(Interpreter&) {
    audio::AudioManager::getInstance().stopMusic();
    return 0;
}

int scriptStopSound(Interpreter&) {
    audio::AudioManager::getInstance().stopSound();
    return 0;
}

void registerSoundFunctions() {
    registerGlobalFunction(scriptPlaySound, "playSound");
    registerGlobalFunction(scriptPlayBGM, "playBGM");
    registerGlobalFunction(scriptStopBGM, "stopBGM");
    registerGlobalFunction(scriptStopSound, "stopSound");
}
