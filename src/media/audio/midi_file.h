#pragma once
// Standard MIDI files: the reader (every track bounded by its chunk and the file), the merge of
// the tracks into one time-ordered list, and the precomputed times.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exception.h"

namespace audio {

struct MidiEvent {
    uint8_t status = 0;    // 0x80-0xEF channel messages, 0xF0/0xF7 system exclusive, 0xFF meta
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t metaType = 0;
    uint32_t length = 0;   // bytes of data (system exclusive and meta events)
    uint32_t dataOffset = 0;  // into MidiSong::data
    uint32_t delta = 0;    // ticks since the previous event
};

// Events a file may hold in all its tracks: far past any real song, and a bound on the memory
// and time a crafted file can take.
constexpr size_t kMaxMidiEvents = 1000000;
// The largest MIDI file read: 64 MiB. Every channel event of a song of kMaxMidiEvents fits in
// 7 MB (a delta of at most four bytes, a status and two data bytes); the rest leaves room for
// system-exclusive and meta data far beyond what a song sends its synthesizer.
constexpr uint64_t kMaxMidiFileBytes = uint64_t{64} << 20;

// Code 1 "Failed to allocate heep.", 2 "Failed to open your file", 3 "The file you have tried to
// open is not a midi file.", 4 "Found an invalid track in the midi file", 5 "The midi file has
// more than 1,000,000 events."; the text is the path, ": " and the message.
class MidiFileException : public Exception {
public:
    MidiFileException(int32_t code, const std::u16string& path,
                      std::string where = "Midi::checkMidi");
    static const char16_t* messageOf(int32_t code);
};

struct MidiSong {
    uint16_t format = 0;
    uint16_t trackCount = 0;
    uint16_t division = 1;      // ticks per quarter note; 0 in the file becomes 1
    bool timeCode = false;      // the division's high bit: frames per second x ticks per frame
    uint32_t ticksPerSecond = 0;  // with a time-code division
    std::vector<MidiEvent> events;
    std::string data;           // bytes of system-exclusive and meta events
    int32_t totalMs = 0;
    uint32_t firstNoteStartMs = 0;

    // Milliseconds of `delta` ticks at `tempo` microseconds per quarter note, truncated,
    // saturating at 2^31 - 1.
    uint64_t delayMs(uint32_t delta, uint32_t tempo) const;
    const uint8_t* bytesOf(const MidiEvent& event) const {
        return reinterpret_cast<const uint8_t*>(data.data()) + event.dataOffset;
    }
};

// Parses the file's bytes; warnings of a bad track go to the notifier and the log. Throws
// MidiFileException (codes 1, 3, 4, 5) naming `path`.
MidiSong parseMidi(const std::string& bytes, const std::u16string& path);
// Reads the file (code 2 when it cannot) and parses it.
MidiSong readMidiFile(const std::u16string& path);

}  // namespace audio
