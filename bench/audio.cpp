// The hot paths of sound: decoding against bare library loops, the MIDI voice against FluidSynth
// fed directly (each timed in turn with its reference), MIDI loading (also of 20,000 tracks) and
// the first play (also of a low-rate WAV), name resolution, and the reference scene (16 effects
// retriggered every 250 ms, two looping Ogg streams, one at 48 kHz, and a 16-channel MIDI
// piece) rendered offline and paced in real time on the dummy driver. KIT_AUDIO_BENCH_SECONDS
// shortens the paced run (default 60).
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <mpg123.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "media/audio/audio_manager.h"
#include "media/audio/audio_output.h"
#include "media/audio/audio_paths.h"
#include "media/audio/audio_player.h"
#include "media/audio/midi.h"
#include "media/audio/midi_file.h"
#include "media/audio/midi_sequencer.h"
#include "media/audio/mixer.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/offline_renderer.h"
#include "media/audio/ogg_decoder.h"
#include "media/audio/stream_voice.h"
#include "media/audio/wav_decoder.h"
#include "media/picture_io.h"
#include "in_turn.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

namespace {

using namespace audio;
using namespace audio_fixtures;

std::string oggBytes, mp3Bytes, midiBytes, sceneMidiBytes, manyTrackBytes;
std::filesystem::path project;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 16-track file of about 100 KB: each track a channel of short notes with controllers.
std::string largeMidi() {
    std::vector<std::string> chunks;
    MidiTrack tempo;
    tempo.tempo(0, 500000).endOfTrack();
    chunks.push_back(tempo.chunk());
    for (int t = 0; t < 15; ++t) {
        MidiTrack track;
        const uint8_t channel = static_cast<uint8_t>(t < 9 ? t : t + 1);
        track.event(0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(t * 5)});
        for (int i = 0; i < 900; ++i) {
            const uint8_t note = static_cast<uint8_t>(40 + (i * 7 + t * 3) % 48);
            track.event(60, {static_cast<uint8_t>(0x90 | channel), note, 90});
            track.event(60, {static_cast<uint8_t>(0x80 | channel), note, 0});
        }
        track.endOfTrack();
        chunks.push_back(track.chunk());
    }
    return makeMidi(1, 480, chunks);
}

// The scene's MIDI: 16 channels, four notes each at once (64), repeating.
std::string sceneMidi() {
    std::vector<std::string> chunks;
    MidiTrack tempo;
    tempo.tempo(0, 500000).endOfTrack();
    chunks.push_back(tempo.chunk());
    for (uint8_t channel = 0; channel < 16; ++channel) {
        MidiTrack track;
        track.event(0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(channel * 7)});
        for (int bar = 0; bar < 64; ++bar) {
            for (int k = 0; k < 4; ++k) {
                track.event(0, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(48 + k * 4 + bar % 5), 80});
            }
            for (int k = 0; k < 4; ++k) {
                track.event(k == 0 ? 480 : 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(48 + k * 4 + bar % 5), 0});
            }
        }
        track.endOfTrack();
        chunks.push_back(track.chunk());
    }
    return makeMidi(1, 480, chunks);
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// ---- decoding ----

// Decodes the whole Ogg file through our decoder (one call).
void oggFill() {
    std::vector<uint8_t> buffer(8192);
    OggDecoder decoder;
    decoder.openMemory(oggBytes);
    size_t produced = 0;
    bool ended = false;
    while (decoder.fill(buffer.data(), buffer.size(), produced, ended, false) && !ended) {
    }
}

struct MemoryReader {
    const std::string* bytes;
    size_t at = 0;
};

size_t memoryRead(void* out, size_t size, size_t count, void* data) {
    auto* r = static_cast<MemoryReader*>(data);
    const size_t n = std::min(size * count, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return n / size;
}
int memorySeek(void* data, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(data);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(r->at) : static_cast<int64_t>(r->bytes->size());
    r->at = static_cast<size_t>(base + offset);
    return 0;
}
long memoryTell(void* data) { return static_cast<long>(static_cast<MemoryReader*>(data)->at); }

// The library's bare read of the same file.
void oggBareRead() {
    std::vector<char> buffer(8192);
    MemoryReader reader{&oggBytes};
    OggVorbis_File file;
    ov_open_callbacks(&reader, &file, nullptr, 0, ov_callbacks{memoryRead, memorySeek, nullptr, memoryTell});
    int link = 0;
    while (ov_read(&file, buffer.data(), 4096, 0, 2, 1, &link) > 0) {
    }
    ov_clear(&file);
}

// Decodes the whole MP3 file through our decoder (one call).
void mp3Fill() {
    std::vector<uint8_t> buffer(8192);
    MP3Decoder decoder;
    decoder.openMemory(mp3Bytes);
    size_t produced = 0;
    bool ended = false;
    while (decoder.fill(buffer.data(), buffer.size(), produced, ended, false) && !ended) {
    }
}

// The library's bare read of the same file.
void mp3BareRead() {
    std::vector<unsigned char> buffer(8192);
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(mp3Bytes.data()), mp3Bytes.size());
    size_t done = 0;
    int code = MPG123_OK;
    while ((code = mpg123_read(handle, buffer.data(), 4096, &done)) == MPG123_OK || code == MPG123_NEW_FORMAT) {
    }
    mpg123_delete(handle);
}

