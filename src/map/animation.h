#pragma once
// One animation of a map object: timed frames cut out of a sprite sheet, looping or not, with a
// sound played when it starts. The start sound goes to a sink installed at start-up (silent by
// default); the audio code points it at the sound-effect channel.
#include <functional>
#include <string>
#include <vector>

#include "media/rect.h"

struct AnimationData {
    Rect rect;
    int time = 0;
};

// Receives (sound name, mode); the animation passes mode 1.
using AnimationSoundSink = std::function<void(const std::u16string& sound, int mode)>;
void setAnimationSoundSink(AnimationSoundSink sink);
// Points the sink at the sound-effect channel; a non-zero mode starts the effect without
// waiting, so an animation never holds up drawing. `started`, when given, hears the name of each
// sound handed to the channel. The game calls this at start-up.
void playAnimationSoundsOnEffectChannel(std::function<void(const std::u16string& sound)> started = {});

class AnimationList {
public:
    std::vector<AnimationData> frames;
    int currentFrame = 0;
    int elapsed = 0;
    bool loop = true;
    std::u16string sound;

    // One step: the start sound when elapsed is 0, frame selection by the running sum of frame
    // times, wrap-around of a looping animation, then elapsed += frameElapsed.
    void update(int frameElapsed);
    // The current frame's rectangle; empty when there are no frames.
    Rect getCurrentRect() const;
};
