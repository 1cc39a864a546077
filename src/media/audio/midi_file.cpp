/*
 * Turns the bytes of a MIDI file into one time-ordered event list with its playing times. The
 * header gives the time base, a reader then parses each track chunk in file order, and the tracks
 * are merged unless the format is 0; times are computed last, since they need the final order.
 * Events hold offsets into one data string shared by the whole song. Inside the parser, failures
 * travel as small private exceptions, and callers see them as a MidiFileException with a code.
 */
#include "media/audio/midi_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <queue>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "media/audio/audio_source.h"
#include "platform/notifier.h"
#include "platform/read_file.h"

namespace audio {

namespace {

// The largest int32_t, so a time capped here still fits the signed totalMs.
constexpr uint64_t kMaxMs = 0x7FFFFFFF;

// Both are internal to the parser: parseMidi turns them into codes 4 and 5, since the reader
// doesn't know the path the message needs.
struct TrackFailure {};
struct TooManyEvents {};

void warn(const char* text) {
    FileLogger::getInstance().warn(toWide(text));
    platform::notifier().showMessage("", text, platform::NotifyIcon::Warning);
}

// Reads one track chunk's events; bounded by `end` (the chunk end, within the file).
class TrackReader {
public:
    // `eventCount` counts the events of every track read so far.
    TrackReader(const std::string& bytes, size_t at, size_t end, MidiSong& song, size_t& eventCount)
        : bytes(bytes), at(at), end(end), song(song), eventCount(eventCount) {}

    // Ends at an end-of-track event, even with bytes left in the chunk, or at the chunk's end; an
    // event cut off by the chunk's end fails the track instead.
    std::vector<MidiEvent> read() {
        std::vector<MidiEvent> events;
        uint8_t running = 0;
        uint64_t carried = 0;  // ticks of skipped events
        while (at < end) {
            // Counted before parsing and across tracks, so skipped events and many small tracks
            // use up the same limit.
            if (++eventCount > kMaxMidiEvents) throw TooManyEvents{};
            MidiEvent event;
            const uint64_t delta = quantity() + carried;
            event.delta = static_cast<uint32_t>(std::min<uint64_t>(delta, UINT32_MAX));
            carried = 0;
            uint8_t status = byte();
            if (status < 0x80) {
                // Running status: the byte just read is already data, so it is put back and the
                // last status reused. After 90 3C 40, the bytes 00 3E 40 are delta 0 and another
                // 0x90 event with data 3E 40. With no status before it, running is still 0 and the
                // track fails.
                --at;
                status = running;
                if (status < 0x80) {
                    warn("Illegal status byte");
                    throw TrackFailure{};
                }
            }
            event.status = status;
            if (status >= 0x80 && status <= 0xEF) {
                event.data1 = byte();
                // Statuses 0xC0 to 0xDF (program change and channel pressure) carry one data byte,
                // so data2 keeps its default.
                if (status < 0xC0 || status >= 0xE0) event.data2 = byte();
            } else if (status == 0xF0 || status == 0xF7) {
                const uint32_t length = quantity();
                const bool withF0 = status == 0xF0;
                // An offset and not a pointer, because song.data may move as later events are
                // appended.
                event.dataOffset = static_cast<uint32_t>(song.data.size());
                // The file's length leaves out the F0, so it is put back in front and counted: a
                // length of 5 is stored as 6 bytes. An F7 event is stored just as it stands.
                if (withF0) song.data.push_back(static_cast<char>(0xF0));
                song.data.append(take(length));
                event.length = length + (withF0 ? 1 : 0);
            } else if (status == 0xFF) {
                event.metaType = byte();
                if (!meta(event)) {
                    running = status;
                    // Keeps later events on time. The delta already includes earlier carried
                    // ticks, so skips add up: skipped events at deltas 10 and 20 followed by one
                    // at 5 give that one a delta of 35.
                    carried = event.delta;  // an unknown type, skipped
                    continue;
                }
                if (event.metaType == 0x2F) {
                    events.push_back(event);
                    return events;
                }
            }
            running = status;
            events.push_back(event);
        }
        // The chunk ended without an end-of-track event: the track ends there.
        MidiEvent endOfTrack;
        endOfTrack.status = 0xFF;
        endOfTrack.metaType = 0x2F;
        events.push_back(endOfTrack);
        return events;
    }

private:
    uint8_t byte() {
        if (at >= end) throw TrackFailure{};
        return static_cast<uint8_t>(bytes[at++]);
    }
    // Variable-length number, seven bits a byte, high bit set while more follow: 81 48 gives 1 *
    // 128 + 72 = 200. At most four bytes are read, so the value stays below 2^28.
    uint32_t quantity() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        return value;
    }
    std::string take(uint32_t length) {
        // Compared by subtraction, as at never passes end; at + length is not formed before the
        // check.
        if (length > end - at) throw TrackFailure{};
        std::string out = bytes.substr(at, length);
        at += length;
        return out;
    }
    // Reads a meta event's length and data; false for a type that is skipped.
    bool meta(MidiEvent& event) {
        const uint8_t type = event.metaType;
        if (type >= 0x80) {
            warn("It is a meta event that doesn't exist. ");
            throw TrackFailure{};
        }
        const uint32_t length = quantity();
        // -1 means the type has no fixed length, so whatever length the file gives is accepted.
        int fixed = -1;
        switch (type) {
        case 0x00: case 0x59: fixed = 2; break;
        case 0x20: case 0x21: fixed = 1; break;
        case 0x2F: fixed = 0; break;
        case 0x51: fixed = 3; break;
        case 0x54: fixed = 5; break;
        case 0x58: fixed = 4; break;
        default: break;
        }
        const bool known = fixed >= 0 || (type >= 0x01 && type <= 0x07) || type == 0x7F;
        if (fixed >= 0 && length != static_cast<uint32_t>(fixed)) {
            warn("The data length of the fixed length meta event is illegal.");
            throw TrackFailure{};
        }
        // Taken before the type is judged, so that a skipped event's data is stepped over too.
        std::string payload = take(length);
        if (!known) return false;
        event.dataOffset = static_cast<uint32_t>(song.data.size());
        event.length = length;
        song.data += payload;
        return true;
    }