// ---- MIDI ----

void BM_MidiLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseMidi(midiBytes, u"large.mid"));
}

void BM_MidiMergeManyTracks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseMidi(manyTrackBytes, u"many.mid"));
}

void BM_FirstPlayLowRateWav(benchmark::State& state) {
    // play() converts the first piece on the caller's thread before the voice starts.
    picture_io::setProjectFolder(project);
    AudioPlayer player(std::make_unique<WavDecoder>());
    player.loop = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(player.play(u"Audio/SE/w8000.wav"));
        state.PauseTiming();
        player.close();
        state.ResumeTiming();
    }
}

void BM_FirstMidiPlay(benchmark::State& state) {
    std::vector<float> out(kBufferFrames * 2);
    for (auto _ : state) {
        std::string error;
        std::shared_ptr<MidiSynth> synth = createFluidSynth(error);
        MidiSequencer sequencer(std::make_shared<const MidiSong>(parseMidi(sceneMidiBytes, u"s.mid")), synth, true, 100);
        sequencer.render(out.data(), kBufferFrames, 0, false);
    }
}

// Two seconds of the scene's MIDI a call (a short sample: several are timed in turn).
constexpr int kMidiSeconds = benchSize(2, 1);

// Our voice: the sequencer playing the scene's MIDI into the synthesiser.
void midiVoice(const std::shared_ptr<MidiSynth>& synth, const std::shared_ptr<const MidiSong>& song,
               std::vector<float>& out) {
    synth->reset();
    MidiSequencer sequencer(song, synth, true, 100);
    for (size_t f = 0; f < kMidiSeconds * 44100u; f += kBufferFrames) sequencer.render(out.data(), kBufferFrames, f, false);
}

// The same notes, sent straight to the synthesiser at their frames.
void fluidDirect(MidiSynth& synth, std::vector<float>& out) {
    synth.reset();
    for (uint8_t c = 0; c < 16; ++c) synth.shortMessage(static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(c * 7), 0);
    size_t frame = 0;
    for (int bar = 0; bar < kMidiSeconds * 2; ++bar) {
        for (uint8_t c = 0; c < 16; ++c)
            for (int k = 0; k < 4; ++k) synth.shortMessage(static_cast<uint8_t>(0x90 | c), static_cast<uint8_t>(48 + k * 4 + bar % 5), 80);
        for (size_t f = 0; f < 22050; f += kBufferFrames) {
            const size_t n = std::min<size_t>(kBufferFrames, 22050 - f);
            synth.render(out.data(), n);
            frame += n;
        }
        for (uint8_t c = 0; c < 16; ++c)
            for (int k = 0; k < 4; ++k) synth.shortMessage(static_cast<uint8_t>(0x80 | c), static_cast<uint8_t>(48 + k * 4 + bar % 5), 0);
    }
    benchmark::DoNotOptimize(frame);
}

// The voice against the synthesiser fed directly, each with a synthesiser of its own, timed in
// turn.
InTurnTimes midiVoiceInTurn() {
    std::string error;
    const std::shared_ptr<MidiSynth> voiceSynth = createFluidSynth(error);
    const std::shared_ptr<MidiSynth> directSynth = createFluidSynth(error);
    if (!voiceSynth || !directSynth) {
        failStep("the synthesiser");
        return {};
    }
    const auto song = std::make_shared<const MidiSong>(parseMidi(sceneMidiBytes, u"s.mid"));
    std::vector<float> out(kBufferFrames * 2);
    return timeInTurn(2, 9, [&] { midiVoice(voiceSynth, song, out); },
                      [&] { fluidDirect(*directSynth, out); });
}

// ---- names ----

void BM_NameCached(benchmark::State& state) {
    picture_io::setProjectFolder(project);
    resolveAudioPath(u"Audio/BGM", u"f19/b/target.ogg", 2);
    for (auto _ : state) benchmark::DoNotOptimize(audioFileExists(u"Audio/BGM/f19/b/target.ogg"));
}

void BM_NameFirstSearch(benchmark::State& state) {
    picture_io::setProjectFolder(project);
    for (auto _ : state) {
        picture_io::projectResolver().clearCache();
        benchmark::DoNotOptimize(resolveAudioPath(u"Audio/BGM", u"target.ogg", 2));
    }
}

