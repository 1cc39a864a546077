#pragma once
// Sound files made by code, for `dkit audio fixtures`, the audio tests and the benchmark: WAV
// and MIDI byte by byte, Ogg Vorbis through libvorbisenc, MP3 through FFmpeg's MP3 encoder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace audio_fixtures {

// A deterministic test signal: a few sines per channel, 16-bit.
int16_t signalSample(uint64_t frame, int channel, int rate);

// A canonical PCM WAV file of the test signal (8, 16, 24 or 32 bits).
std::string makeWav(int channels, int rate, int bits, uint64_t frames);
// A RIFF file of the given chunks after "WAVE" (ids of 4 characters, bodies as given; odd
// bodies get their pad byte).
std::string makeRiff(const std::vector<std::pair<std::string, std::string>>& chunks,
                     int64_t riffSizeDelta = 0);
// A "fmt " body of a PCM format with `extra` further bytes.
std::string pcmFormatChunk(int tag, int channels, int rate, int bits, size_t extra = 0);
// The test signal as interleaved little-endian PCM.
std::string pcmData(int channels, int rate, int bits, uint64_t frames);

// An Ogg Vorbis file of the test signal with the given comments ("LOOPSTART=44100").
std::string makeOgg(int channels, int rate, uint64_t frames,
                    const std::vector<std::string>& comments = {});
// A small Ogg Vorbis file (mono, 8,000 Hz) whose identification header declares other values
// (0: the true one).
std::string makeOggDeclaring(int declaredChannels, uint32_t declaredRate);
// A "fmt " body of the extensible layout; the sub-format GUID is the PCM one with its first two
// bytes replaced by `subFormatTag` (1: PCM).
std::string extensibleFormatChunk(int channels, int rate, int bits, uint16_t subFormatTag = 1);
// An MP3 file of the test signal, with an ID3v2 tag and the encoder's info frame.
std::string makeMp3(int channels, int rate, uint64_t frames, int bitRate = 128000);

// Standard MIDI files built event by event.
class MidiTrack {
public:
    // A channel or system message with its delta ticks.
    MidiTrack& event(uint32_t delta, std::initializer_list<uint8_t> bytes);
    MidiTrack& meta(uint32_t delta, uint8_t type, const std::string& data);
    MidiTrack& tempo(uint32_t delta, uint32_t microsecondsPerQuarter);
    // F0 + VLQ length + data (data should end with F7).
    MidiTrack& sysex(uint32_t delta, const std::string& data);
    MidiTrack& endOfTrack(uint32_t delta = 0);
    // "MTrk", the length (or the given one) and the bytes.
    std::string chunk(int64_t declaredLength = -1) const;
    std::string bytes;
};
std::string variableLength(uint32_t value);
std::string makeMidi(uint16_t format, uint16_t division, const std::vector<std::string>& chunks,
                     uint32_t headerLength = 6);
// A format-1 file of `tracks` tracks of one note each, at staggered times.
std::string manyTrackMidi(int tracks);
// The town piece: format 1, a tempo track with a change at 4 s, two note tracks, 2 s before
// the first note, controller 111 at 4 s, Roland, Yamaha and GM-reset system exclusives; about
// 40 s.
std::string makeTownMidi();

struct FixtureFile {
    std::string name;  // relative, with "/"
    std::string bytes;
};
// The fixture project: Audio/BGM, Audio/BGS, Audio/SE, Scripts/sound.txt, bad/ and hostile/.
std::vector<FixtureFile> projectFiles();
// Seed files of the fuzz targets (each under 8 KB), as seeds/<target>/<name>.
std::vector<FixtureFile> seedFiles();

}  // namespace audio_fixtures
