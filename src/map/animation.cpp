/*
 * Steps frame animations by elapsed time and sends their start sound to one replaceable sink.
 * While no sink is set, the sound is skipped.
 */
#include "map/animation.h"

#include "media/audio/audio_manager.h"

namespace {
AnimationSoundSink& soundSink() {
    static AnimationSoundSink sink;
    return sink;
}
}  // namespace

void setAnimationSoundSink(AnimationSoundSink sink) { soundSink() = std::move(sink); }

void playAnimationSoundsOnEffectChannel(std::function<void(const std::u16string& sound)> started) {
    setAnimationSoundSink([started = std::move(started)](const std::u16string& sound, int mode) {
        audio::AudioManager::getInstance().getSe().playSound(sound, mode != 0);
        if (started) started(sound);
    });
}

void AnimationList::update(int frameElapsed) {
    if (elapsed == 0 && !sound.empty() && soundSink()) soundSink()(sound, 1);
    int total = 0;
    bool found = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        total += frames[i].time;
        // With frame times 100 and 200, an elapsed of 150 picks frame 1, because 300 is the first
        // sum above 150. The loop still runs on, as the wrap below needs the full total.
        if (!found && total > elapsed) {
            currentFrame = static_cast<int>(i);
            found = true;
        }
    }
    // A non-looping animation past its end keeps the frame chosen last.
    if ((frames.empty() || elapsed >= total) && loop) {
        elapsed = 0;
        currentFrame = 0;
    }
    // Added after a wrap too, so with a non-zero step a loop does not replay the start sound.
    elapsed += frameElapsed;
}

Rect AnimationList::getCurrentRect() const {
    if (currentFrame < 0 || static_cast<size_t>(currentFrame) >= frames.size()) return Rect();
    return frames[static_cast<size_t>(currentFrame)].rect;
}
