// The starter's music and sounds: General MIDI pieces written note by note, the boss theme and
// the cave's ambience synthesised into Ogg Vorbis, and short synthesised effects as WAV.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "resources_draw.h"
#include "resources_generate.h"

namespace resources_generate {

namespace {

using audio_fixtures::MidiTrack;

// Builds the starter's audio from numbers alone, along two paths. Chord roots and step patterns
// become MIDI tracks through melodyNote and midiPiece, counted in ticks with 480 to a quarter
// note. The other sounds are mixed as floating samples in a Sound, scaled once by normalise, and
// leave as 16-bit WAV data or through the Ogg encoder. writeSounds runs both paths and hands the
// bytes to Output, stopping at the first refusal. The loop tags of the Ogg files are sample
// counts, so they depend on kRate and on the lengths of the two looping sounds.
constexpr uint32_t kQuarter = 480;

// A piece: tempo, instruments, a chord per bar (root note), a melody pattern of scale steps
// per bar (-1 a rest) over a scale, and whether (and from which bar) it loops.
struct Piece {
    const char* name;
    // Must not be zero, since midiPiece divides by it to get the length of a quarter note.
    int bpm;
    uint8_t leadProgram, bassProgram, padProgram;
    // Its size is also the number of bars, and it must not be empty because melodyNote takes the
    // bar modulo that size.
    std::vector<int> roots;        // one per bar, MIDI note of the bass
    std::vector<int> scale;        // semitone offsets of the mode
    // Needs eight entries, because midiPiece reads steps 0 to 7 of it in every bar.
    std::vector<int> pattern;      // eight eighth notes, scale steps above the bar's root
    int loopBar;                   // -1: no loop
    // Chooses the third of the pad chord for the whole piece. It is independent of scale, so a
    // minor mode needs both set.
    bool minorPad;
};

// The melody of a bar varies with the bar number so that repeats are not exact.
int melodyNote(const Piece& p, int bar, int step) {
    // Every fourth bar lifts its last two steps by two degrees, and every second group of four
    // bars sits one degree higher. In "title", bar 7 step 6 has pattern 4, so the degree is 4 + 2
    // + 1 = 7. The pattern value must not be a rest, as a negative degree would index outside the
    // scale.
    const int degree = p.pattern[static_cast<size_t>(step)] + (bar % 4 == 3 && step >= 6 ? 2 : 0) + (bar / 4) % 2;
    const int size = static_cast<int>(p.scale.size());
    // Degrees past the end of the scale wrap into the next octave. Degree 7 of a seven-note scale
    // gives octave 1 and offset 0, so over root 43 the note is 43 + 24 + 12 + 0 = 79.
    const int octave = degree / size;
    return p.roots[static_cast<size_t>(bar) % p.roots.size()] + 24 + 12 * octave + p.scale[static_cast<size_t>(degree % size)];
}

// Writes four parallel tracks that must come out equally long: tempo, lead, bass and pad. Event
// times are gaps since the previous event of the same track, so each bar's gaps have to add up to
// 1920 ticks.
std::string midiPiece(const Piece& p) {
    const int bars = static_cast<int>(p.roots.size());
    MidiTrack tempo;
    // MIDI stores tempo as microseconds per quarter note: 84 beats per minute gives 60000000 / 84
    // = 714285. Meta event 0x03 is the track name and 0x58 the time signature.
    tempo.tempo(0, static_cast<uint32_t>(60000000 / p.bpm)).meta(0, 0x03, p.name).meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
    // The tempo track has no notes, so its end event carries the whole length: 16 bars are 16 * 4
    // * 480 = 30720 ticks.
    tempo.endOfTrack(static_cast<uint32_t>(bars) * 4 * kQuarter);

    MidiTrack lead;
    lead.meta(0, 0x03, "lead").event(0, {0xC0, p.leadProgram}).event(0, {0xB0, 7, 100}).event(0, {0xB0, 10, 54});
    // Ticks passed since the last lead event. Rests and note tails add up here until the next
    // event takes them as its gap.
    uint32_t pending = 0;
    for (int bar = 0; bar < bars; ++bar) {
        // Controller 111 marks the loop start. It uses up the pending ticks so that it falls on
        // the bar line, and the reset keeps the next note from being delayed by them again. A
        // loopBar of -1 matches no bar.
        if (bar == p.loopBar) {
            lead.event(pending, {0xB0, 111, 0});
            pending = 0;
        }
        for (int step = 0; step < 8; ++step) {
            // Rests are tested on the raw pattern, before melodyNote adds its variations;
            // otherwise a -1 in a lifted bar could turn into a valid degree.
            if (p.pattern[static_cast<size_t>(step)] < 0) {
                pending += kQuarter / 2;
                continue;
            }
            const auto note = static_cast<uint8_t>(melodyNote(p, bar, step));
            // Steps on the beat are struck harder than those between beats.
            lead.event(pending, {0x90, note, static_cast<uint8_t>(step % 2 ? 78 : 92)});
            // The note stops 20 ticks early and the 20 are carried over, so repeated notes stay
            // separate while the steps keep their 240-tick grid.
            lead.event(kQuarter / 2 - 20, {0x80, note, 0});
            pending = 20;
        }
    }
    // The last tail and any closing rests still count: a pattern ending in one rest leaves 20 +
    // 240 = 260 ticks, which brings the track to the end of its bar.
    lead.endOfTrack(pending);

    MidiTrack bass;
    bass.meta(0, 0x03, "bass").event(0, {0xC1, p.bassProgram}).event(0, {0xB1, 7, 100}).event(0, {0xB1, 10, 74});
    for (int bar = 0; bar < bars; ++bar) {
        const auto root = static_cast<uint8_t>(p.roots[static_cast<size_t>(bar)]);
        for (int beat = 0; beat < 4; beat += 2) {
            // Two half notes a bar, the root and then the fifth seven semitones above it.
            const auto note = static_cast<uint8_t>(beat == 0 ? root : root + 7);
            // The controller event fills the 10-tick gap after the note, so the next note can
            // start with a gap of 0. One half note takes 950 + 10 = 960 ticks.
            bass.event(0, {0x91, note, 88}).event(2 * kQuarter - 10, {0x81, note, 0}).event(10, {0xB1, 1, 0});
        }
    }
    bass.endOfTrack();

    MidiTrack pad;
    pad.meta(0, 0x03, "pad").event(0, {0xC2, p.padProgram}).event(0, {0xB2, 7, 70});
    for (int bar = 0; bar < bars; ++bar) {
        const int root = p.roots[static_cast<size_t>(bar)] + 12;
        // Root, third and fifth, an octave above the bass root; the third is three or four
        // semitones up according to minorPad.
        const uint8_t chord[3] = {static_cast<uint8_t>(root), static_cast<uint8_t>(root + (p.minorPad ? 3 : 4)),
                                  static_cast<uint8_t>(root + 7)};
        for (uint8_t n : chord) pad.event(0, {0x92, n, 60});
        // The first note-off carries the whole wait of 1910 ticks and the other two follow at the
        // same moment with a gap of 0. The controller event after them adds the last 10 ticks of
        // the bar.
        pad.event(4 * kQuarter - 10, {0x82, chord[0], 0}).event(0, {0x82, chord[1], 0}).event(0, {0x82, chord[2], 0});
        pad.event(10, {0xB2, 1, 0});
    }
    pad.endOfTrack();
    // The tempo chunk goes first, where a multi-track MIDI file keeps its tempo map.
    return audio_fixtures::makeMidi(1, static_cast<uint16_t>(kQuarter), {tempo.chunk(), lead.chunk(), bass.chunk(), pad.chunk()});
}

// Offsets count from the root of the current bar, not from one key, so the mode moves along with
// the chords.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};

// Sets the length of a piece: four roots repeated 4 times make 16 bars.
std::vector<int> repeatBars(std::vector<int> roots, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), roots.begin(), roots.end());
    return out;
}

