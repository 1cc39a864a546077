#include "media/video/video_player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QPainter>

#include "foundation/file_logger.h"
#include "media/graphics.h"
#include "media/video/video_frame_painter.h"
#include "media/video/video_audio_sink.h"
#include "platform/clock.h"

namespace video {

namespace {

constexpr uint32_t kCloseLimitMs = 5000;
constexpr uint64_t kMaxSoundAhead = kSampleRate;  // 1 s
// A movie whose decoded pictures and sound stop this much short of the container's length has
// been cut off (a truncated file): it ends after its last picture instead of waiting out a
// length it does not have.
constexpr int64_t kCutShortMs = 200;

}  // namespace

// Everything the decode thread touches: it holds its own reference, so a thread left running
// past the close limit frees nothing under itself.
struct CPlayer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::unique_ptr<VideoSource> source;
    std::shared_ptr<VideoAudioSink> sink;
    std::function<void()> doorbell;
    std::deque<VideoFrame> frames;
    std::deque<PlayerEvent> events;
    // Sound the sink had no room for yet: written from `pendingAt` on as room frees, while the
    // thread keeps the lock only for moments (a long sound packet never blocks the main thread).
    AudioChunk pendingSound;
    size_t pendingAt = 0;
    uint64_t soundWritten = 0;
    std::atomic<bool> stopRequested{false};
    bool rewindRequested = false;
    bool demuxerEnded = false;
    bool readyQueued = false;
    bool ended = false;  // the thread body has returned
    std::string name;        // the movie file, for the log
    int64_t contentEndMs = 0;  // the end of what was decoded: last picture's time, sound's end
    bool cutShort = false;     // decoding ended (error or end of data) well before the length
    std::thread thread;

    void queueEvent(std::unique_lock<std::mutex>& lock, PlayerEvent event) {
        events.push_back(event);
        lock.unlock();
        if (doorbell) doorbell();
        lock.lock();
    }

    // Empties the picture queue, giving the storage back for the next pictures.
    void dropFrames() {
        for (VideoFrame& frame : frames) source->recycle(std::move(frame));
        frames.clear();
    }

    bool hasPendingSound() const { return pendingAt < pendingSound.frames(); }

    void dropPendingSound() {
        source->recycle(std::move(pendingSound));
        pendingSound = {};
        pendingAt = 0;
    }

    // Hands the sink what it has room for; true while some of the pending sound is left.
    bool writePendingSound() {
        if (!hasPendingSound()) return false;
        const size_t taken = sink->write(pendingSound.samples.data() + pendingAt * kChannels,
                                         pendingSound.frames() - pendingAt);
        pendingAt += taken;
        soundWritten += taken;
        if (hasPendingSound()) return true;
        dropPendingSound();
        return false;
    }

    bool soundFull() {
        return sink != nullptr && source->hasAudio() && soundWritten - sink->playedFrames() >= kMaxSoundAhead;
    }

    // Nothing to do until pictures or sound are taken: queues full, the file at its end, or
    // the thread gone.
    bool isIdle() {
        if (ended) return true;
        if (rewindRequested) return false;
        return demuxerEnded || frames.size() >= kMaxQueuedFrames || soundFull() || hasPendingSound();
    }

