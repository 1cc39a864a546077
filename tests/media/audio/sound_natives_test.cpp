/*
 * Runs the script functions for music and sound from a compiled script, then calls the background
 * sound native directly. The script's trace lines are stamped with the offline clock, so they show
 * both the returned names and how long a call blocked. Trace sink, synth factory and audio manager
 * are shared by the process, which is why the test clears the sink and stops what it started.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "audio_fixtures.h"
#include "foundation/text_conversion.h"
#include "media/audio/audio_manager.h"
#include "media/audio/midi.h"
#include "media/audio/offline_renderer.h"
#include "media/audio/sound_natives.h"
#include "media/picture_io.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "../picture_test_support.h"

namespace {

using namespace audio;

TEST(SoundNatives, PlayAndReturnThePreviousNameAndReportWrongCounts) {
    const auto folder = scratchFolder("audio_natives");
    picture_io::setProjectFolder(folder);
    writeFile(folder / "Audio/BGM/boss/battle.ogg", audio_fixtures::makeOgg(2, 44100, 8000));
    writeFile(folder / "Audio/BGM/town.mid", audio_fixtures::makeTownMidi());
    writeFile(folder / "Audio/BGS/rain.ogg", audio_fixtures::makeOgg(1, 22050, 8000));
    writeFile(folder / "Audio/SE/long.wav", audio_fixtures::makeWav(1, 22050, 16, 22050 * 5));
    // Music from the MIDI file goes to a recording synth, so no real synthesizer is needed.
    Midi::setDefaultSynthFactory([](std::string&) { return std::make_unique<RecordingSynth>(); });
    OfflineRenderer renderer;
    platform::ScopedRecordingNotifier notifier;
    registerBuiltinClasses();
    registerSoundFunctions();
    std::vector<std::string> traced;
    setTraceSink([&](std::u16string_view text) {
        traced.push_back(std::to_string(platform::currentClock().nowMs()) + ": " + toMultiByte(text));
    });

    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(
        u"trace(playBGM(\"battle\")); trace(playBGM(\"town\", 0)); playSound(\"long\", 1); "
        u"trace(\"after\"); playBGM(); playSound(); trace(playBGM(\"x\", 0, 5)); "
        u"playSound(\"long\", 0, 1); trace(\"async\"); stopSound(); stopBGM();");
    vm.runToEnd();
    // The sink refers to the local vector, so it must be removed before that goes out of scope.
    setTraceSink(nullptr);
    // Playing returns the name that was current before, empty at first. The 5 s sound with mode 1
    // blocks until the 3000 ms limit, while with 0 the script goes on at once.
    EXPECT_EQ(traced, (std::vector<std::string>{"0: ", "0: battle", "3000: after", "3000: town", "3000: async"}));
    AudioManager& manager = AudioManager::getInstance();
    // The name stays current after stopBGM, and although no file called x was written.
    EXPECT_EQ(manager.getBgm().getCurrentName(), u"x");
    EXPECT_FALSE(manager.getBgm().isMusicPlaying());
    EXPECT_FALSE(manager.getSe().getSoundPlayer()->isPlaying());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "GlobalFunctionCallException: playBGM()\r\nThe number of arguments is invalid.");
    EXPECT_EQ(calls[1].text, "GlobalFunctionCallException: playSound()\r\nThe number of arguments is invalid.");

    // The natives behind Audio.playBGS: mode 1 unless the loop argument is 0.
    Interpreter direct;
    direct.setIncludeGlobalScript(false);
    direct.compileScript(u"");
    // Arguments are pushed in order with their count on top, as the native expects to find them.
    direct.pushString(u"rain");
    direct.pushInt(1);  // the argument count
    scriptPlayBGS(direct);
    EXPECT_TRUE(manager.getBgs().getStreamPlayer()->loop);
    EXPECT_EQ(manager.getBgs().getCurrentPath(), u"Audio/BGS/rain.ogg");
    manager.stopBGS();
    direct.pushString(u"rain");
    direct.pushInt(0);
    direct.pushInt(2);  // the argument count
    scriptPlayBGS(direct);
    // The previous name is returned even though stopBGS came in between.
    EXPECT_EQ(direct.getReturnValue().toString(), u"rain");
    EXPECT_FALSE(manager.getBgs().getStreamPlayer()->loop);
    manager.getBgs().release();
}

}  // namespace