// GM programs: 0 piano, 6 harpsichord, 19 church organ, 24 nylon guitar, 32 acoustic bass,
// 33 finger bass, 48 strings, 52 choir, 56 trumpet, 61 brass, 68 oboe, 73 flute, 89 warm pad.
std::vector<Piece> pieces() {
    // The values follow the field order of Piece. The name also becomes the file name in
    // writeSounds.
    return {
        {"title", 84, 73, 32, 48, repeatBars({48, 53, 43, 48}, 4), kMajor, {0, 2, 4, -1, 4, 5, 4, 2}, 0, false},
        {"town", 112, 24, 32, 0, repeatBars({48, 45, 53, 43}, 3), kMajor, {4, 2, 0, 2, 4, 4, 4, -1}, 0, false},
        {"dungeon", 76, 68, 33, 89, repeatBars({45, 45, 41, 40}, 4), kMinor, {0, -1, 2, 3, -1, 2, 0, -1}, 0, true},
        {"crypt", 66, 19, 33, 52, repeatBars({40, 41, 40, 38}, 4), kPhrygian, {0, 1, -1, 0, 3, -1, 1, 0}, 0, true},
        {"battle", 150, 61, 33, 48, repeatBars({45, 43, 41, 40}, 4), kMinor, {0, 2, 3, 4, 3, 2, 0, 4}, 0, true},
        {"camp", 72, 24, 32, 48, repeatBars({43, 48, 45, 50}, 2), kMajor, {2, -1, 4, -1, 2, 1, 0, -1}, 0, false},
        {"fanfare", 120, 56, 32, 61, {48, 53, 55, 48, 53, 55, 48, 48}, kMajor, {0, 0, 0, 2, 4, -1, 4, 7}, -1, false},
        {"ending", 80, 73, 32, 48, repeatBars({48, 45, 53, 55}, 4), kMajor, {4, 2, 4, 5, 4, 2, 0, -1}, -1, false},
        {"gameover", 60, 19, 33, 52, {45, 41, 40, 45, 45, 41, 40, 45}, kMinor, {4, -1, 3, -1, 2, -1, 0, -1}, -1, true},
    };
}