BENCHMARK(BM_MidiLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiMergeManyTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPlayLowRateWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMidiPlay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NameCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameFirstSearch)->Unit(benchmark::kMillisecond);

// ---- the reference scene ----

struct Scene {
    std::unique_ptr<AudioPlayer> streams[2];
    std::unique_ptr<Midi> midi;
    std::vector<std::unique_ptr<AudioPlayer>> effects;
    std::vector<uint64_t> seams[2];
    std::mutex seamMutex;

    void start() {
        for (int i = 0; i < 2; ++i) {
            streams[i] = std::make_unique<AudioPlayer>(std::make_unique<OggDecoder>());
            streams[i]->setSeamObserver([this, i](uint64_t frame, int64_t) {
                std::lock_guard<std::mutex> lock(seamMutex);
                seams[i].push_back(frame);
            });
            streams[i]->play(i == 0 ? u"Audio/BGM/a.ogg" : u"Audio/BGS/b48.ogg");
        }
        midi = std::make_unique<Midi>();
        midi->play(u"Audio/BGM/scene.mid");
        for (int i = 0; i < 16; ++i) effects.push_back(std::make_unique<AudioPlayer>(std::make_unique<WavDecoder>()));
    }
    void retrigger() {
        for (auto& effect : effects) {
            effect->loop = false;
            effect->play(u"Audio/SE/hit.wav");
        }
    }
    // Seam distances must be exactly the loop lengths in output frames.
    bool seamsExact() {
        std::lock_guard<std::mutex> lock(seamMutex);
        const uint64_t loops[2] = {88200, 88200};  // 2 s at 44,100 Hz; 96,000 frames at 48 kHz
        bool ok = true;
        for (int i = 0; i < 2; ++i) {
            for (size_t k = 1; k < seams[i].size(); ++k) {
                if (seams[i][k] - seams[i][k - 1] == loops[i]) continue;
                std::printf("stream %d: seam %zu after %llu frames\n", i, k,
                            static_cast<unsigned long long>(seams[i][k] - seams[i][k - 1]));
                ok = false;
            }
        }
        return ok && !seams[0].empty() && !seams[1].empty();
    }
};