    static void body(std::shared_ptr<Shared> self) {
        Shared& s = *self;
        std::unique_lock lock(s.mutex);
        while (!s.stopRequested) {
            if (s.rewindRequested) {
                s.rewindRequested = false;
                s.dropFrames();
                s.dropPendingSound();
                s.soundWritten = 0;
                s.contentEndMs = 0;
                s.cutShort = false;
                s.demuxerEnded = !s.source->rewind();
                continue;
            }
            if (s.writePendingSound()) {  // the sink is full: wait for it to play some
                s.wake.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            if (s.demuxerEnded || s.frames.size() >= kMaxQueuedFrames || s.soundFull()) {
                s.wake.notify_all();  // a main thread waiting for the queues to fill (waitForDecoder)
                s.wake.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            lock.unlock();
            DecodeResult decoded = s.source->decode();
            lock.lock();
            if (s.rewindRequested) {  // a stop came in while decoding: this one is stale
                s.source->recycle(std::move(decoded.frame));
                continue;
            }
            switch (decoded.kind) {
            case DecodeResult::Kind::Video:
                s.contentEndMs = std::max(s.contentEndMs, decoded.frame.timeMs);
                s.frames.push_back(std::move(decoded.frame));
                break;
            case DecodeResult::Kind::Audio:
                s.contentEndMs = std::max(s.contentEndMs, decoded.sound.timeMs + static_cast<int64_t>(decoded.sound.frames()) *
                                                                                      1000 / static_cast<int64_t>(kSampleRate));
                s.pendingSound = std::move(decoded.sound);
                s.pendingAt = 0;
                s.writePendingSound();
                break;
            case DecodeResult::Kind::End:
                s.demuxerEnded = true;
                if (const int64_t length = s.source->info().durationMs; s.contentEndMs + kCutShortMs < length) {
                    s.cutShort = true;
                    logError("Movie: %s breaks off at %s ms of its %s ms", s.name, std::to_string(s.contentEndMs),
                             std::to_string(length));
                }
                break;
            case DecodeResult::Kind::Error:
                s.demuxerEnded = true;
                s.cutShort = true;
                if (!s.stopRequested) {
                    logError("Movie: %s: %s", s.name, decoded.error);
                    s.queueEvent(lock, PlayerEvent{kEventError, result::E_FAIL, 0});
                }
                continue;
            }
            // Ready once there is something to play, or once it is clear there is nothing: a
            // movie that decodes nothing starts, and ends at once, instead of waiting forever.
            if (!s.readyQueued) {
                s.readyQueued = true;
                s.queueEvent(lock, PlayerEvent{kEventTopologyStatus, result::S_OK, kTopologyReady});
            }
        }
        s.ended = true;
        s.wake.notify_all();
    }
};

CPlayer::CPlayer(platform::Clock& clock, std::shared_ptr<VideoAudioSink> sinkToUse, std::function<void()> bell)
    : clock(clock), sink(std::move(sinkToUse)), doorbell(std::move(bell)) {
    if (sink == nullptr) sink = std::make_shared<NullAudioSink>(clock);
}

CPlayer::~CPlayer() { closeSession(); }

int32_t CPlayer::openFile(const std::filesystem::path& file, std::string& reason) {
    closeSession();
    state = Ready;
    auto next = std::make_shared<Shared>();
    next->source = VideoSource::openFile(file, reason, [raw = next.get()] { return raw->stopRequested.load(); });
    if (next->source == nullptr) {
        state = Closed;
        return result::E_FAIL;
    }
    next->sink = sink;
    next->doorbell = doorbell;
    next->name = file.string();
    soundOver = false;
    sink->pause(true);
    sink->flush();
    current.reset();
    ++shown;
    heldPositionMs = 0;
    endQueued = false;
    shared = next;
    shared->thread = std::thread(Shared::body, shared);
    state = OpenPending;
    return result::S_OK;
}

int32_t CPlayer::closeSession() {
    if (shared == nullptr) {
        state = Closed;
        return result::S_OK;
    }
    state = Closing;
    shared->stopRequested = true;
    {
        std::unique_lock lock(shared->mutex);
        shared->wake.notify_all();
        if (!shared->wake.wait_for(lock, std::chrono::milliseconds(kCloseLimitMs), [this] { return shared->ended; })) {
            logError("Movie: the decode thread did not end within %d ms; it is left running", kCloseLimitMs);
        }
    }
    if (shared->ended) shared->thread.join();
    else shared->thread.detach();
    shared.reset();
    sink->pause(true);
    sink->flush();
    current.reset();
    ++shown;
    state = Closed;
    return result::S_OK;
}

bool CPlayer::hasAudio() const { return shared != nullptr && shared->source->hasAudio(); }

bool CPlayer::isDecoding() const {
    if (shared == nullptr) return false;
    std::lock_guard lock(shared->mutex);
    return !shared->ended;
}

bool CPlayer::isDecoderIdle() const {
    if (shared == nullptr) return true;
    std::lock_guard lock(shared->mutex);
    return shared->isIdle();
}

bool CPlayer::waitForDecoder(std::chrono::milliseconds limit) {
    if (shared == nullptr) return true;
    std::unique_lock lock(shared->mutex);
    return shared->wake.wait_for(lock, limit, [this] { return shared->isIdle(); });
}

int64_t CPlayer::positionMs() {
    if (hasAudio() && !soundOver) {
        const auto played = static_cast<int64_t>(sink->playedFrames() * 1000 / kSampleRate);
        if (state != Started || !soundPlayedOut()) return played;
        // From here the platform clock runs on: the sink's position stands once it is drained.
        soundOver = true;
        heldPositionMs = played;
        startedAtMs = clock.nowMs();
        return played;
    }
    if (state != Started) return heldPositionMs;
    return heldPositionMs + static_cast<int64_t>(clock.nowMs() - startedAtMs);
}

bool CPlayer::soundPlayedOut() const {
    std::lock_guard lock(shared->mutex);
    return !shared->rewindRequested && shared->demuxerEnded && !shared->hasPendingSound() && sink->drained();
}

int32_t CPlayer::start() {
    if (shared == nullptr) return result::E_UNEXPECTED;
    heldPositionMs = positionMs();
    startedAtMs = clock.nowMs();
    sink->pause(false);
    state = Started;
    return result::S_OK;
}

int32_t CPlayer::pause() {
    if (shared == nullptr) return result::E_UNEXPECTED;
    heldPositionMs = positionMs();
    sink->pause(true);
    state = Paused;
    return result::S_OK;
}

int32_t CPlayer::stop() {
    if (shared == nullptr) return result::E_UNEXPECTED;
    sink->pause(true);
    {
        // Under the lock the thread writes nothing: the flush drops exactly what came before
        // the rewind, and the thread drops its pending sound when it sees the rewind.
        std::lock_guard lock(shared->mutex);
        shared->rewindRequested = true;
        shared->dropFrames();
        sink->flush();
        shared->wake.notify_all();
    }
    heldPositionMs = 0;
    soundOver = false;
    current.reset();
    ++shown;
    endQueued = false;
    state = Stopped;
    return result::S_OK;
}

std::vector<PlayerEvent> CPlayer::takeEvents() {
    std::vector<PlayerEvent> out;
    if (shared == nullptr) return out;
    std::lock_guard lock(shared->mutex);
    out.assign(shared->events.begin(), shared->events.end());
    shared->events.clear();
    return out;
}

bool CPlayer::handleEvent(const PlayerEvent& event) {
    if (shared == nullptr) return false;
    if (event.status < 0) return true;
    if (event.type == kEventTopologyStatus) {
        if (event.value == kTopologyReady && start() >= 0) return false;
        return false;
    }
    if (event.type == kEventPresentationEnded) {
        pause();
        state = Stopped;
        return true;
    }
    return false;
}

const VideoFrame* CPlayer::present() {
    if (shared == nullptr) return current ? &*current : nullptr;
    const int64_t now = positionMs();
    bool finished = false;
    {
        std::lock_guard lock(shared->mutex);
        // The newest due picture; later ones wait, earlier ones are skipped.
        while (!shared->frames.empty() && shared->frames.front().timeMs <= now) {
            if (current) shared->source->recycle(std::move(*current));
            current = std::move(shared->frames.front());
            ++shown;
            shared->frames.pop_front();
            shared->wake.notify_all();
        }
        // A rewind not yet seen by the thread leaves the last run's end standing: not an end.
        if (state == Started && !endQueued && !shared->rewindRequested && shared->demuxerEnded &&
            shared->frames.empty() && !shared->hasPendingSound() && (!shared->source->hasAudio() || sink->drained())) {
            // The last picture stays up for the rest of the movie's length, unless the file
            // breaks off before it.
            const int64_t lastShown = current ? current->timeMs : 0;
            const int64_t until = shared->cutShort ? lastShown : std::max(lastShown, shared->source->info().durationMs);
            finished = !shared->source->hasVideo() || now >= until;
        }
        if (finished) {
            endQueued = true;
            shared->events.push_back(PlayerEvent{kEventPresentationEnded, result::S_OK, 0});
        }
    }
    if (finished && doorbell) doorbell();
    return current ? &*current : nullptr;
}


std::optional<int64_t> CPlayer::msUntilNextFrame() {
    if (shared == nullptr) return std::nullopt;
    const int64_t now = positionMs();
    std::lock_guard lock(shared->mutex);
    if (shared->frames.empty()) return std::nullopt;
    return std::max<int64_t>(0, shared->frames.front().timeMs - now);
}

void CPlayer::captureFrame(Graphics& surface) const {
    surface.clear();
    Bitmap& bitmap = surface.getImage().getBitmap();
    if (bitmap.isEmpty()) return;
    QPainter painter(&bitmap.getImage());
    paintFrameFitted(painter, currentFrame(), bitmap.getWidth(), bitmap.getHeight());
}

}  // namespace video