// ---- synthesis -------------------------------------------------------------------------------

constexpr int kRate = 22050;

// The phase counts whole cycles, and its fraction picks the place within one. Kind 0 is a sine, 1
// a square, 2 a triangle running from 1 down to -1 and back, and other values a rising sawtooth;
// the results stay within -1 to 1.
double wave(int kind, double phase) {
    const double f = phase - std::floor(phase);
    switch (kind) {
    case 0: return std::sin(2 * M_PI * f);
    case 1: return f < 0.5 ? 1.0 : -1.0;
    case 2: return 4 * std::fabs(f - 0.5) - 1;
    default: return 2 * f - 1;
    }
}

// A sound as floating samples, mixed voice by voice.
struct Sound {
    std::vector<double> samples;
    explicit Sound(double seconds) : samples(static_cast<size_t>(seconds * kRate), 0.0) {}
    // A tone gliding from f0 to f1 with a linear attack and an exponential decay.
    void tone(double start, double length, double f0, double f1, int kind, double gain, double decay = 6) {
        // Phase is summed sample by sample, because multiplying a changing frequency by the time
        // would bend the glide away from f0 to f1.
        double phase = 0;
        const auto first = static_cast<size_t>(start * kRate);
        const auto count = static_cast<size_t>(length * kRate);
        // A voice that runs past the end of the sound is cut off there instead of lengthening it.
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = f0 + (f1 - f0) * t / length;
            phase += f / kRate;
            // A 4 ms rise and a 10 ms fall keep the voice from starting or stopping with a click.
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (length - t) / 0.01);
            // Voices add up and may pass 1 together; normalise brings the sum back into range.
            samples[first + i] += gain * attack * release * std::exp(-decay * t) * wave(kind, phase);
        }
    }
    // Noise through a one-pole low-pass (cut 0..1, higher brighter).
    void noise(double start, double length, double cut, double gain, double decay, uint32_t seed) {
        resources_draw::Noise n(seed);
        double low = 0;
        const auto first = static_cast<size_t>(start * kRate);
        const auto count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The remainder 0 to 20000 maps to -1 to 1 in steps of 0.0001.
            const double white = static_cast<double>(n.next() % 20001) / 10000.0 - 1.0;
            // Moves part of the way towards the new value: a cut of 1 keeps the white noise as it
            // is, while 0.02 follows slowly and leaves a rumble that is also quieter.
            low += cut * (white - low);
            const double release = std::min(1.0, (length - t) / 0.01);
            samples[first + i] += gain * release * std::exp(-decay * t) * low;
        }
    }
    // Scales so that the loudest sample reaches `peak` (0..1).
    void normalise(double peak) {
        double most = 0;
        for (double s : samples) most = std::max(most, std::fabs(s));
        // Silence is left alone, which avoids dividing by zero.
        if (most > 0)
            for (double& s : samples) s *= peak / most;
    }
    std::string pcm16() const {
        std::string out;
        out.reserve(samples.size() * 2);
        for (double s : samples) {
            // Clamped before scaling so that the value fits 16 bits: 0.5 becomes 16384, stored as
            // the bytes 00 40, low byte first as WAV expects.
            const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
        return out;
    }
};