    const std::string& bytes;
    size_t at;
    size_t end;
    MidiSong& song;
    size_t& eventCount;
};

// The caller makes sure that four bytes exist at this position. Reading them as unsigned keeps
// bytes from 0x80 up from being sign-extended.
uint32_t be32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

uint16_t be16(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool isEndOfTrack(const MidiEvent& event) {
    return event.status == 0xFF && event.metaType == 0x2F;
}

// The tracks' events in time order, equal times in track order, through a heap of each track's
// next event: N log T, so a file of many tracks loads as fast as one long track.
std::vector<MidiEvent> merge(const std::vector<std::vector<MidiEvent>>& tracks) {
    size_t count = 0;
    for (const auto& track : tracks) count += track.size();
    std::vector<MidiEvent> merged;
    merged.reserve(count);
    struct Next {
        uint64_t time;
        size_t track;
        bool operator>(const Next& other) const {
            return time != other.time ? time > other.time : track > other.track;
        }
    };
    std::vector<size_t> current(tracks.size(), 0);
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> heap;
    auto pushNext = [&](size_t t, uint64_t trackTime) {
        const std::vector<MidiEvent>& track = tracks[t];
        // End-of-track events are left out, along with the delta before them, so the merged list
        // holds none.
        if (current[t] >= track.size() || isEndOfTrack(track[current[t]])) return;
        // The heap holds absolute ticks and at most one entry per track; a track's next event
        // enters once the one before it is taken.
        heap.push({trackTime + track[current[t]].delta, t});
    };
    for (size_t t = 0; t < tracks.size(); ++t) pushNext(t, 0);
    uint64_t lastTime = 0;
    while (!heap.empty()) {
        const Next next = heap.top();
        heap.pop();
        MidiEvent event = tracks[next.track][current[next.track]++];
        // Deltas become relative to the previous merged event. One track with deltas 10 and 20 and
        // another with 15 have events at 10, 15 and 30, which come out as 10, 5 and 15.
        event.delta = static_cast<uint32_t>(std::min<uint64_t>(next.time - lastTime, UINT32_MAX));
        lastTime = next.time;
        merged.push_back(event);
        pushNext(next.track, next.time);
    }
    return merged;
}

// Needs the events in final order, each delta counted from the event before. The total is the time
// of the last note-on or note-off; events after it add nothing.
void computeTimes(MidiSong& song) {
    song.firstNoteStartMs = 0;
    uint32_t tempo = 500000;
    uint64_t sum = 0;
    uint64_t lastNote = 0;
    bool firstNoteSeen = false;
    const MidiEvent* previous = nullptr;
    for (const MidiEvent& event : song.events) {
        // Uses the tempo in force before this event: a tempo change affects only the deltas after
        // it. Until the first one, the MIDI default of 500000 microseconds a quarter note holds.
        const uint64_t delay = song.delayMs(event.delta, tempo);
        sum = std::min(sum + delay, kMaxMs);
        if (event.status == 0xFF && event.metaType == 0x51 && event.length == 3) {
            const uint8_t* d = song.bytesOf(event);
            tempo = static_cast<uint32_t>(d[0] << 16 | d[1] << 8 | d[2]);
        }
        if (event.status >= 0x80 && event.status <= 0x9F) {
            lastNote = sum;
            if (!firstNoteSeen && event.status >= 0x90 && (previous == nullptr || previous->data1 != 6)) {
                firstNoteSeen = true;
                // The wait directly before the note is taken off: a note at 1000 ms with a delay
                // of 250 gives 750. This can't go below 0, as the sum includes the delay and both
                // have the same cap.
                song.firstNoteStartMs = static_cast<uint32_t>(lastNote - delay);
            }
        }
        previous = &event;
    }
    song.totalMs = static_cast<int32_t>(lastNote);
}

}  // namespace

MidiFileException::MidiFileException(int32_t code, const std::u16string& path, std::string where)
    : Exception(path + u": " + messageOf(code), std::move(where), 0, code) {}

const char16_t* MidiFileException::messageOf(int32_t code) {
    switch (code) {
    case 1: return u"Failed to allocate heep.";
    case 2: return u"Failed to open your file";
    case 3: return u"The file you have tried to open is not a midi file.";
    case 5: return u"The midi file has more than 1,000,000 events.";
    // Code 4, and any code not listed above.
    default: return u"Found an invalid track in the midi file";
    }
}

// Milliseconds, rounded down and capped. With tempo 500000 and division 480, a delta of 240 gives
// 500000 * 240 / 480000 = 250. The tempo plays no part in a time-code file.
uint64_t MidiSong::delayMs(uint32_t delta, uint32_t tempo) const {
    uint64_t ms = 0;
    if (timeCode) ms = static_cast<uint64_t>(delta) * 1000 / std::max<uint32_t>(ticksPerSecond, 1);
    else ms = static_cast<uint64_t>(tempo) * delta / (1000ull * division);
    return std::min(ms, kMaxMs);
}

MidiSong parseMidi(const std::string& bytes, const std::u16string& path) {
    try {
        MidiSong song;
        if (bytes.size() < 8 || bytes.compare(0, 4, "MThd") != 0) throw MidiFileException(3, path);
        const uint32_t headerLength = be32(bytes, 4);
        // A header longer than 6 bytes is accepted, and its extra bytes are skipped when the first
        // track is located.
        if (headerLength < 6 || bytes.size() - 8 < headerLength) throw MidiFileException(3, path);
        song.format = be16(bytes, 8);
        song.trackCount = be16(bytes, 10);
        const uint16_t division = be16(bytes, 12);
        if (division & 0x8000) {
            song.timeCode = true;
            // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728
            // gives 25 and 40, so 1000 ticks a second.
            const int framesPerSecond = -static_cast<int8_t>(division >> 8);
            const int ticksPerFrame = std::max(division & 0xFF, 1);
            song.ticksPerSecond = static_cast<uint32_t>(std::max(framesPerSecond, 1) * ticksPerFrame);
        } else {
            // delayMs divides by this, so 0 becomes 1.
            song.division = division == 0 ? 1 : division;
        }
        size_t at = 8 + headerLength;
        std::vector<std::vector<MidiEvent>> tracks;
        // The header's count is only a claim; a chunk takes at least 8 bytes, so the file's size
        // bounds what is reserved.
        tracks.reserve(std::min<size_t>(song.trackCount, bytes.size() / 8 + 1));
        size_t eventCount = 0;
        for (uint16_t t = 0; t < song.trackCount; ++t) {
            // Every track the header declares must be there: a missing one, or a chunk of another
            // kind in its place, rejects the whole file.
            if (bytes.size() - at < 8 || bytes.compare(at, 4, "MTrk") != 0) {
                throw MidiFileException(4, path);
            }
            // A chunk length running past the file is cut to the bytes present, which also keeps
            // at within the file for the next subtraction.
            const size_t end = at + 8 + std::min<uint64_t>(be32(bytes, at + 4), bytes.size() - at - 8);
            try {
                tracks.push_back(TrackReader(bytes, at + 8, end, song, eventCount).read());
            } catch (const TrackFailure&) {
                throw MidiFileException(4, path);
            } catch (const TooManyEvents&) {
                throw MidiFileException(5, path);
            }
            // The next chunk starts where this one's length says, even if its events ended
            // earlier.
            at = end;
        }
        if (song.format == 0) {
            // Only the first track is used, though all declared ones were parsed. Unlike a merged
            // list, this one keeps its end-of-track event.
            if (!tracks.empty()) song.events = std::move(tracks.front());
        } else {
            song.events = merge(tracks);
        }
        computeTimes(song);
        return song;
    } catch (const std::bad_alloc&) {
        throw MidiFileException(1, path, "Midi::Alloc");
    }
}

MidiSong readMidiFile(const std::u16string& path) {
    std::string reason;
    std::optional<std::filesystem::path> file = resolveAudioFile(path, reason);
    if (!file) throw MidiFileException(2, path);
    platform::ReadFailure failure;
    std::optional<std::string> bytes = platform::readRegularFile(*file, &failure, kMaxMidiFileBytes);
    if (!bytes) {
        // The exception says only that the file couldn't be opened, so a file over the size limit
        // gets its own warning first.
        if (failure.code == EFBIG) platform::warn(failure.message);
        throw MidiFileException(2, path);
    }
    return parseMidi(*bytes, path);
}

}  // namespace audio
