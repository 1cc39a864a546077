/*
 * Carries decoded audio from a worker thread to the mixer through a ring buffer. push copies
 * frames in and then raises writeCount; render copies them out, fills a shortfall with silence and
 * then raises readCount. Both counters just grow, so their difference is the number of queued
 * frames and the remainder by capacity is the ring index. Markers, under their own mutex,
 * translate played frames into source positions for getPositionMs and the seam observer.
 */
#include "media/audio/stream_voice.h"

#include <algorithm>
#include <cstring>

namespace audio {

StreamVoice::StreamVoice(int sourceRate, size_t capacityFrames)
    : sourceRate(sourceRate > 0 ? sourceRate : kOutputRate),
      capacity(capacityFrames), ring(new float[capacityFrames * kOutputChannels]) {}

size_t StreamVoice::freeFrames() const {
    return capacity - static_cast<size_t>(writeCount.load() - readCount.load());
}

size_t StreamVoice::push(const float* frames, size_t count) {
    count = std::min(count, freeFrames());
    uint64_t write = writeCount.load();
    for (size_t done = 0; done < count;) {
        const size_t at = static_cast<size_t>(write % capacity);
        // A run stops at the end of the ring and the rest continues at index 0: with capacity 100,
        // write 90 and 30 frames, 10 go to index 90 and 20 to index 0.
        const size_t run = std::min(count - done, capacity - at);
        std::memcpy(ring.get() + at * kOutputChannels, frames + done * kOutputChannels,
                    run * kOutputChannels * sizeof(float));
        done += run;
        write += run;
    }
    // Stored after the copy, since render may read whatever lies below writeCount.
    writeCount.store(write);
    changed.notify_all();
    return count;
}

void StreamVoice::addMarker(const Marker& marker) {
    std::lock_guard<std::mutex> lock(markerMutex);
    markers.push_back(marker);
}

void StreamVoice::finishProducing() {
    producerDone.store(true);
    changed.notify_all();
}

void StreamVoice::abort() {
    aborted.store(true);
    producerDone.store(true);
    changed.notify_all();
}

void StreamVoice::waitForSpace(uint32_t ms) {
    std::unique_lock<std::mutex> lock(waitMutex);
    changed.wait_for(lock, std::chrono::milliseconds(ms),
                     [&] { return freeFrames() > 0 || aborted.load(); });
}

void StreamVoice::render(float* out, size_t frames, uint64_t outputFrame, bool offline) {
    const uint64_t read = readCount.load();
    uint64_t available = writeCount.load() - read;
    if (offline && available < frames && !producerDone.load()) {
        // Offline the output must not depend on timing: wait for the worker.
        std::unique_lock<std::mutex> lock(waitMutex);
        // The counters change without waitMutex held, so a notification can arrive just before the
        // sleep and be lost; the 10 ms timeout makes the loop check again.
        while (!changed.wait_for(lock, std::chrono::milliseconds(10), [&] {
            return writeCount.load() - read >= frames || producerDone.load();
        })) {
        }
        available = writeCount.load() - read;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(available, frames));
    for (size_t done = 0; done < count;) {
        const size_t at = static_cast<size_t>((read + done) % capacity);
        const size_t run = std::min(count - done, capacity - at);
        std::memcpy(out + done * kOutputChannels, ring.get() + at * kOutputChannels,
                    run * kOutputChannels * sizeof(float));
        done += run;
    }
    std::fill(out + count * kOutputChannels, out + frames * kOutputChannels, 0.0f);
    if (count < frames && !producerDone.load() && !offline) Mixer::instance().countUnderrun();
    readCount.store(read + count);
    changed.notify_all();

    std::lock_guard<std::mutex> lock(markerMutex);
    while (!markers.empty() && markers.front().frame < read + count) {
        const Marker& marker = markers.front();
        // A marker kept from an earlier call lies before read, so its seam is not reported twice.
        // The observer runs with markerMutex held and must not call getPositionMs or
        // setSeamObserver, which lock it too.
        if (marker.seam && marker.frame >= read && seamObserver) {
            seamObserver(outputFrame + (marker.frame - read), marker.sourceFrame);
        }
        // The last marker at or before the position heard stays for getPositionMs.
        if (markers.size() < 2 || markers[1].frame > read + count) break;
        markers.pop_front();
    }
}

bool StreamVoice::isFinished() const {
    return producerDone.load() && (aborted.load() || readCount.load() >= writeCount.load());
}

int64_t StreamVoice::getPositionMs() const {
    const uint64_t played = readCount.load();
    std::lock_guard<std::mutex> lock(markerMutex);
    const Marker* last = nullptr;
    for (const Marker& marker : markers) {
        if (marker.frame > played) break;
        last = &marker;
    }
    if (last == nullptr && markers.empty()) return 0;
    if (last == nullptr) last = &markers.front();
    const uint64_t since = played > last->frame ? played - last->frame : 0;
    // Output frames since the marker are converted to the source rate: at a source rate half of
    // kOutputRate, 1,000 frames after a marker at source frame 500 is source frame 1,000.
    const int64_t frame = last->sourceFrame + static_cast<int64_t>(since * sourceRate / kOutputRate);
    return (frame / sourceRate) * 1000 + (frame % sourceRate) * 1000 / sourceRate;
}

void StreamVoice::setSeamObserver(SeamObserver observer) {
    std::lock_guard<std::mutex> lock(markerMutex);
    seamObserver = std::move(observer);
}

}  // namespace audio