// Each branch replaces the 0.1 second default with a buffer of its own length. An unknown name
// matches no branch and gives 0.1 seconds of silence.
Sound effect(const std::string& name) {
    Sound s(0.1);
    if (name == "cursor_move") { s = Sound(0.06); s.tone(0, 0.06, 1200, 1200, 1, 0.3, 30); }
    else if (name == "select") { s = Sound(0.16); s.tone(0, 0.07, 880, 880, 1, 0.3, 10); s.tone(0.07, 0.09, 1320, 1320, 1, 0.3, 10); }
    else if (name == "cancel") { s = Sound(0.16); s.tone(0, 0.07, 880, 880, 1, 0.3, 10); s.tone(0.07, 0.09, 590, 590, 1, 0.3, 10); }
    else if (name == "disable") { s = Sound(0.2); s.tone(0, 0.2, 160, 150, 3, 0.4, 8); }
    else if (name == "miss") { s = Sound(0.25); s.noise(0, 0.25, 0.6, 0.6, 14, 1); s.tone(0, 0.25, 900, 300, 0, 0.2, 8); }
    else if (name == "damage") { s = Sound(0.3); s.noise(0, 0.3, 0.3, 0.9, 16, 2); s.tone(0, 0.2, 180, 60, 2, 0.6, 12); }
    else if (name == "enemy_damage") { s = Sound(0.3); s.noise(0, 0.3, 0.5, 0.9, 18, 3); s.tone(0, 0.2, 300, 90, 3, 0.4, 12); }
    else if (name == "critical") { s = Sound(0.45); s.noise(0, 0.45, 0.7, 0.9, 9, 4); s.tone(0, 0.3, 1500, 200, 3, 0.5, 6); }
    else if (name == "levelup") {
        s = Sound(0.7);
        // A rising chord in which each note starts 0.12 seconds after the last and rings to the
        // end: the fourth starts at 0.36 and lasts 0.34.
        const double notes[] = {523, 659, 784, 1047};
        for (int i = 0; i < 4; ++i) s.tone(0.12 * i, 0.7 - 0.12 * i, notes[i], notes[i], 2, 0.35, 4);
    }
    else if (name == "footstep") { s = Sound(0.12); s.noise(0, 0.12, 0.15, 1, 30, 5); }
    else if (name == "murmur-chant-pray-invoke") {
        s = Sound(0.8);
        // The four voices start 0.18 seconds apart but last 0.26, so they overlap, and the last
        // ends at 0.54 + 0.26 = 0.8, the end of the sound.
        for (int i = 0; i < 4; ++i) s.tone(0.18 * i, 0.26, 220 + 30 * i, 200 + 30 * i, 3, 0.25, 3);
        s.noise(0, 0.8, 0.05, 0.4, 2, 6);
    }
    else if (name == "door") { s = Sound(0.6); s.tone(0, 0.45, 140, 90, 3, 0.5, 4); s.noise(0.4, 0.2, 0.3, 0.9, 20, 7); }
    else if (name == "bump") { s = Sound(0.2); s.tone(0, 0.2, 90, 50, 0, 0.9, 18); s.noise(0, 0.1, 0.2, 0.5, 30, 8); }
    else if (name == "chest") { s = Sound(0.5); s.tone(0, 0.5, 300, 200, 3, 0.4, 5); s.tone(0.25, 0.25, 1760, 1760, 0, 0.3, 10); }
    else if (name == "trap") { s = Sound(0.5); s.noise(0, 0.5, 0.8, 0.7, 6, 9); s.tone(0, 0.5, 2000, 400, 1, 0.2, 5); }
    else if (name == "spell") { s = Sound(0.6); s.tone(0, 0.6, 400, 1600, 0, 0.5, 3); s.tone(0, 0.6, 600, 2400, 2, 0.3, 3); }
    else if (name == "heal") {
        s = Sound(0.7);
        // Each note is 1.12 times the one before, about two semitones, going from 784 to roughly
        // 1234 Hz.
        for (int i = 0; i < 5; ++i) s.tone(0.1 * i, 0.3, 784 * std::pow(1.12, i), 784 * std::pow(1.12, i), 0, 0.35, 6);
    }
    else if (name == "stairs") {
        s = Sound(0.7);
        // A different seed for each of the four steps, 10 to 13.
        for (int i = 0; i < 4; ++i) s.noise(0.16 * i, 0.12, 0.15, 1, 30, 10u + static_cast<uint32_t>(i));
    }
    else if (name == "fall") { s = Sound(0.8); s.tone(0, 0.6, 900, 120, 0, 0.5, 1); s.noise(0.6, 0.2, 0.2, 1, 20, 14); }
    // The gains above therefore set only the balance between the voices of one effect, not its
    // final loudness.
    s.normalise(0.5);
    return s;
}

