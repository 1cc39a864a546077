// dkit audio from outside: descriptions, sample-exact loop seams, the channel rules, effects,
// the MIDI sequencer's log, MP3 music, the script natives, the device and its absence, and bad
// or hostile files refused with a reason.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "run_dkit.h"

// Drives the dkit program through its command line and judges it by exit status, printed text and
// the files it writes. Each test starts from a freshly generated project of sound files, renders
// timed actions into a WAV file, and then reads the log, measures the samples or has dkit compare
// them with a plain decode. Rendering replaces the previous WAV, so a check on samples belongs to
// the latest render. The device test plays through SDL drivers picked by environment variables,
// and hands this environment to a process it starts itself so that it can signal it.
extern char** environ;

namespace {

using testing::HasSubstr;
using testing::Not;

// Gives each test its own scratch folder, so a test may delete or overwrite project files without
// disturbing the next one.
class DkitAudio : public testing::Test {
protected:
    // The project is produced by dkit itself. If that fails, the fatal assertion keeps the test
    // body from running against an empty project.
    void SetUp() override {
        out = makeScratchFolder("dkit_audio");
        p = out / "P";
        ASSERT_EQ(runDkit({"audio", "fixtures", p.string()}).status, 0);
    }
    // Environment changes outlive a test within one process. Resetting the driver here also covers
    // a device test that stopped early at a fatal assertion while "disk" or "nosuch" was set.
    void TearDown() override {
        std::filesystem::remove_all(out);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string at(const std::string& name) const { return (p / name).string(); }
    // Turns each pair into "--at", milliseconds, action, in the order given, so actions with equal
    // times keep their order on the command line. The result is in out.wav, which the next call
    // replaces.
    DkitResult render(double seconds, const std::vector<std::pair<int, std::string>>& actions,
                      const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"audio", "render", "--project", p.string(), "--seconds",
                                         std::to_string(seconds)};
        for (const auto& [ms, action] : actions) {
            args.push_back("--at");
            args.push_back(std::to_string(ms));
            args.push_back(action);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        // The output path is the last argument, so options in `extra` have to go in before it.
        args.push_back((out / "out.wav").string());
        return runDkit(args);
    }
    // The peak of the 16-bit samples of out.wav from `fromFrame` on.
    int peakFrom(size_t fromFrame) const {
        // Returns 0 when the start lies at or past the end of the data, which looks the same as
        // silence; callers therefore check the render's status first.
        const std::string bytes = readBytes(out / "out.wav");
        int peak = 0;
        // Skips a 44-byte WAV header and 4 bytes per frame (two channels of 16 bits): frame 100
        // starts at byte 444. Both channels count towards the peak.
        for (size_t i = 44 + fromFrame * 4; i + 1 < bytes.size(); i += 2) {
            // The unsigned casts keep a low byte of 0x80 or more from spreading its sign over the
            // high byte. The bytes 00 80 become -32768, whose absolute value 32768 still fits
            // because it is taken as an int.
            peak = std::max(peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                                static_cast<uint8_t>(bytes[i + 1]) << 8)));
        }
        return peak;
    }
    std::filesystem::path out, p;
};

TEST_F(DkitAudio, InfoDescribesFilesAndRefusesBadOnes) {
    DkitResult r = runDkit({"audio", "info", at("Audio/BGM/boss/battle.ogg")});
    // At 44100 Hz, 132300 frames are 3000 ms. The loop starts at 44100 and is 88200 long, so it
    // ends exactly at the end of the file.
    EXPECT_EQ(r.out, "ogg 2 ch 44100 Hz 16 bit, 132300 frames (3000 ms), loop 44100 + 88200\n");
    r = runDkit({"audio", "info", at("Audio/BGM/low.mp3")});
    EXPECT_EQ(r.out, "mp3 1 ch 22050 Hz 16 bit, 66151 frames (3000 ms)\n");
    r = runDkit({"audio", "info", at("Audio/BGM/town.mid")});
    EXPECT_EQ(r.out, "midi format 1, 3 tracks, division 480, totalMs 40000, firstNoteStartMs 2000\n");
    EXPECT_EQ(runDkit({"audio", "info", at("Audio/SE/list.wav")}).status, 0);
    for (const char* bad : {"bad/truncated.wav", "bad/notmidi.mid", "bad/junk.ogg"}) {
        r = runDkit({"audio", "info", at(bad)});
        EXPECT_EQ(r.status, 1) << bad;
        // One newline means the refusal is a single line, not a cascade of messages.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_THAT(runDkit({"audio", "info", at("bad/notmidi.mid")}).err,
                HasSubstr("The file you have tried to open is not a midi file."));
    // A missing argument gives status 2, which keeps wrong usage apart from a refused file with
    // status 1.
    EXPECT_EQ(runDkit({"audio", "info"}).status, 2);
}

