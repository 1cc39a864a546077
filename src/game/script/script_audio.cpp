/*
 * Exposes the shared audio manager to scripts as the class "Audio". Starting music, background
 * sounds and effects is bound to the interpreter natives, while stopping, position, enabling and
 * queries go through small static wrappers. No state is kept here: each wrapper fetches the
 * manager again and acts on its current channels.
 */
#include "game/script/script_audio.h"

#include <cstdint>
#include <string>

#include "media/audio/audio_manager.h"
#include "media/audio/sound_natives.h"
#include "script/sq_class_def.h"

namespace game {
namespace {

// Every member is static; an instance made with `new` is an empty placeholder.
struct AudioClass {
    static audio::Audio& music() { return audio::AudioManager::getInstance().getBgm(); }
    static void stopMusic() { audio::AudioManager::getInstance().stopMusic(); }
    static void stopBGS() { audio::AudioManager::getInstance().stopBGS(); }
    static void stopSound() { audio::AudioManager::getInstance().stopSound(); }
    static std::u16string getMusicPath() { return music().getCurrentPath(); }
    static int getMusicCurrentPosition() {
        audio::Audio& channel = music();
        // The first player in this order that is playing supplies the position, so the order
        // decides if several play at once; with none playing the answer is 0.
        for (audio::IAudioPlayer* player :
             {channel.getMidiPlayer(), channel.getMciPlayer(), channel.getAcmPlayer(), channel.getStreamPlayer()})
            if (player && player->isPlaying()) return player->getPosition();
        return 0;
    }
    static void setMusicCurrentPosition(uint32_t position) {
        audio::Audio& channel = music();
        // Unlike the getter, this seeks every player that exists, playing or not. Widening to 64
        // bits keeps large positions positive: 4000000000 would not fit a signed 32-bit value.
        for (audio::IAudioPlayer* player :
             {channel.getMidiPlayer(), channel.getMciPlayer(), channel.getAcmPlayer(), channel.getStreamPlayer()})
            if (player) player->seek(static_cast<int64_t>(position));
    }
    static void setSoundEnabled(bool enabled) { audio::AudioManager::getInstance().getSe().setSoundEnabled(enabled); }
    // Off stops the music at once; on starts the current music again, looping (a music asked
    // for while off is the one that starts).
    static void setMusicEnabled(bool enabled) {
        // Stopping comes before the flag is cleared, while the restart below comes after it is
        // set, so playMusic runs with music already enabled.
        if (!enabled) stopMusic();
        music().setMusicEnabled(enabled);
        if (enabled) {
            const std::u16string name = music().getCurrentName();
            // With no current name there is nothing to restart, and only the flag changes.
            if (!name.empty()) music().playMusic(name, 1);
        }
    }
    static bool isMusicPlaying() { return music().isMusicPlaying(); }
};

}  // namespace

void registerAudioClass() {
    static SQClassDef<AudioClass> c("Audio");
    // The three play functions take the interpreter and read their own arguments, so they are
    // bound differently from the typed wrappers below.
    c.addVMStaticMethod(&scriptPlayBGM, "playMusic");
    c.addVMStaticMethod(&scriptPlayBGS, "playBGS");
    c.addVMStaticMethod(&scriptPlaySound, "playSound");
    c.addStaticVoidMethod(&AudioClass::stopMusic, "stopMusic");
    // A second name for the same wrapper, so stopBGM and stopMusic behave alike.
    c.addStaticVoidMethod(&AudioClass::stopMusic, "stopBGM", true);
    c.addStaticVoidMethod(&AudioClass::stopBGS, "stopBGS");
    c.addStaticVoidMethod(&AudioClass::stopSound, "stopSound");
    c.addStaticMethod(&AudioClass::getMusicPath, "getMusicPath");
    c.addStaticMethod(&AudioClass::getMusicCurrentPosition, "getMusicCurrentPosition");
    c.addStaticVoidMethod(&AudioClass::setMusicCurrentPosition, "setMusicCurrentPosition");
    c.addStaticVoidMethod(&AudioClass::setSoundEnabled, "setSoundEnabled");
    c.addStaticVoidMethod(&AudioClass::setMusicEnabled, "setMusicEnabled");
    c.addStaticMethod(&AudioClass::isMusicPlaying, "isMusicPlaying");
    registerScriptClass(&c);
}

}  // namespace game