bool offlineScene(double& meanMs, double& p99Ms) {
    OfflineRenderer renderer;
    Scene scene;
    scene.start();
    std::vector<double> times;
    // Long enough for both looping streams to pass their seams (3 s) in the smoke run too.
    const int buffers = 44100 * benchSize(20, 4) / 1024;
    for (int b = 0; b < buffers; ++b) {
        if (b % 11 == 0) scene.retrigger();  // about every 250 ms
        const double before = threadCpuMs();
        renderer.clock().renderFrames(kBufferFrames);
        times.push_back(threadCpuMs() - before);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    meanMs = sum / times.size();
    p99Ms = times[times.size() * 99 / 100];
    return scene.seamsExact();
}

struct PacedResult {
    double cpuShare = 0;
    uint64_t underruns = 0;
    bool seamsExact = false;
    double worstCallMs = 0;  // CPU time of the calling thread
    int late = 0;
};

PacedResult pacedScene(int seconds) {
    PacedResult result;
    AudioOutput::instance().open();
    auto scene = std::make_unique<Scene>();
    scene->start();
    // Each effect gets a player of its own, as SoundPlayer does; ended ones are reclaimed
    // outside the timed call.
    std::vector<std::unique_ptr<AudioPlayer>> probes;
    Mixer& mixer = Mixer::instance();
    const uint64_t underrunsBefore = mixer.getUnderruns();
    const double cpuBefore = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    int calls = 0;
    for (int tick = 0; tick < seconds * 4; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * tick));
        scene->retrigger();
        // First-sound latency: 200 starts of a 100 KB effect, one per tick until done.
        if (calls < 200) {
            ++calls;
            probes.erase(std::remove_if(probes.begin(), probes.end(),
                                        [](const std::unique_ptr<AudioPlayer>& p) { return !p->isPlaying(); }),
                         probes.end());
            probes.push_back(std::make_unique<AudioPlayer>(std::make_unique<WavDecoder>()));
            AudioPlayer& probe = *probes.back();
            probe.loop = false;
            const double cpuStart = threadCpuMs();
            probe.play(u"Audio/SE/probe.wav");
            result.worstCallMs = std::max(result.worstCallMs, threadCpuMs() - cpuStart);
            const uint64_t f0 = mixer.getFramesRendered();
            while (mixer.getFramesRendered() < f0 + 2 * kBufferFrames) std::this_thread::sleep_for(std::chrono::microseconds(500));
            const uint64_t since = mixer.getFramesRendered() - f0;
            const int64_t heardMs = probe.getPosition();
            if (heardMs + 1 < static_cast<int64_t>((since - kBufferFrames) * 1000 / 44100)) ++result.late;
        }
    }
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.cpuShare = (processCpuMs() - cpuBefore) / wallMs;
    result.underruns = mixer.getUnderruns() - underrunsBefore;
    result.seamsExact = scene->seamsExact();
    probes.clear();
    scene.reset();
    AudioOutput::instance().close();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    oggBytes = makeOgg(2, 44100, 44100 * benchSize(60, 1));
    mp3Bytes = makeMp3(2, 44100, 44100 * benchSize(60, 1), 128000);
    midiBytes = largeMidi();
    sceneMidiBytes = sceneMidi();
    manyTrackBytes = manyTrackMidi(benchSize(20000, 20));
    project = std::filesystem::temp_directory_path() / "bench_audio_project";
    std::filesystem::remove_all(project);
    writeFile(project / "Audio/BGM/a.ogg", makeOgg(2, 44100, 132300, {"LOOPSTART=44100", "LOOPLENGTH=88200"}));
    writeFile(project / "Audio/BGS/b48.ogg", makeOgg(2, 48000, 144000, {"LOOPSTART=48000", "LOOPLENGTH=96000"}));
    writeFile(project / "Audio/BGM/scene.mid", sceneMidiBytes);
    writeFile(project / "Audio/SE/hit.wav", makeWav(2, 44100, 16, 8820));
    writeFile(project / "Audio/SE/w8000.wav", makeWav(1, 8000, 16, 4096));  // 8 KB of samples
    writeFile(project / "Audio/SE/probe.wav", makeWav(2, 44100, 16, 25600));  // 100 KB
    for (int f = 0; f < benchSize(20, 2); ++f) {
        for (int g = 0; g < benchSize(25, 2); ++g) {
            writeFile(project / "Audio/BGM" / ("f" + std::to_string(f)) / (g % 2 ? "b" : "a") / ("n" + std::to_string(g) + ".ogg"), "x");
        }
    }
    writeFile(project / "Audio/BGM/f19/b/target.ogg", "x");
    picture_io::setProjectFolder(project);

    // Figures are CPU time per iteration: the machine's core is shared, and waiting for it is
    // not the code's cost.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each decoder against the library's bare read, and the voice against the synthesiser fed
    // directly, timed in turn (bench/in_turn.h): one sample a side, taken one benchmark after the
    // other, swung with the machine's drift (the voice's ratio from 0.99x to 1.44x between runs).
    reportTime("OggDecoder::fill / ov_read, in turn (CPU)", timeInTurn(2, 9, oggFill, oggBareRead).ratio(), 1.05, "x");
    reportTime("MP3Decoder fill / mpg123_read, in turn (CPU)", timeInTurn(2, 15, mp3Fill, mp3BareRead).ratio(), 1.05, "x");
    reportTime("MIDI voice / FluidSynth direct, in turn (CPU)", midiVoiceInTurn().ratio(), 1.10, "x");
    reporter.reportCpuTimeOf("MIDI load, 100 KB, 16 tracks", "BM_MidiLoad", 5);
    reporter.reportCpuTimeOf("first MIDI play", "BM_FirstMidiPlay", 100);
    reporter.reportCpuTimeOf("MIDI merge, 20,000 tracks", "BM_MidiMergeManyTracks", 100);
    reporter.reportCpuTimeOf("first play, 8 KB WAV at 8,000 Hz", "BM_FirstPlayLowRateWav", 2);
    reporter.reportCpuTimeOf("name resolution, cached", "BM_NameCached", 5, "us");
    reporter.reportCpuTimeOf("name resolution, first search", "BM_NameFirstSearch", 2);
    reportFigure("ring per streaming player", static_cast<double>(StreamVoice(kOutputRate).freeFrames()) / kOutputRate, 1, "s");

    double meanMs = 0, p99Ms = 0;
    if (!offlineScene(meanMs, p99Ms)) failStep("offline loop seams exact");
    reportTime("offline scene, mean per buffer", meanMs, 2.3, "ms");
    reportTime("offline scene, 99th percentile", p99Ms, 4.6, "ms");

    const char* secondsText = std::getenv("KIT_AUDIO_BENCH_SECONDS");
    const PacedResult paced = pacedScene(secondsText ? std::atoi(secondsText) : benchSize(60, 1));
    reportTime("paced scene, CPU share of one core", paced.cpuShare * 100, 20, "%");
    reportFigure("paced scene, underruns", static_cast<double>(paced.underruns), 0, "");
    reportTime("playSound call, worst CPU time", paced.worstCallMs, 2, "ms");
    reportFigure("effects later than the next buffer", paced.late, 0, "");
    if (!paced.seamsExact) failStep("paced loop seams exact");
    return figureStatus();
}
