#pragma once
// The movie player: one open movie decoded on a thread of its own into bounded queues (at most
// 8 pictures and 1 s of sound ahead), presented on the main thread by its clock. The decode
// thread changes no state: it queues events {type, status, value} and rings the doorbell (the
// window posts itself a message); the main thread drains them with handleEvent.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/video/video_source.h"

class Graphics;

namespace platform {
class Clock;
}

namespace video {

class VideoAudioSink;

// Results, with the numbers of the platform's playback interface.
namespace result {
constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);
constexpr int32_t E_UNEXPECTED = static_cast<int32_t>(0x8000FFFF);
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t MF_E_INVALIDREQUEST = static_cast<int32_t>(0xC00D36B2);
}  // namespace result

// Event types: 111 ready (value 100: the first picture or sound is decoded), 211 the end (every
// picture shown, the sound drained), 1 an error (with a failed status).
struct PlayerEvent {
    int type = 0;
    int32_t status = result::S_OK;
    int value = 0;
};
constexpr int kEventError = 1;
constexpr int kEventTopologyStatus = 111;
constexpr int kEventPresentationEnded = 211;
constexpr int kTopologyReady = 100;
constexpr size_t kMaxQueuedFrames = 8;

class CPlayer {
public:
    enum State { Closed = 0, Ready = 1, OpenPending = 2, Started = 3, Paused = 4, Stopped = 5, Closing = 6 };

    // `doorbell` is rung from the decode thread after it queued an event; the sound goes to
    // `sink` (a NullAudioSink when null).
    CPlayer(platform::Clock& clock, std::shared_ptr<VideoAudioSink> sink, std::function<void()> doorbell);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Closes an earlier movie, opens the file and starts decoding: state 2 and S_OK, or state 0,
    // E_FAIL and `reason`.
    int32_t openFile(const std::filesystem::path& file, std::string& reason);
    // State 6, stop flag, wake and join the thread within 5,000 ms (a thread still running then
    // is logged and left; it frees nothing under itself); state 0.
    int32_t closeSession();

    // Playback, on the main thread. start continues at the current position (from state 5 at
    // 0); pause holds the clock and the sink; stop flushes and rewinds.
    int32_t start();
    int32_t pause();
    int32_t stop();
    int getState() const { return state; }

    // The events queued since the last call.
    std::vector<PlayerEvent> takeEvents();
    // Runs one event as the window does: ready starts playback (state 3), the end sets state 5.
    // True when the waiting script is to be told (the end, or a failed status).
    bool handleEvent(const PlayerEvent& event);

    // Per frame: the newest due picture becomes the current one (late ones are skipped), and the
    // end is queued once everything is shown and played. Null before the first picture.
    const VideoFrame* present();
    // The picture shown now (null before the first one), and a count that changes whenever
    // another picture becomes the shown one.
    const VideoFrame* currentFrame() const { return current ? &*current : nullptr; }
    uint64_t shownCount() const { return shown; }
    // Milliseconds until the next decoded picture is due (0 when it is due now); nullopt when
    // none is queued yet.
    std::optional<int64_t> msUntilNextFrame();
    // Clears the surface, then draws the picture shown now as the movie window shows it
    // (fitted, centred, on black) over the whole surface.
    void captureFrame(Graphics& surface) const;
    // The clock: the sink's played position with sound, else the platform clock since start.
    int64_t positionMs();
    bool hasAudio() const;
    // The decode thread is still running (tests).
    bool isDecoding() const;
    // The decode thread has nothing to do until pictures or sound are taken, or has ended:
    // its queues are full or the demuxer is at its end (tests wait for this to step playback
    // deterministically).
    bool isDecoderIdle() const;
    // Waits (real time, at most `limit`) until the decoder is idle; false when the limit passed.
    // For a clock that stands still while the machine works (headless runs): there a frame's
    // time passes in no real time, and a movie would otherwise play ahead of its decoding.
    bool waitForDecoder(std::chrono::milliseconds limit);

    struct Shared;

private:
    platform::Clock& clock;
    std::shared_ptr<VideoAudioSink> sink;
    std::function<void()> doorbell;
    std::shared_ptr<Shared> shared;
    std::optional<VideoFrame> current;
    int state = Closed;
    int64_t heldPositionMs = 0;   // the clock's position while not started
    uint32_t startedAtMs = 0;     // platform clock at the last start
    bool endQueued = false;
    // The sound has all been played: the clock goes on from there on the platform clock, so
    // pictures and the movie's length past the sound's end still come.
    bool soundOver = false;
    uint64_t shown = 0;

    bool soundPlayedOut() const;
};

}  // namespace video
