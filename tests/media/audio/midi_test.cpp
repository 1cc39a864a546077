/*
 * Exercises the MIDI parser, the sequencer and the Midi player. Most tests build a file in memory,
 * parse it into a MidiSong and let a MidiSequencer play it into a RecordingSynth, then look at the
 * recorded messages with their frame and song position. Time moves there only through advance() or
 * render(), so these runs need no waiting. The player tests go through Midi, the shared Mixer and
 * the clock of an OfflineRenderer instead, and check that no voice is left in the mixer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio_fixtures.h"
#include "gated_synths.h"
#include "media/audio/midi.h"
#include "media/audio/midi_file.h"
#include "media/audio/midi_sequencer.h"
#include "media/audio/midi_synth.h"
#include "media/audio/mixer.h"
#include "media/audio/offline_renderer.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"

namespace {

using namespace audio;
using namespace audio_fixtures;

MidiSong parse(const std::string& bytes) {
    return parseMidi(bytes, u"t.mid");
}

// A one-track format-0 file of these events (division 480, so 480 ticks are 500 ms).
std::string oneTrack(const MidiTrack& track, uint16_t division = 480) {
    return makeMidi(0, division, {track.chunk()});
}

// A song wired straight to a recording synth, bypassing the mixer. Consecutive calls of seconds()
// continue where the last one stopped.
struct Played {
    std::shared_ptr<RecordingSynth> synth = std::make_shared<RecordingSynth>();
    std::shared_ptr<MidiSequencer> sequencer;

    Played(const std::string& bytes, bool loop, int volume = 100) {
        sequencer = std::make_shared<MidiSequencer>(std::make_shared<const MidiSong>(parse(bytes)),
                                                    synth, loop, volume);
    }
    void seconds(double s) { sequencer->advance(static_cast<uint64_t>(s * 44100)); }
    // The entries whose text starts with `prefix`.
    std::vector<RecordingSynth::Entry> with(const std::string& prefix) const {
        std::vector<RecordingSynth::Entry> out;
        for (const auto& e : synth->entries) {
            if (e.text.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }
};

class MidiFileTest : public testing::Test {
protected:
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(MidiFileTest, ReadsTracksBoundedByTheirChunksAndRefusesBrokenOnes) {
    const std::string longSysex = std::string(200, '\x11') + "\xF7";
    struct Case {
        const char* name;
        std::string file;
        int code;  // 0: loads
        // The counts for these single-track files include an end-of-track entry: noEnd writes two
        // events and must load as three, so the parser supplies the end where the file has none.
        size_t events;
    };
    MidiTrack noEnd;
    noEnd.event(0, {0x90, 60, 100}).event(10, {0x80, 60, 0});
    MidiTrack cutOff;
    cutOff.event(0, {0x90, 60});
    MidiTrack sysexTrack;
    sysexTrack.sysex(0, longSysex).event(5, {0x90, 61, 100}).endOfTrack();
    // The F7 event carries three bytes that look like a note-on but must not be read as one. The
    // count of 3 is this event, the real note and the end.
    MidiTrack continuation;
    continuation.event(0, {0xF7, 0x03, 0x90, 0x3C, 0x64}).event(0, {0x90, 62, 100}).endOfTrack();
    // Three meta types that are skipped. Their waits and the note's own add up to 0 + 5 + 5 + 5 =
    // 15 ticks, which the note has to inherit or it would sound early.
    MidiTrack otherMetas;
    otherMetas.meta(0, 0x08, "piano").meta(5, 0x09, "port").meta(5, 0x4B, "x").event(5, {0x90, 63, 1}).endOfTrack();
    MidiTrack badTempo;
    badTempo.meta(0, 0x51, "ab").endOfTrack();
    MidiTrack noStatus;
    noStatus.event(0, {0x3C, 0x64}).endOfTrack();
    MidiTrack badMeta;
    badMeta.meta(0, 0x90, "").endOfTrack();
    MidiTrack manyEvents;  // running status: three bytes an event
    manyEvents.event(0, {0xB0, 7, 100});
    const size_t firstEnd = manyEvents.bytes.size();
    // The filler 'd' is already the value byte of each event, 100, so the loop only writes the
    // delta 0 and the controller 7. With the complete event in front, the track holds
    // kMaxMidiEvents + 1 events.
    manyEvents.bytes.resize(firstEnd + 3 * kMaxMidiEvents, 'd');
    for (size_t at = firstEnd; at < manyEvents.bytes.size(); at += 3) {
        manyEvents.bytes[at] = 0;
        manyEvents.bytes[at + 1] = 7;
    }
    const Case cases[] = {
        {"no end of track", oneTrack(noEnd), 0, 3},
        {"event cut off", oneTrack(cutOff), 4, 0},
        {"chunk longer than the file", makeMidi(0, 480, {noEnd.chunk(1000)}), 0, 3},
        {"sysex of 200 bytes", oneTrack(sysexTrack), 0, 3},
        {"F7 continuation kept", oneTrack(continuation), 0, 3},
        {"program and device names", oneTrack(otherMetas), 0, 2},
        {"tempo of 2 bytes", oneTrack(badTempo), 4, 0},
        {"running status without status", oneTrack(noStatus), 4, 0},
        {"meta type 0x90", oneTrack(badMeta), 4, 0},
        {"MThx", "MThx" + makeMidi(0, 480, {noEnd.chunk()}).substr(4), 3, 0},
        {"header of 8 bytes", makeMidi(0, 480, {noEnd.chunk()}, 8), 0, 3},
        {"header of 4 bytes", makeMidi(0, 480, {noEnd.chunk()}, 4), 3, 0},
        {"missing track", makeMidi(1, 480, {noEnd.chunk()}).replace(11, 1, "\x02"), 4, 0},
        {"more events than a song has", oneTrack(manyEvents), 5, 0},
    };
    for (const Case& c : cases) {
        try {
            const MidiSong song = parse(c.file);
            EXPECT_EQ(c.code, 0) << c.name;
            EXPECT_EQ(song.events.size(), c.events) << c.name;
        } catch (const MidiFileException& e) {
            EXPECT_EQ(e.getCode(), c.code) << c.name;
            EXPECT_EQ(e.getMessage(), std::u16string(u"t.mid: ") + MidiFileException::messageOf(c.code)) << c.name;
        }
    }
    // The sysex body arrived whole, and the event after it was read in place.
    const MidiSong song = parse(oneTrack(sysexTrack));
    // The 201 body bytes, final F7 included, plus the status byte F0.
    EXPECT_EQ(song.events[0].length, 202u);
    EXPECT_EQ(song.events[1].data1, 61);
    EXPECT_EQ(song.events[1].delta, 5u);
    // Skipped metas pass their time on.
    EXPECT_EQ(parse(oneTrack(otherMetas)).events[0].delta, 15u);
    // Refusals are reported to the notifier as well as thrown, so the messages can be collected
    // only after the table has run.
    const auto shown = notifier->takeCalls();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& m) {
        return m.text == "The data length of the fixed length meta event is illegal.";
    }));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& m) { return m.text == "Illegal status byte"; }));
}

TEST_F(MidiFileTest, MergesTracksInTimeOrderAndTimesTempoAndTimeCode) {
    const MidiSong town = parse(makeTownMidi());
    EXPECT_EQ(town.format, 1);
    EXPECT_EQ(town.firstNoteStartMs, 2000u);
    EXPECT_EQ(town.totalMs, 40000);
    // Equal times come in track order: the melody's controller before both first notes.
    auto first = std::find_if(town.events.begin(), town.events.end(),
                              [](const MidiEvent& e) { return e.status == 0x90; });
    ASSERT_NE(first, town.events.end());
    EXPECT_EQ((first - 1)->status, 0xB0);
    EXPECT_EQ((first + 1)->status, 0x91);

    MidiTrack ticks;
    ticks.event(0, {0x90, 60, 100}).event(1000, {0x80, 60, 0}).tempo(0, 100000).event(500, {0x90, 61, 1}).endOfTrack();
    // E7 is -25 as a signed byte and 28 is 40, so a tick lasts 1 ms whatever the tempo. The waits
    // of 1000, 0 and 500 ticks make 1500 ms.
    const MidiSong timeCode = parse(oneTrack(ticks, 0xE728));  // 25 fps x 40 ticks
    EXPECT_TRUE(timeCode.timeCode);
    EXPECT_EQ(timeCode.totalMs, 1500);  // tempo changes nothing
}

TEST_F(MidiFileTest, TheTownPieceSkipsItsSilenceLoopsAfterControllerAndFiltersSysex) {
    Played town(makeTownMidi(), true);
    town.seconds(50);
    const auto notes = town.with("90 ");
    ASSERT_FALSE(notes.empty());
    // Frame 0 but position 2000: the silent first two seconds are jumped over in the output, while
    // the song position still counts them.
    EXPECT_EQ(notes.front().frame, 0u);
    EXPECT_EQ(notes.front().positionMs, 2000);
    const auto loops = town.with("loop -> event after controller 111");
    ASSERT_FALSE(loops.empty());
    // The jump lands just after controller 111 instead of at the start, so what comes before it is
    // heard once. The 50 seconds played are enough to get there, as the jump comes after 38 s, or
    // 1675800 frames.
    EXPECT_EQ(loops.front().positionMs, 6100);
    // From the first note to the last event: 38 s of sound.
    EXPECT_EQ(loops.front().frame, (40000 - 2000) * 441 / 10);
    for (const auto& e : town.with("sysex")) {
        EXPECT_NE(e.text.rfind("sysex 41", 0), 0u);
        EXPECT_NE(e.text.rfind("sysex 43", 0), 0u);
    }
    // Only one is sent in 50 seconds, although the piece has looped by then.
    ASSERT_EQ(town.with("sysex").size(), 1u);
    EXPECT_EQ(town.with("sysex")[0].text, "sysex 7e 7f 09 01");
}

// The scaling is not linear: at volume 50 a velocity of 100 becomes 74 (4a) and 10 becomes 8.
// Volume 1 still gives 8, volume 0 gives 0, and a volume far above 100 leaves velocities as
// written. A note-on with velocity 0 is a note-off in MIDI, so it must stay 0; lifting it to 8
// would sound a note instead of ending one.
TEST_F(MidiFileTest, VolumeScalesNoteOnVelocities) {
    MidiTrack track;
    track.event(0, {0x90, 60, 100}).event(0, {0x90, 61, 10}).event(0, {0x90, 62, 0}).endOfTrack();
    const struct {
        int volume;
        const char* first;
        const char* second;
    } cases[] = {{50, "90 3c 4a", "90 3d 08"}, {1, "90 3c 08", "90 3d 08"},
                 {0, "90 3c 00", "90 3d 00"},  {10000, "90 3c 64", "90 3d 0a"}};
    for (const auto& c : cases) {
        Played played(oneTrack(track), false, c.volume);
        played.seconds(0.1);
        const auto notes = played.with("90 ");
        ASSERT_EQ(notes.size(), 3u) << c.volume;
        EXPECT_EQ(notes[0].text, c.first) << c.volume;
        EXPECT_EQ(notes[1].text, c.second) << c.volume;
        EXPECT_EQ(notes[2].text, "90 3e 00") << c.volume;
    }
}

TEST_F(MidiFileTest, SeekReplaysSilentlyAndSoundsTheHeldNotes) {
    Played town(makeTownMidi(), true);
    town.seconds(1);
    const size_t before = town.synth->entries.size();
    town.sequencer->seek(30000);
    town.seconds(0.05);
    std::vector<RecordingSynth::Entry> after(town.synth->entries.begin() + static_cast<long>(before),
                                             town.synth->entries.end());
    // All Sound Off first, then controllers and programs only, until past 30 s the held notes.
    ASSERT_GE(after.size(), 16u);
    EXPECT_EQ(after[0].text, "b0 78 00");
    auto firstNote = std::find_if(after.begin(), after.end(),
                                  [](const auto& e) { return e.text.rfind("9", 0) == 0; });
    ASSERT_NE(firstNote, after.end());
    // Notes come only once the position is past the target, so what precedes firstNote is the
    // silencing and the restored state, among it program 0 and a value for controller 1 on the
    // first channel.
    EXPECT_GT(firstNote->positionMs, 30000);
    EXPECT_TRUE(std::any_of(after.begin(), firstNote, [](const auto& e) { return e.text == "c0 00"; }));
    EXPECT_TRUE(std::any_of(after.begin(), firstNote, [](const auto& e) { return e.text.rfind("b0 01", 0) == 0; }));
    EXPECT_TRUE(std::any_of(firstNote, after.end(), [](const auto& e) { return e.text.rfind("91 ", 0) == 0; }));
    EXPECT_EQ(firstNote->frame, town.synth->entries[before].frame);  // the seek took no time
    EXPECT_GE(town.sequencer->getPositionMs(), 30000);
}

TEST_F(MidiFileTest, ASeekPastTheEndWrapsAndPlaysOnAndRestartsAtTheDefaultTempo) {
    // 10 s looping: a note every second.
    MidiTrack ten;
    // Note i starts at i x 1000 ms and ends 500 ms later, as 480 ticks are half a second at the
    // default tempo.
    for (int i = 0; i < 10; ++i) ten.event(i == 0 ? 0 : 480, {0x90, static_cast<uint8_t>(60 + i), 100}).event(480, {0x80, static_cast<uint8_t>(60 + i), 0});
    ten.endOfTrack();
    Played looping(oneTrack(ten), true);
    looping.seconds(0.5);
    looping.sequencer->seek(60000);
    looping.seconds(3);
    const auto notes = looping.with("90 ");
    ASSERT_GE(notes.size(), 3u);
    EXPECT_LT(notes.back().positionMs, 10000);
    EXPECT_TRUE(looping.sequencer->isActive());

    // The only tempo event comes at 4 s (twice as fast afterwards): a seek from there must
    // restart at the default tempo to land where playing lands.
    MidiTrack late;
    // 3840 ticks are eight quarters of 500 ms, so the tempo changes at 4000 ms and a quarter then
    // takes 250 ms. Note 70 + i starts at 4250 + 250 x i, which puts note 78 at 6250.
    late.event(0, {0x90, 60, 100}).tempo(3840, 250000);
    for (int i = 0; i < 12; ++i) late.event(480, {0x90, static_cast<uint8_t>(70 + i), 100});
    late.endOfTrack();
    Played straight(oneTrack(late), false);
    straight.seconds(6.26);
    const std::string reached = straight.with("90 ").back().text;
    Played sought(oneTrack(late), false);
    sought.seconds(5.5);  // the fast tempo is in force
    // If the replay from the start kept the 250 ms quarter, the last note would fall at 5000 ms
    // and a seek to 6000 would overrun the piece.
    sought.sequencer->seek(6000);
    sought.seconds(0.01);
    const auto soughtNotes = sought.with("90 ");
    EXPECT_EQ(soughtNotes.back().text, reached);
    // The seek runs on to the first event after 6000 ms, the note at 6250, which is also the last
    // one straight playing has reached at 6.26 s.
    EXPECT_EQ(sought.sequencer->getPositionMs(), 6250);
}

TEST_F(MidiFileTest, StopSendsAllSoundOffAndEndsTheVoice) {
    Played town(makeTownMidi(), true);
    town.seconds(3);
    // The request makes the song inactive at once, but the voice counts as finished only after a
    // further advance, with All Sound Off sent up to the last channel, bf.
    town.sequencer->requestStop();
    EXPECT_FALSE(town.sequencer->isActive());
    town.seconds(0.01);
    EXPECT_TRUE(town.sequencer->isFinished());
    ASSERT_GE(town.synth->entries.size(), 16u);
    EXPECT_EQ(town.synth->entries.back().text, "bf 78 00");
}

// A recording synth that counts the frames it was asked to synthesise.
struct CountingSynth : RecordingSynth {
    uint64_t synthesised = 0;
    void render(float* out, size_t frames) override {
        synthesised += frames;
        RecordingSynth::render(out, frames);
    }
};

// Into an output nobody hears, a song sends the same messages at the same times and keeps the
// same position, and its blocks are silence the synth was never asked for.
TEST_F(MidiFileTest, ASilentOutputKeepsTheMessagesAndTheTimeAndLeavesTheSynthesisOut) {
    struct Run {
        std::vector<std::string> messages;
        int32_t positionMs = 0;
        uint64_t synthesised = 0;
        bool silence = true;
    };
    const auto play = [](bool silent) {
        auto synth = std::make_shared<CountingSynth>();
        MidiSequencer sequencer(std::make_shared<const MidiSong>(parse(makeTownMidi())), synth, true, 100);
        // This switch belongs to the one mixer the tests share, so it has to be turned off again
        // before the lambda returns.
        Mixer::instance().setSilentOutput(silent);
        Run run;
        std::vector<float> block(kBufferFrames * kOutputChannels);
        for (int i = 0; i < 200; ++i) {
            // Filling the block with a non-zero value first proves that zeros found afterwards
            // were written by render() and are not left over from the previous block.
            std::fill(block.begin(), block.end(), 0.5f);
            sequencer.render(block.data(), kBufferFrames, 0, false);
            run.silence = run.silence && std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; });
        }
        Mixer::instance().setSilentOutput(false);
        for (const auto& entry : synth->entries) run.messages.push_back(std::to_string(entry.positionMs) + " " + entry.text);
        run.positionMs = sequencer.getPositionMs();
        run.synthesised = synth->synthesised;
        return run;
    };
    const Run heard = play(false);
    const Run silent = play(true);
    EXPECT_EQ(heard.synthesised, 200u * kBufferFrames);
    EXPECT_EQ(silent.synthesised, 0u);
    EXPECT_TRUE(silent.silence);
    EXPECT_GT(heard.messages.size(), 16u);
    EXPECT_EQ(silent.messages, heard.messages);
    EXPECT_EQ(silent.positionMs, heard.positionMs);
}

TEST(MidiPlayer, PlaysThroughFluidSynthAsAMixerVoice) {
    if (!findSoundfont()) GTEST_SKIP() << "no soundfont";
    OfflineRenderer renderer;
    double energy = 0;
    // The sink gets interleaved stereo, hence count * 2 samples. Squaring them keeps positive and
    // negative halves from cancelling out.
    renderer.clock().setSink([&](const float* frames, size_t count) {
        for (size_t i = 0; i < count * 2; ++i) energy += frames[i] * frames[i];
    });
    const std::string file = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/town_fluid.mid";
    { FILE* f = fopen(file.c_str(), "wb"); const std::string b = makeTownMidi(); fwrite(b.data(), 1, b.size(), f); fclose(f); }
    Midi midi;
    ASSERT_TRUE(midi.play(std::u16string(file.begin(), file.end())));
    EXPECT_TRUE(midi.isPlaying());
    renderer.clock().sleepMs(1500);
    EXPECT_GT(energy, 1.0);
    // Playback starts at the first note, position 2000, so 1500 ms bring it to about 3500; the
    // check leaves 500 ms of slack.
    EXPECT_GE(midi.getPosition(), 3000);
    midi.stop();
    EXPECT_FALSE(midi.isPlaying());
    renderer.clock().sleepMs(30);
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);
    EXPECT_FALSE(midi.play(u"/nonexistent/x.mid"));
}

}  // namespace

namespace {
TEST_F(MidiFileTest, ASeekOnAnEmptyListEndsAndTimeGoesOn) {
    Played empty(audio_fixtures::makeMidi(1, 480, {}), false);
    empty.sequencer->seek(5000);
    empty.seconds(1);
    // A song without events gives a seek nothing to advance through. The bound on the steps
    // catches a search that circles without progress.
    EXPECT_LT(empty.sequencer->getStepCount(), 10u);
    EXPECT_FALSE(empty.sequencer->isActive());
}

TEST_F(MidiFileTest, ALoopThatTakesNoTimePlaysOnceAndEnds) {
    MidiTrack chord;
    for (uint8_t note = 40; note < 100; ++note) chord.event(0, {0x90, note, 100});
    // Copied before chord gets its end of track, so that more events can still be added to the
    // copy.
    MidiTrack tempoZero = chord;
    // With a tempo of 0 a quarter lasts no time, so the 480 ticks before the last event pass at
    // once too and the loop has no length.
    tempoZero.tempo(0, 0).event(480, {0x80, 40, 0}).endOfTrack();
    chord.endOfTrack();
    MidiTrack afterController;  // controller 111 as the last event: nothing to loop
    afterController.event(0, {0x90, 60, 100}).event(480, {0x80, 60, 0}).event(0, {0xB0, 111, 0}).endOfTrack();
    const struct {
        const char* name;
        std::string file;
        size_t notes;
    } cases[] = {
        {"every delta 0", oneTrack(chord), 60},
        {"tempo 0", oneTrack(tempoZero), 60},
        {"empty list", makeMidi(1, 480, {}), 0},
        {"controller 111 last", oneTrack(afterController), 1},
    };
    for (const auto& c : cases) {
        Played played(c.file, true);
        played.seconds(5);
        EXPECT_FALSE(played.sequencer->isActive()) << c.name;
        EXPECT_EQ(played.with("90 ").size(), c.notes) << c.name;
        // One pass is little more than 60 events. Repeating a pass without length would never use
        // up the 5 seconds, so the sequencer has to notice it and end the voice.
        EXPECT_LT(played.sequencer->getStepCount(), 200u) << c.name;
    }
}

TEST_F(MidiFileTest, OneBufferHandlesABoundedNumberOfEvents) {
    // 10,000 controllers at one instant, looping every millisecond.
    MidiTrack dense;
    for (int i = 0; i < 10000; ++i) dense.event(0, {0xB0, 7, 100});
    dense.event(1, {0xB0, 7, 90}).endOfTrack();
    Played played(oneTrack(dense), true);
    // One pass has 10001 events but lasts only about 1 ms, so a single buffer spans several
    // passes. The limit of 8192 steps makes the first buffer stop partway through the first pass.
    played.sequencer->advance(kBufferFrames);
    EXPECT_LE(played.sequencer->getStepCount(), 8192u);
    played.sequencer->advance(kBufferFrames * 2);
    EXPECT_GT(played.sequencer->getStepCount(), 10001u);  // it goes on, behind its time
    EXPECT_TRUE(played.sequencer->isActive());
}

TEST_F(MidiFileTest, ManyTracksMergeInTimeOrderWithTiesInTrackOrder) {
    // Track t holds one note at tick (count - t) / 2: later tracks come first, in tied pairs.
    const int count = 5000;
    std::vector<std::string> chunks;
    std::vector<std::pair<uint32_t, int>> expected;
    for (int t = 0; t < count; ++t) {
        const auto tick = static_cast<uint32_t>((count - t) / 2);
        MidiTrack track;
        track.event(tick, {0x90, static_cast<uint8_t>(t % 128), 1}).endOfTrack();
        chunks.push_back(track.chunk());
        expected.emplace_back(tick, t);
    }
    // Pairs sort by tick and then by track number, the order the merge must give. Tracks 1 and 2
    // both fall on tick 2499, and track 1 must come first.
    std::sort(expected.begin(), expected.end());
    const MidiSong song = parse(makeMidi(1, 480, chunks));
    // One event for each track: unlike in the single-track files above, the ends of the tracks are
    // not counted here.
    ASSERT_EQ(song.events.size(), expected.size());
    uint32_t tick = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // A delta counts from the previous event of the merged list, not of its own track, so the
        // running sum must give the absolute tick.
        tick += song.events[i].delta;
        ASSERT_EQ(tick, expected[i].first) << i;
        ASSERT_EQ(song.events[i].data1, expected[i].second % 128) << i;
    }
}
}  // namespace

namespace {

// One note on program `program`.
std::u16string writeProgramPiece(const std::string& name, uint8_t program) {
    const std::string file = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + name;
    MidiTrack track;
    // The program number tells the pieces apart in what the synth records, as "c0 05" or "c0 07";
    // the note is the same in both.
    track.event(0, {0xC0, program}).event(0, {0x90, 60, 100}).event(480, {0x80, 60, 0}).endOfTrack();
    const std::string bytes = oneTrack(track);
    FILE* out = fopen(file.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    return std::u16string(file.begin(), file.end());
}

// play() returns while the synth is still being made; what is asked for meanwhile (another
// piece, a stop) is what plays once it is ready, and a synth that cannot be made ends the piece.
TEST(MidiPlayer, StartsWithoutWaitingForItsSynthAndTheLastRequestMeanwhileWins) {
    platform::ScopedRecordingNotifier notifier;
    const std::u16string first = writeProgramPiece("gated_first.mid", 5);
    const std::u16string second = writeProgramPiece("gated_second.mid", 7);
    // Declared before the players so that it is destroyed after them: the factory and the synths
    // it makes call back into this object.
    GatedSynths synths;
    OfflineRenderer renderer;

    Midi replaced;
    ASSERT_TRUE(replaced.play(first));
    ASSERT_TRUE(replaced.play(second));
    EXPECT_EQ(synths.made.load(), 0);
    EXPECT_TRUE(replaced.isPlaying());
    Midi stopped;
    ASSERT_TRUE(stopped.play(first));
    stopped.stop();
    synths.open.set();
    renderer.clock().sleepMs(100);
    // One synth for each player, not for each piece: the second play() on the same player does not
    // lead to another synth.
    EXPECT_EQ(synths.made.load(), 2);
    // Program 5 belongs to the first piece, which one player replaced and the other stopped before
    // the synths were ready, so not even its program change may be sent.
    EXPECT_FALSE(synths.sent("c0 05"));
    EXPECT_TRUE(synths.sent("c0 07"));
    EXPECT_TRUE(synths.sent("90 3c 64"));
    EXPECT_FALSE(stopped.isPlaying());
    stopped.close();
    replaced.close();
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);

    // The gate stays open once set, so this factory call fails without a wait. play() still
    // returns true, and the failure shows only afterwards, when isPlaying() turns false and the
    // voice leaves the mixer.
    synths.failing = true;
    Midi silent;
    ASSERT_TRUE(silent.play(first));
    renderer.clock().sleepMs(30);
    EXPECT_FALSE(silent.isPlaying());
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);
}

}  // namespace
