/*
 * Provides two sinks that produce no sound and differ in what moves their position. One derives it
 * from clock time spent unpaused, the other advances only through consume. Both accept every frame
 * offered and cap the reported position at what was written.
 */
#include "media/video/video_audio_sink.h"

#include <algorithm>

#include "media/video/video_source.h"
#include "platform/clock.h"

namespace video {

NullAudioSink::NullAudioSink(platform::Clock& clock) : clock(clock) {}

uint64_t NullAudioSink::elapsedFramesLocked() {
    if (paused || !started) return playedBefore;
    // Unsigned subtraction keeps the difference right when the 32-bit millisecond count wraps past
    // zero.
    const uint32_t elapsedMs = clock.nowMs() - runningSinceMs;
    // Widened before multiplying: at 44,100 Hz, 500 ms gives 22,050 frames, while 100,000 ms would
    // already overflow 32 bits.
    return playedBefore + static_cast<uint64_t>(elapsedMs) * kSampleRate / 1000;
}

size_t NullAudioSink::write(const float*, size_t frames) {
    std::lock_guard lock(mutex);
    written += frames;
    return frames;
}

uint64_t NullAudioSink::playedFrames() {
    std::lock_guard lock(mutex);
    return std::min(elapsedFramesLocked(), written);
}

void NullAudioSink::pause(bool value) {
    std::lock_guard lock(mutex);
    // The first call goes through even when it matches the default pause flag, because it has to
    // set started.
    if (value == paused && started) return;
    // Must come before the flag changes, since the elapsed count depends on it.
    playedBefore = std::min(elapsedFramesLocked(), written);
    paused = value;
    started = true;
    runningSinceMs = clock.nowMs();
}

void NullAudioSink::flush() {
    std::lock_guard lock(mutex);
    written = 0;
    playedBefore = 0;
    runningSinceMs = clock.nowMs();
}

bool NullAudioSink::drained() {
    std::lock_guard lock(mutex);
    return elapsedFramesLocked() >= written;
}

size_t RecordingAudioSink::write(const float*, size_t frames) {
    std::lock_guard lock(mutex);
    written += frames;
    return frames;
}

uint64_t RecordingAudioSink::playedFrames() {
    std::lock_guard lock(mutex);
    return played;
}

void RecordingAudioSink::pause(bool value) {
    std::lock_guard lock(mutex);
    paused = value;
}

void RecordingAudioSink::flush() {
    std::lock_guard lock(mutex);
    written = played = 0;
}

bool RecordingAudioSink::drained() {
    std::lock_guard lock(mutex);
    return played >= written;
}

void RecordingAudioSink::consume(uint64_t frames) {
    std::lock_guard lock(mutex);
    // With 1,000 written and 900 played, consuming 300 stops at 1,000.
    if (!paused) played = std::min(written, played + frames);
}

uint64_t RecordingAudioSink::writtenFrames() {
    std::lock_guard lock(mutex);
    return written;
}

bool RecordingAudioSink::isPaused() {
    std::lock_guard lock(mutex);
    return paused;
}

}  // namespace video