TEST_F(DkitAudio, HostileFilesAreRefusedWithTheirValueOrPlayCleanly) {
    const struct {
        const char* file;
        const char* reason;
    } refused[] = {
        {"hostile/rate_2hz.wav", "sample rate 2 Hz"},
        {"hostile/rate_2g.wav", "sample rate 2147483648 Hz"},
        {"hostile/ch256.wav", "256 channels"},
        {"hostile/rate_2hz.ogg", "sample rate 2 Hz"},
        {"hostile/ext_float.wav", "extensible format whose sub-format is not PCM"},
    };
    for (const auto& c : refused) {
        const DkitResult r = runDkit({"audio", "info", at(c.file)});
        EXPECT_EQ(r.status, 1) << c.file;
        // The reason must directly follow the full path, so the message says both which file was
        // refused and which value was at fault.
        EXPECT_THAT(r.err, HasSubstr(at(c.file) + ": " + c.reason)) << c.file;
    }
    // Once an empty file with exit 0.
    const std::filesystem::path decoded = out / "decoded.wav";
    DkitResult r = runDkit({"audio", "decode", at("hostile/ch65535.wav"), decoded.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("65535 channels are outside 1..8"));
    // A refused decode must leave no output behind that could pass for a result.
    EXPECT_FALSE(std::filesystem::exists(decoded));
    // Players refuse them too: a clean render, also of a looping MIDI whose events all fall at 0.
    r = render(1, {{0, "se hostile/ch256.wav"}, {0, "se hostile/rate_2hz.wav"},
                              {0, "bgm hostile/zero_loop.mid 1"}});
    EXPECT_EQ(r.status, 0) << r.err;

    // The extensible layout decodes to the samples of the plain file.
    EXPECT_EQ(runDkit({"audio", "info", at("hostile/ext24.wav")}).out, "wav 2 ch 44100 Hz 24 bit, 4410 frames (100 ms)\n");
    const std::filesystem::path plain = out / "plain.wav";
    ASSERT_EQ(runDkit({"audio", "decode", at("hostile/ext24.wav"), decoded.string()}).status, 0);
    ASSERT_EQ(runDkit({"audio", "decode", at("hostile/plain24.wav"), plain.string()}).status, 0);
    EXPECT_EQ(readBytes(decoded), readBytes(plain));

    r = runDkit({"audio", "info", at("hostile/tracks20000.mid")});
    EXPECT_THAT(r.out, HasSubstr("midi format 1, 20000 tracks"));

    // "@N" sets the frame at which the comparison starts. A start past the end is an error, while
    // 8820, exactly the end of this file, is accepted and compares zero frames.
    r = runDkit({"audio", "compare", at("Audio/SE/hit.wav") + "@99999999", at("Audio/SE/hit.wav")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(at("Audio/SE/hit.wav") + ": the start frame 99999999 is past its end (8820 frames)"));
    EXPECT_EQ(runDkit({"audio", "compare", at("Audio/SE/hit.wav") + "@8820", at("Audio/SE/hit.wav")}).out, "0 frames equal\n");
}

// The file has 132300 frames and loops from 44100, so each further pass lasts 88200 frames. Ten
// seconds are 441000 frames, which hold the seams at 132300, 220500, 308700 and 396900; a fifth
// would fall at 485100.
TEST_F(DkitAudio, LoopSeamsMatchTheLinearDecode) {
    const DkitResult r = render(10, {{0, "bgm battle 2"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("bgm battle -> Audio/BGM/boss/battle.ogg (stream, loop by tags), returns \"\"\n"));
    for (int k = 0; k < 4; ++k) {
        EXPECT_THAT(r.out, HasSubstr("loop bgm at output frame " + std::to_string(132300 + 88200 * k) +
                                     " -> source frame 44100\n"));
    }
    const std::string lin = (out / "lin.wav").string();
    ASSERT_EQ(runDkit({"audio", "decode", at("Audio/BGM/boss/battle.ogg"), lin}).status, 0);
    const std::string rendered = (out / "out.wav").string();
    // The whole second pass must equal the decode from the loop start, so a single frame dropped
    // or doubled at the seam shows.
    EXPECT_EQ(runDkit({"audio", "compare", rendered + "@132300", lin + "@44100", "--frames", "88200"}).status, 0);
    EXPECT_EQ(runDkit({"audio", "compare", rendered, lin, "--frames", "132300"}).status, 0);
    // The counter-check: after the seam the output must not match the start of the file, which
    // proves that the comparison notices a difference.
    const DkitResult differ = runDkit({"audio", "compare", rendered + "@132300", lin, "--frames", "10"});
    EXPECT_EQ(differ.status, 1);
    EXPECT_THAT(differ.out, HasSubstr("frames differ at frame 0"));
}

TEST_F(DkitAudio, ChannelRulesAndEffects) {
    // The same file asked for again, by name or by full path, keeps playing. Each call returns the
    // name that was set before it: the stop at 400 returns "town", and so "plain" at 500 returns
    // an empty name. With music off, the call at 800 still returns the "town" set at 600.
    DkitResult r = render(3, {{0, "bgm battle 1"}, {100, "bgm battle 1"}, {200, "bgm Audio/BGM/boss/battle.ogg 1"},
                              {300, "bgm town 1"}, {400, "bgm \"\""}, {500, "bgm plain 2"}, {600, "bgm town 2"},
                              {700, "music off"}, {800, "bgm town 1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("bgm battle -> Audio/BGM/boss/battle.ogg (unchanged), returns \"battle\""));
    EXPECT_THAT(r.out, HasSubstr("bgm Audio/BGM/boss/battle.ogg -> Audio/BGM/boss/battle.ogg (unchanged)"));
    EXPECT_THAT(r.out, HasSubstr("bgm  ->  (stopped), returns \"town\""));
    EXPECT_THAT(r.out, HasSubstr("bgm plain -> Audio/BGM/plain.ogg (stream), returns \"\""));
    EXPECT_THAT(r.out, HasSubstr("bgm town -> Audio/BGM/town.mid (music off), returns \"town\""));
    // Frame 30870 is 700 ms; 1024 frames (about 23 ms) are allowed for the sound to end. The range
    // also covers the "town" asked for at 800 ms, which must stay silent.
    EXPECT_EQ(peakFrom(44100 * 7 / 10 + 1024), 0);  // silent after "music off"

    r = render(4, {{0, "se hit"}, {0, "se HIT.WAV"}, {0, "se hit.ogg"}, {0, "se deep"}, {100, "se long wait"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("se hit -> Audio/SE/hit.wav\nse HIT.WAV -> Audio/SE/hit.wav\n"
                                 "se hit.ogg -> Audio/SE/hit.ogg\nse deep -> nothing\n"
                                 "se long -> Audio/SE/long.wav, waited"));
    // The effect starts at 100 ms, so its end is due at 3100 ms, frame 136710, with 2048 frames of
    // slack.
    EXPECT_EQ(peakFrom(44100 * 31 / 10 + 2048), 0);  // the waited effect stopped after 3,000 ms
    // With the WAV gone, the bare name falls to the MP3 although hit.ogg exists too, which pins
    // the order in which extensions are tried.
    std::filesystem::remove(p / "Audio/SE/hit.wav");
    r = render(0.1, {{0, "se hit"}});
    EXPECT_THAT(r.out, HasSubstr("se hit -> Audio/SE/hit.mp3"));
}

TEST_F(DkitAudio, MidiSequencerLog) {
    DkitResult r = runDkit({"audio", "midi", at("Audio/BGM/town.mid"), "--seconds", "50"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("totalMs 40000 firstNoteStartMs 2000\n"));
    EXPECT_THAT(r.out, HasSubstr("frame 0 pos 2000: 90 3c 64\n"));
    // Playback begins at the first note, position 2000, so the end at 40000 is reached after 38 s:
    // 38 * 44100 = 1675800. The 50 seconds asked for are needed to get past it.
    EXPECT_THAT(r.out, HasSubstr("frame 1675800 pos 6100: loop -> event after controller 111\n"));
    // The universal General MIDI reset reaches the output, while the messages starting with 41 and
    // 43 must be absent from the log.
    EXPECT_THAT(r.out, HasSubstr("sysex 7e 7f 09 01\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("sysex 41")));
    EXPECT_THAT(r.out, Not(HasSubstr("sysex 43")));
    r = runDkit({"audio", "midi", at("Audio/BGM/town.mid"), "--seconds", "3", "--volume", "50"});
    // At volume 50 the velocity 0x64 (100) becomes 0x4a (74), not 50: the scale is not linear.
    EXPECT_THAT(r.out, HasSubstr("pos 2000: 90 3c 4a\n"));
    r = runDkit({"audio", "midi", at("Audio/BGM/town.mid"), "--seconds", "32", "--seek", "30000@1000"});
    // Looks at the log from the seek on. ": 9" finds the first note-on there, and the program
    // change must come before it, or the note would sound with the wrong instrument.
    const std::string afterSeek = r.out.substr(r.out.find("seek 30000"));
    const size_t firstNote = afterSeek.find(": 9");
    ASSERT_NE(firstNote, std::string::npos);
    EXPECT_THAT(afterSeek.substr(0, firstNote), HasSubstr(": c0 00"));
    // The twelve characters before the match are enough for "pos " and a five-digit position, so
    // this shows that the first note lies at 30000 or shortly after.
    EXPECT_THAT(afterSeek.substr(firstNote - 12, 30), HasSubstr("pos 30"));

    r = render(2, {{0, "bgm town 1"}}, {"--synth", "fluid"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Checks that the synthesizer gives audible sound, without pinning its samples.
    EXPECT_GT(peakFrom(0), 100);
}

TEST_F(DkitAudio, Mp3MusicOnBothChannels) {
    const DkitResult r = render(7, {{0, "bgm field 1"}, {0, "bgs field 1"}, {4000, "seek bgm 1000"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("bgm field -> Audio/BGM/field.mp3 (mp3)"));
    EXPECT_THAT(r.out, HasSubstr("bgs field -> Audio/BGS/field.mp3 (mp3)"));
    // 264600 frames are 6 s. The ambient channel loops there although the music was moved at 4 s,
    // so a seek on one channel leaves the other alone.
    EXPECT_THAT(r.out, HasSubstr("loop bgs at output frame 264600 -> source frame 0"));
    const std::string lin = (out / "field.wav").string();
    ASSERT_EQ(runDkit({"audio", "decode", at("Audio/BGM/field.mp3"), lin}).status, 0);
    // From 4 s the music channel plays from 1 s; the ambient copy from 4 s adds to it, so compare
    // a render of the music alone.
    const DkitResult alone = render(5, {{0, "bgm field 1"}, {4000, "seek bgm 1000"}});
    ASSERT_EQ(alone.status, 0);
    // Output frame 176400 is 4 s, and source frame 44100 is the 1000 ms sought. The 44100 frames
    // compared are the rest of the 5-second render.
    EXPECT_EQ(runDkit({"audio", "compare", (out / "out.wav").string() + "@176400", lin + "@44100",
                       "--frames", "44100"}).status, 0);
}

TEST_F(DkitAudio, ScriptNatives) {
    // The failing playBGM() call is reported on the error stream, yet the render finishes with
    // status 0.
    const DkitResult r = runDkit({"audio", "render", "--project", p.string(), "--seconds", "5", "--script",
                                  at("Scripts/sound.txt"), (out / "o.wav").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("trace 0 ms: \ntrace 0 ms: battle\ntrace 3000 ms: after\n"));
    EXPECT_THAT(r.err, HasSubstr("GlobalFunctionCallException: playBGM()"));
    EXPECT_THAT(r.err, HasSubstr("The number of arguments is invalid."));
}

TEST_F(DkitAudio, DeviceAndItsAbsence) {
    const std::filesystem::path raw = out / "o.raw";
    // SDL's disk driver writes what a device would get into a file, so playback can be inspected
    // without sound hardware.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    DkitResult r = runDkit({"audio", "play", "--project", p.string(), "--seconds", "2", "--at", "0", "bgm battle 1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readBytes(raw);
    // The disk driver writes at real-time pace: a loaded machine writes fewer buffers.
    EXPECT_GT(bytes.size(), 2u * 44100 * 8 / 4);
    // Two seconds at 8 bytes a frame are 705600 bytes; a quarter up to one and a half times that
    // is accepted.
    EXPECT_LT(bytes.size(), 2u * 44100 * 8 * 3 / 2);
    EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos);

    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    r = runDkit({"audio", "play", "--project", p.string(), "--seconds", "2", "--at", "0", "bgm battle 1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.err, HasSubstr("audio output unavailable ("));
    // The first and the last match coincide, so the notice is not repeated.
    EXPECT_EQ(r.err.find("sound is off"), r.err.rfind("sound is off"));

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string program = std::string(std::getenv("KIT_BIN_DIR") ? std::getenv("KIT_BIN_DIR") : "bin") + "/dkit";
    // Thirty seconds of playing are far more than the two allowed after the signal, so a timely
    // end must come from SIGINT. They also bound the wait should the signal be ignored.
    std::vector<std::string> args = {program, "audio", "play", "--project", p.string(), "--seconds", "30",
                                     "--at", "0", "bgm battle 1"};
    std::vector<char*> argv;
    // The pointers refer into the strings of `args`, which must stay unchanged until the process
    // is started.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::filesystem::path printed = out / "play.txt";
    posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once the first action is printed the program is playing (and handles SIGINT).
    for (int i = 0; i < 1000 && readBytes(printed).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(readBytes(printed).empty());
    const auto start = std::chrono::steady_clock::now();
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The program has to handle the signal and exit by itself; being killed by it would fail here.
    // 130 is 128 plus SIGINT's number 2, as shells report it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
}

}  // namespace
