// dkit audio: writes the sound fixtures, describes and decodes sound files, compares WAV
// frames, runs the MIDI sequencer on the recording synth, and renders or plays the three
// channels with timed actions (offline through the mixer's offline clock, or on the device).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "audio_fixtures.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "dkit_numbers.h"
#include "foundation/text_conversion.h"
#include "media/audio/audio_manager.h"
#include "media/audio/audio_output.h"
#include "media/audio/midi.h"
#include "media/audio/midi_file.h"
#include "media/audio/midi_sequencer.h"
#include "media/audio/mixer.h"
#include "media/audio/offline_renderer.h"
#include "media/audio/sound_natives.h"
#include "media/audio/wav_decoder.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"
#include "platform/clock.h"
#include "platform/read_file.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace audio_command {

namespace {

using namespace audio;

using dkit::parseNumber;

// The test is an exact match on what audioExtension returns, so any folding of case has to happen
// there. A true result sends info to the MIDI parser instead of a PCM decoder.
bool isMidiName(const std::string& path) {
    const std::u16string extension = audioExtension(toWide(path));
    return extension == u".mid" || extension == u".midi";
}

// 16-bit PCM of the decoder's samples (8-bit unsigned, 24- and 32-bit signed).
std::string toPcm16(const uint8_t* data, size_t bytes, int bits) {
    // 16-bit data is already in the output layout, low byte first, and is copied as it is.
    if (bits == 16) return std::string(reinterpret_cast<const char*>(data), bytes);
    std::string out;
    const size_t width = static_cast<size_t>(bits / 8);
    // The bound drops a trailing partial sample: 7 bytes of 24-bit data give two samples and the
    // last byte is ignored.
    for (size_t i = 0; i + width <= bytes; i += width) {
        int16_t s = 0;
        // 8-bit samples are unsigned around 128, so byte 128 becomes 0, byte 0 becomes -32768 and
        // byte 255 becomes 32512. Wider samples keep just their top two bytes, without rounding:
        // the 24-bit bytes 56 34 12 (hex) become 0x1234.
        if (bits == 8) s = static_cast<int16_t>((data[i] - 128) << 8);
        else s = static_cast<int16_t>(data[i + width - 2] | data[i + width - 1] << 8);
        out.push_back(static_cast<char>(s & 0xFF));
        out.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
    return out;
}

// The header states 16 bits whatever the source was, so callers must convert first: decode does it
// with toPcm16 and render with floatToPcm16.
std::string wavFile(int channels, int rate, const std::string& pcm16) {
    return audio_fixtures::makeRiff({{"fmt ", audio_fixtures::pcmFormatChunk(1, channels, rate, 16)},
                                     {"data", pcm16}});
}

// Turns a failed write into the command's exit status. Zero means success, which is why callers
// can return the result directly or test it as a condition.
int save(const std::filesystem::path& path, const std::string& bytes) {
    if (auto error = platform::saveFileAtomically(path, bytes)) return dkit::fail(*error);
    return 0;
}

// Writes the project files first and the seeds after them, under one folder. It stops at the first
// file that can't be saved and leaves those already written in place.
int fixtures(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("audio fixtures");
    const std::filesystem::path folder(args[0]);
    std::vector<audio_fixtures::FixtureFile> files = audio_fixtures::projectFiles();
    // The temporary vector lives until the loop ends, so its elements can be moved from rather
    // than copied.
    for (auto& seed : audio_fixtures::seedFiles()) files.push_back(std::move(seed));
    for (const auto& file : files) {
        std::error_code error;
        // The overload with an error code doesn't throw for file system errors. The code isn't
        // examined; the save that follows reports its own failure.
        std::filesystem::create_directories((folder / file.name).parent_path(), error);
        if (int status = save(folder / file.name, file.bytes)) return status;
    }
    return 0;
}

int info(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("audio info");
    const std::string& path = args[0];
    if (isMidiName(path)) {
        try {
            const MidiSong song = readMidiFile(toWide(path));
            // With a time code division the number shown is ticks per second, otherwise it is the
            // division from the file.
            std::printf("midi format %d, %d tracks, division %s%d, totalMs %d, firstNoteStartMs %u\n",
                        song.format, song.trackCount, song.timeCode ? "time code " : "",
                        song.timeCode ? static_cast<int>(song.ticksPerSecond) : song.division,
                        song.totalMs, song.firstNoteStartMs);
            return 0;
        } catch (const MidiFileException& e) {
            return dkit::fail(toMultiByte(e.getMessage()));
        }
    }
    std::unique_ptr<PCMDecoder> decoder = makeDecoderForPath(toWide(path));
    if (!decoder->openFile(path)) return dkit::fail(path + ": " + decoder->getError());
    // The decoder counts its total in units of its own, so it is turned into bytes and then into
    // frames. With 4-byte frames, 1,000 units of 4 bytes and 4,000 units of 1 byte both come to
    // 1,000 frames.
    const int64_t frames = decoder->total * decoder->bytesPerUnit() / decoder->blockAlign();
    std::printf("%s %d ch %d Hz %d bit, %lld frames (%lld ms)", decoder->kind(), decoder->channels,
                decoder->samplesPerSecond, decoder->bitsPerSample, static_cast<long long>(frames),
                static_cast<long long>(decoder->positionToMs(decoder->total)));
    // The two numbers are the loop's start and its length, not its start and end.
    if (decoder->hasLoopTags()) std::printf(", loop %u + %u", decoder->loopStart, decoder->loopLength);
    std::printf("\n");
    return 0;
}

// Pulls blocks from the decoder until the wanted length, the end of the sound or a failed fill,
// converting each block to 16 bits on the way.
int decode(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool loop = false;
    // -1 stands for no limit. frameCount below refuses negative numbers, so the value can't also
    // come from the command line.
    int64_t frames = -1;
    const auto frameCount = [&](const std::string& text) { return parseNumber(text, frames) && frames >= 0; };
    // A looping decode has no natural end, so --loop is accepted only together with --frames;
    // without a limit the fill loop could run on for good.
    if (!dkit::OptionReader().flag("--loop", loop).value("--frames", frameCount).read(args, files) ||
        files.size() != 2 || (loop && frames < 0)) {
        return dkit::usageError("audio decode");
    }
    std::unique_ptr<PCMDecoder> decoder = makeDecoderForPath(toWide(files[0]));
    if (!decoder->openFile(files[0])) return dkit::fail(files[0] + ": " + decoder->getError());
    const size_t frameBytes = static_cast<size_t>(decoder->blockAlign());
    // The limit is in bytes of the decoder's own format, not of the output. SIZE_MAX lets the loop
    // run until the decoder reports the end.
    const size_t wanted = frames < 0 ? SIZE_MAX : static_cast<size_t>(frames) * frameBytes;
    std::string pcm;
    // The size is rounded down to whole frames so that a full block never splits one: with 6-byte
    // frames it is 16,380 bytes, not 16,384.
    std::vector<uint8_t> buffer(16384 - 16384 % frameBytes);
    size_t done = 0;
    while (done < wanted) {
        size_t produced = 0;
        bool ended = false;
        // The last request is cut to what is still wanted, so the output can't exceed the
        // requested frame count.
        const size_t size = std::min(buffer.size(), wanted - done);
        // A failed fill ends the loop but not the command: what was decoded up to then is still
        // written.
        if (!decoder->fill(buffer.data(), size, produced, ended, loop)) break;
        pcm += toPcm16(buffer.data(), produced, decoder->bitsPerSample);
        // Counts source bytes, to match wanted. The output grows at another pace, for example
        // twice as fast for 8-bit input.
        done += produced;
        // Tested after the block is stored, because the fill that reports the end can also deliver
        // data.
        if (ended) break;
    }
    return save(files[1], wavFile(decoder->channels, decoder->samplesPerSecond, pcm));
}

// "file.wav@123": the file and the first frame.
bool splitAt(const std::string& text, std::string& file, int64_t& frame) {
    const size_t at = text.rfind('@');
    file = text.substr(0, at);
    frame = 0;
    return at == std::string::npos || (parseNumber(text.substr(at + 1), frame) && frame >= 0);
}

// Loads both files whole and compares them frame by frame as raw bytes, each from its own start
// frame. This allows a stretch of one file to be matched with a shifted stretch of the other.
int compare(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int64_t frames = -1;
    const auto frameCount = [&](const std::string& text) { return parseNumber(text, frames) && frames >= 0; };
    if (!dkit::OptionReader().value("--frames", frameCount).read(args, files) || files.size() != 2) {
        return dkit::usageError("audio compare");
    }
    WavDecoder wav[2];
    std::string data[2];
    int64_t first[2];
    for (int k = 0; k < 2; ++k) {
        std::string file;
        if (!splitAt(files[static_cast<size_t>(k)], file, first[k])) return dkit::usageError("audio compare");
        if (!wav[k].openFile(file)) return dkit::fail(file + ": " + wav[k].getError());
        // For this decoder the total is used as a byte count, both here and in the division by the
        // block size below.
        data[k].resize(static_cast<size_t>(wav[k].total));
        wav[k].read(reinterpret_cast<uint8_t*>(data[k].data()), data[k].size());
        const int64_t length = wav[k].total / wav[k].blockAlign();
        // A start exactly at the end is allowed and leaves nothing to compare. For a file of 100
        // frames, @100 passes and @101 fails.
        if (first[k] > length) {
            return dkit::fail(file + ": the start frame " + std::to_string(first[k]) + " is past its end (" +
                              std::to_string(length) + " frames)");
        }
    }
    const size_t frameBytes = static_cast<size_t>(wav[0].blockAlign());
    if (wav[1].blockAlign() != wav[0].blockAlign()) return dkit::fail("the two files have different frame sizes");
    // Frames left after each start. The check above keeps both values from being negative.
    const int64_t available[2] = {static_cast<int64_t>(data[0].size() / frameBytes) - first[0],
                                  static_cast<int64_t>(data[1].size() / frameBytes) - first[1]};
    // Without --frames the shorter remainder sets the count, and extra frames in the longer file
    // are ignored. With --frames the count stands, and a file that runs out first counts as a
    // difference.
    const int64_t count = frames >= 0 ? frames : std::min(available[0], available[1]);
    for (int64_t f = 0; f < count; ++f) {
        // The two length tests must come first: string::compare throws when the offset lies beyond
        // the end of the data.
        if (f >= available[0] || f >= available[1] ||
            data[0].compare(static_cast<size_t>(first[0] + f) * frameBytes, frameBytes, data[1],
                            static_cast<size_t>(first[1] + f) * frameBytes, frameBytes) != 0) {
            // Prints the offset in the comparison, then the absolute frame in each file. A
            // difference 5 frames into A.wav@100 and B.wav shows as 5, 105 and 5.
            std::printf("frames differ at frame %lld (%lld in A, %lld in B)\n", static_cast<long long>(f),
                        static_cast<long long>(first[0] + f), static_cast<long long>(first[1] + f));
            return 1;
        }
    }
    std::printf("%lld frames equal\n", static_cast<long long>(count));
    return 0;
}

// Steps the sequencer by hand, without a device or a clock. Time is just the number of frames
// passed to advance, so the printed frame numbers don't depend on how fast the machine is.
int midi(const std::vector<std::string>& args) {
    double seconds = 60;
    int64_t volume = 100, seekMs = -1, seekAt = -1;
    bool loop = true;
    std::vector<std::string> files;
    const bool read = dkit::OptionReader()
                          .value("--seconds", [&](const std::string& text) { return dkit::parseDecimal(text, seconds); })
                          .number("--volume", volume)
                          .value("--seek",
                                 [&](const std::string& value) {
                                     // The part before @ is the song position to jump to and the
                                     // part after it is the output time of the jump, both in ms.
                                     // "5000@2000" jumps to 5 s in the song once 2 s have been
                                     // output.
                                     const size_t at = value.find('@');
                                     return at != std::string::npos && parseNumber(value.substr(0, at), seekMs) &&
                                            parseNumber(value.substr(at + 1), seekAt);
                                 })
                          .flag("--no-loop", loop, false)
                          .read(args, files);
    if (!read || files.size() != 1 || seconds < 0) return dkit::usageError("audio midi");
    const std::string file = files[0];
    std::shared_ptr<const MidiSong> song;
    try {
        song = std::make_shared<const MidiSong>(readMidiFile(toWide(file)));
    } catch (const MidiFileException& e) {
        return dkit::fail(toMultiByte(e.getMessage()));
    }
    std::printf("totalMs %d firstNoteStartMs %u\n", song->totalMs, song->firstNoteStartMs);
    auto synth = std::make_shared<RecordingSynth>();
    // Set before the sequencer is built, so that messages sent from its very first step are
    // printed too.
    synth->onEntry = [](const RecordingSynth::Entry& entry) {
        std::printf("frame %llu pos %lld: %s\n", static_cast<unsigned long long>(entry.frame),
                    static_cast<long long>(entry.positionMs), entry.text.c_str());
    };
    MidiSequencer sequencer(song, synth, loop, static_cast<int32_t>(volume));
    const uint64_t total = static_cast<uint64_t>(seconds * kOutputRate);
    // Multiplying before dividing keeps the precision: at 44,100 Hz, 2000 ms gives frame 88,200.
    // Without --seek the value is one that done never reaches.
    const uint64_t seekFrame = seekAt >= 0 ? static_cast<uint64_t>(seekAt) * kOutputRate / 1000 : UINT64_MAX;
    bool sought = false;
    // With looping off the sequencer can finish early, which ends the run before the requested
    // time.
    for (uint64_t done = 0; done < total && !sequencer.isFinished();) {
        if (!sought && done >= seekFrame) {
            std::printf("seek %lld at frame %llu\n", static_cast<long long>(seekMs), static_cast<unsigned long long>(done));
            sequencer.seek(seekMs);
            sought = true;
        }
        uint64_t step = std::min<uint64_t>(kBufferFrames, total - done);
        // Shortens the block before the seek so that it ends exactly on the seek frame. With
        // blocks of 1,000 frames and a seek at 2,500 the steps are 1,000, 1,000 and 500. The step
        // can't become zero, since seekFrame is greater than done here.
        if (!sought && seekFrame > done) step = std::min(step, seekFrame - done);
        sequencer.advance(step);
        done += step;
    }
    return 0;
}

// ---- render and play ----

struct Action {
    // Milliseconds of output time from the start of the run; parseScene refuses negative values.
    int64_t atMs;
    // The verb followed by its arguments. parseScene stores just those lists that validAction
    // accepts, and perform relies on this when it indexes them unchecked.
    std::vector<std::string> words;
};

// Gives null for an unknown name. perform dereferences the result directly, so a verb or channel
// name added to validAction must be known here as well.
Audio* channelNamed(AudioManager& manager, const std::string& name) {
    if (name == "bgm") return &manager.getBgm();
    if (name == "bgs") return &manager.getBgs();
    if (name == "se") return &manager.getSe();
    return nullptr;
}

// Checks the verb, the number of words and the fixed words, so a bad scene is refused before any
// sound starts. Numbers aren't examined here; perform parses them.
bool validAction(const std::vector<std::string>& w) {
    if (w.empty()) return false;
    const std::string& verb = w[0];
    if (verb == "bgm" || verb == "bgs") return w.size() == 2 || w.size() == 3;
    if (verb == "se") return w.size() == 2 || (w.size() == 3 && w[2] == "wait");
    if (verb == "stop") return w.size() == 2 && (w[1] == "bgm" || w[1] == "bgs" || w[1] == "se");
    if (verb == "seek") return w.size() == 3 && w[1] == "bgm";
    if (verb == "volume") return w.size() == 3 && (w[1] == "bgm" || w[1] == "bgs" || w[1] == "se");
    if (verb == "music") return w.size() == 2 && (w[1] == "on" || w[1] == "off");
    return false;
}

// Carries out one action and prints one line about it. render and play share it, so their logs
// have the same form for the same scene.
void perform(AudioManager& manager, const Action& action) {
    const std::vector<std::string>& w = action.words;
    const std::string& verb = w[0];
    if (verb == "bgm" || verb == "bgs") {
        Audio& channel = *channelNamed(manager, verb);
        // A music action without a mode uses 0.
        int64_t mode = 0;
        if (w.size() == 3) parseNumber(w[2], mode);
        // Actions are split at white space, which can't yield an empty word, so two quote
        // characters stand for the empty name.
        const std::string name = w[1] == "\"\"" ? "" : w[1];
        // The chosen path and the reason for the choice are read after this call, while the
        // returned string is what the call itself handed back.
        const std::u16string previous = channel.playMusic(toWide(name), static_cast<int32_t>(mode));
        std::printf("%s %s -> %s (%s), returns \"%s\"\n", verb.c_str(), name.c_str(),
                    toMultiByte(channel.getCurrentPath()).c_str(), channel.getLastChoice().c_str(),
                    toMultiByte(previous).c_str());
    } else if (verb == "se") {
        const bool wait = w.size() == 3;
        manager.playSound(toWide(w[1]), wait);
        // Read after playSound to show which file the name led to; an empty path is printed as
        // "nothing".
        const std::u16string path = manager.getSe().getLastEffectPath();
        std::printf("se %s -> %s%s\n", w[1].c_str(), path.empty() ? "nothing" : toMultiByte(path).c_str(),
                    wait ? ", waited" : "");
    } else if (verb == "stop") {
        Audio& channel = *channelNamed(manager, w[1]);
        if (w[1] == "se") channel.stopSound();
        else channel.stopMusic();
        std::printf("stop %s\n", w[1].c_str());
    } else if (verb == "seek") {
        int64_t ms = 0;
        parseNumber(w[2], ms);
        Audio& channel = manager.getBgm();
        // The channel has a separate player for each kind of source. Those that are absent or not
        // playing are passed over, so with nothing playing the seek only prints its line.
        for (IAudioPlayer* player : {channel.getMidiPlayer(), channel.getMciPlayer(), channel.getAcmPlayer(),
                                     channel.getStreamPlayer()}) {
            if (player && player->isPlaying()) player->seek(ms);
        }
        std::printf("seek bgm %lld\n", static_cast<long long>(ms));
    } else if (verb == "volume") {
        int64_t volume = 100;
        parseNumber(w[2], volume);
        channelNamed(manager, w[1])->setVolume(static_cast<int32_t>(volume));
        std::printf("volume %s %lld\n", w[1].c_str(), static_cast<long long>(volume));
    } else if (verb == "music") {
        Audio& channel = manager.getBgm();
        const bool on = w[1] == "on";
        // Switching music off also stops it. Switching it on plays the channel's current path
        // again with mode 1, or does nothing more when that path is empty.
        channel.setMusicEnabled(on);
        if (!on) channel.stopMusic();
        else if (!channel.getCurrentPath().empty()) channel.playMusic(channel.getCurrentPath(), 1);
        std::printf("music %s\n", w[1].c_str());
    }
    // Pushes the line out at once, so that a reader on a pipe sees it when the action happens.
    std::fflush(stdout);
}

// Prints each loop seam of the channel's streaming players as it is heard.
void observeSeams(Audio& channel, const char* name) {
    // The cast gives null for an absent player and for one that isn't an AudioPlayer, and both are
    // skipped. The observer keeps the name pointer itself, so callers must pass text that outlives
    // the players, such as a literal.
    for (IAudioPlayer* player : {channel.getStreamPlayer(), channel.getMciPlayer()}) {
        if (auto* streaming = dynamic_cast<AudioPlayer*>(player)) {
            streaming->setSeamObserver([name](uint64_t frame, int64_t source) {
                std::printf("loop %s at output frame %llu -> source frame %lld\n", name,
                            static_cast<unsigned long long>(frame), static_cast<long long>(source));
                std::fflush(stdout);
            });
        }
    }
}

// What render and play take from the command line. The defaults double as marks for options that
// weren't given.
struct SceneOptions {
    std::string project;
    // Negative until --seconds is read, which lets parseScene insist on the option.
    double seconds = -1;
    std::string synth = "log";
    std::string script;
    std::vector<Action> actions;
    std::vector<std::string> positional;
};

// Reads the options for both render and play and checks what they have in common. Rules about the
// script and the output file are left to the two callers.
bool parseScene(const std::vector<std::string>& args, SceneOptions& options) {
    const bool read =
        dkit::OptionReader()
            .text("--project", options.project)
            .value("--seconds", [&](const std::string& text) { return dkit::parseDecimal(text, options.seconds); })
            .text("--synth", options.synth)
            .text("--script", options.script)
            .values("--at", 2,
                    [&](const std::vector<std::string>& values) {
                        // Each --at brings two values, the time and the whole action as one
                        // argument: 1500 and "bgm town 0" become atMs 1500 and three words.
                        // Splitting at white space means a sound name can't contain a space.
                        Action action;
                        if (!parseNumber(values[0], action.atMs) || action.atMs < 0) return false;
                        std::istringstream words(values[1]);
                        for (std::string word; words >> word;) action.words.push_back(word);
                        if (!validAction(action.words)) return false;
                        options.actions.push_back(action);
                        return true;
                    })
            .read(args, options.positional);
    if (!read) return false;
    // Actions can be given in any order. The stable sort keeps those with equal times in the order
    // typed, so a volume change written before a bgm at the same time still comes first.
    std::stable_sort(options.actions.begin(), options.actions.end(),
                     [](const Action& a, const Action& b) { return a.atMs < b.atMs; });
    return !options.project.empty() && options.seconds >= 0 && (options.synth == "log" || options.synth == "fluid");
}

// Releases the channels before the manager that owns access to them is shut down. render and play
// call it while their own locals still exist, so what the audio code refers to there is still
// valid.
void releaseAll(AudioManager& manager) {
    for (Audio* channel : {&manager.getBgm(), &manager.getBgs(), &manager.getSe()}) channel->release();
    AudioManager::shutdown();
}

// Runs the script on a thread, one hand-over per 16 ms of output, until it ends or `endMs`.
int runScript(const std::string& file, const std::filesystem::path& project, uint32_t endMs) {
    // Read before any global state is changed, so a missing script can return without clean-up.
    std::optional<std::string> bytes = platform::readRegularFile(file);
    if (!bytes) return dkit::fail(file + ": cannot read the script");
    platform::Clock& clock = platform::currentClock();
    // The sink is global and holds a reference to the clock, so it is removed before returning.
    // Trace lines carry the clock's time rather than the time the run takes.
    setTraceSink([&clock](std::u16string_view line) {
        std::printf("trace %u ms: %s\n", clock.nowMs(), toMultiByte(line).c_str());
        std::fflush(stdout);
    });
    initScriptLibrary();
    registerGlobalWaits();
    registerSoundFunctions();
    int status = 0;
    {
        // The inner block destroys the interpreter while the trace sink is still set, so a line
        // traced during its shutdown still has somewhere to go.
        Interpreter vm;
        vm.setIncludeGlobalScript(false);
        vm.setWorkingFolder(project);
        vm.setSourceName(toWide(file));
        try {
            vm.compileScript(toWide(*bytes));
        } catch (const CompileException& e) {
            dkit::printReport(stderr, e.reportUtf8());
            // Records the failure instead of returning, so that the sink is still cleared below.
            status = 1;
        }
        if (status == 0 && vm.start()) {
            // Lets the script run to its first suspension before the clock is moved, so its
            // opening calls happen at the current time.
            vm.waitForSuspension();
            // The time is tested only between steps, so the last step can pass endMs. From 0 to
            // 1000 ms, with nothing else moving the clock, there are 63 steps and it stops at
            // 1008; render cuts off the surplus.
            while (vm.isRunning() && clock.nowMs() < endMs) {
                clock.sleepMs(16);
                vm.resumeAndWait();
            }
            // Also ends a script that was still running when the time ran out.
            vm.stop();
        }
    }
    setTraceSink(nullptr);
    return status;
}

// Performs the timed actions, then the script, on the renderer's clock, and collects the mixed
// output in memory. The file is written last, so a failed script leaves the output path untouched.
int render(const std::vector<std::string>& args) {
    SceneOptions options;
    if (!parseScene(args, options) || options.positional.size() != 1) return dkit::usageError("audio render");
    picture_io::setProjectFolder(options.project);
    if (options.synth == "log") {
        // Set before the manager is first requested, so that players created from then on use the
        // recording synth. With "fluid" the default factory is left alone.
        Midi::setDefaultSynthFactory([](std::string&) { return std::make_unique<RecordingSynth>(); });
    }
    // Declared before the renderer, whose sink refers to it, so it is destroyed after the
    // renderer.
    std::string pcm;
    OfflineRenderer renderer;
    renderer.clock().setSink([&pcm](const float* frames, size_t count) {
        // The sink gets interleaved floats, and count is in frames, so it is multiplied by the
        // channels. Each sample is stored low byte first, as WAV needs.
        for (size_t i = 0; i < count * kOutputChannels; ++i) {
            const int16_t s = floatToPcm16(frames[i]);
            pcm.push_back(static_cast<char>(s & 0xFF));
            pcm.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    });
    AudioManager& manager = AudioManager::getInstance();
    observeSeams(manager.getBgm(), "bgm");
    observeSeams(manager.getBgs(), "bgs");
    const uint32_t endMs = static_cast<uint32_t>(options.seconds * 1000);
    platform::Clock& clock = renderer.clock();
    int status = 0;
    for (const Action& action : options.actions) {
        // The list is sorted by time, so the first action after the end means the rest are later
        // still.
        if (action.atMs > endMs) break;
        // Sleeping on this clock moves the render forward. An earlier action can have used up
        // time, such as an effect that was waited for; if the clock is at 1400, an action due at
        // 1000 runs at once. The test also keeps the unsigned subtraction from wrapping.
        if (clock.nowMs() < action.atMs) clock.sleepMs(static_cast<uint32_t>(action.atMs) - clock.nowMs());
        perform(manager, action);
    }
    // The script starts at the time the actions have reached, not at 0, and shares the same end.
    if (!options.script.empty()) status = runScript(options.script, options.project, endMs);
    if (clock.nowMs() < endMs) clock.sleepMs(endMs - clock.nowMs());
    releaseAll(manager);
    // Whole frames for the requested time, at 4 bytes each (two 16-bit channels). 1500 ms gives
    // 66,150 frames or 264,600 bytes. Output beyond this, from whole clock steps, is trimmed.
    const size_t wanted = static_cast<size_t>(static_cast<uint64_t>(endMs) * kOutputRate / 1000) * 4;
    if (pcm.size() > wanted) pcm.resize(wanted);
    // Checked after the release, so a failed script still shuts the channels down.
    if (status != 0) return status;
    return save(options.positional[0], wavFile(kOutputChannels, kOutputRate, pcm));
}

int play(const std::vector<std::string>& args) {
    SceneOptions options;
    // Playing on the device takes no output file and refuses --script.
    if (!parseScene(args, options) || !options.positional.empty() || !options.script.empty()) {
        return dkit::usageError("audio play");
    }
    // _Exit ends the process at once, without running destructors, and may be called from a signal
    // handler. 130 is the usual status for a program ended by Ctrl+C, 128 plus signal 2.
    std::signal(SIGINT, [](int) { std::_Exit(130); });
    picture_io::setProjectFolder(options.project);
    AudioManager& manager = AudioManager::getInstance();
    observeSeams(manager.getBgm(), "bgm");
    observeSeams(manager.getBgs(), "bgs");
    // Taken after the manager is obtained, so setting it up doesn't eat into the time of the first
    // action.
    const auto start = std::chrono::steady_clock::now();
    // Waits for a point counted from the start, not for a duration, so delays don't add up. If an
    // action at 1000 takes 40 ms, the one at 2000 is still on time; a moment already past returns
    // at once.
    auto sleepUntil = [&](int64_t ms) { std::this_thread::sleep_until(start + std::chrono::milliseconds(ms)); };
    const auto endMs = static_cast<int64_t>(options.seconds * 1000);
    for (const Action& action : options.actions) {
        if (action.atMs > endMs) break;
        sleepUntil(action.atMs);
        perform(manager, action);
    }
    sleepUntil(endMs);
    releaseAll(manager);
    return 0;
}

// Nothing here reads the array: building its elements at program start is what registers the
// commands. A new command needs an entry here with its name, usage line, help text and handler.
const dkit::Registration audioRegistrations[] = {
    dkit::Registration({"audio fixtures", "audio fixtures DIR",
                        "Writes the sound fixture project (Audio/BGM, Audio/BGS, Audio/SE, Scripts, bad/)\n"
                        "and the fuzz seeds under seeds/.",
                        fixtures}),
    dkit::Registration({"audio info", "audio info FILE",
                        "Prints the decoder, format, length in frames and ms and the loop tags; for MIDI the\n"
                        "format, tracks, division, totalMs and firstNoteStartMs.",
                        info}),
    dkit::Registration({"audio decode", "audio decode FILE OUT.wav [--loop --frames N] [--frames N]",
                        "Decodes FILE through the players' block-filling loop to a 16-bit WAV file.", decode}),
    dkit::Registration({"audio compare", "audio compare A.wav[@FRAME] B.wav[@FRAME] [--frames N]",
                        "Exit 0 when the frames are equal; else prints the first differing frame and exits 1\n"
                        "(also for a start past the end of a file).",
                        compare}),
    dkit::Registration({"audio midi", "audio midi FILE [--seconds S] [--volume V] [--seek MS@AT] [--no-loop]",
                        "Runs the sequencer on the recording synth: one line per message with its output\n"
                        "frame and positionMs.",
                        midi}),
    dkit::Registration({"audio render",
                        "audio render --project DIR --seconds S [--synth fluid|log] [--at MS ACTION]... "
                        "[--script FILE] OUT.wav",
                        "Renders the channels offline to 16-bit stereo 44,100 Hz. ACTION: bgm NAME [MODE],\n"
                        "bgs NAME [MODE], se NAME [wait], stop bgm|bgs|se, seek bgm MS, volume bgm|bgs|se V,\n"
                        "music on|off (\"\" is the empty name).",
                        render}),
    dkit::Registration({"audio play", "audio play --project DIR --seconds S [--at MS ACTION]...",
                        "The same actions through the sound device.", play}),
};

}  // namespace

}  // namespace audio_command