// Each name is both a file name and a key of effect, so a name added here needs a branch there.
const char* const kEffects[] = {"cursor_move", "select", "cancel", "disable", "miss", "damage", "enemy_damage",
                                "critical", "levelup", "footstep", "murmur-chant-pray-invoke", "door", "bump",
                                "chest", "trap", "spell", "heal", "stairs", "fall"};

// The boss theme: two bars of intro, then a six-second loop of a pulsing bass and a lead.
Sound bossTheme() {
    // Eight seconds are 176400 samples, which is the loop start 44100 plus the loop length 132300
    // passed by writeSounds.
    Sound s(8.0);
    const double beat = 0.25;  // 240 per minute
    const double bassNotes[] = {55, 55, 65.4, 55, 58.3, 55, 49, 51.9};
    // The bass figure of eight beats lasts 2 seconds, so the 6-second loop holds it three times
    // and joins up without a break.
    for (int i = 0; i < 32; ++i) s.tone(i * beat, beat * 0.9, bassNotes[i % 8], bassNotes[i % 8], 3, 0.5, 3);
    for (int i = 0; i < 8; ++i) s.noise(i * 1.0, 0.15, 0.3, 0.6, 25, 20u + static_cast<uint32_t>(i));
    const double lead[] = {440, 523, 494, 440, 415, 440, 330, 349, 392, 349, 330, 294};
    // The lead waits for the loop at 2.0 seconds, and its twelve notes of half a second fill the
    // remaining 6.
    for (int i = 0; i < 12; ++i) s.tone(2.0 + i * 0.5, 0.45, lead[i], lead[i], 1, 0.22, 2);
    s.normalise(0.7);
    return s;
}

// The cave: low rumbling noise with a few drips; it loops as a whole.
Sound caveAmbience() {
    Sound s(4.0);
    // A decay of 0 keeps the rumble level up to the short fall at the end.
    s.noise(0, 4.0, 0.02, 1.0, 0, 31);
    const double drips[][2] = {{0.4, 1800}, {1.3, 2200}, {2.1, 1600}, {3.2, 2000}};
    // Each drip glides up to 1.6 times its starting pitch, for example from 1800 to 2880 Hz.
    for (const auto& d : drips) s.tone(d[0], 0.12, d[1], d[1] * 1.6, 0, 0.35, 30);
    s.normalise(0.45);
    return s;
}

std::string ogg(const Sound& s, const std::vector<std::string>& comments) {
    return content_writers::makeOgg(1, kRate, s.samples.size(),
                                    [&](uint64_t frame, int) { return static_cast<float>(s.samples[frame]); },
                                    comments, 26, 0.1f);
}

}  // namespace

bool writeSounds(Output& out) {
    for (const Piece& p : pieces())
        if (!out.bytes(std::string("starter/Audio/BGM/") + p.name + ".mid", midiPiece(p))) return false;
    // Positions are in samples at kRate: 2 seconds * 22050 = 44100, 6 seconds give 132300 and the
    // cave's 4 seconds give 88200. A change to kRate or to either length has to be repeated here.
    if (!out.bytes("starter/Audio/BGM/boss.ogg", ogg(bossTheme(), {"LOOPSTART=44100", "LOOPLENGTH=132300"})) ||
        !out.bytes("starter/Audio/BGS/cave.ogg", ogg(caveAmbience(), {"LOOPSTART=0", "LOOPLENGTH=88200"})))
        return false;
    // One channel and 16 bits must agree with the bytes that pcm16 produces.
    for (const char* name : kEffects)
        if (!out.bytes(std::string("starter/Audio/SE/") + name + ".wav", content_writers::makeWav(1, kRate, 16, effect(name).pcm16())))
            return false;
    return true;
}

}  // namespace resources_generate
