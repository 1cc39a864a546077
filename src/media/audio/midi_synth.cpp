/*
 * Sends MIDI messages to FluidSynth, whose functions are bound at run time, or records them as
 * text. createFluidSynth is the way in: it binds the library, installs the log handler and finds a
 * soundfont before it builds anything, and the FluidSynth class then reaches the library through
 * fluid(), which relies on that earlier success. The recording synth takes the same calls but
 * moves its frame counter only in render, so messages sent between two render calls share one
 * frame.
 */
#include "media/audio/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "media/audio/audio_log.h"
#include "media/audio/mixer.h"
#include "platform/shared_library.h"

namespace audio {

namespace {

// FluidSynth's functions, taken from its shared library when the first synthesiser is made: a
// program that plays no MIDI file never loads it (nor what it depends on).
#define KIT_FLUID_FUNCTIONS(X) \
    X(delete_fluid_settings) \
    X(delete_fluid_synth) \
    X(fluid_set_log_function) \
    X(fluid_settings_setnum) \
    X(fluid_synth_cc) \
    X(fluid_synth_channel_pressure) \
    X(fluid_synth_key_pressure) \
    X(fluid_synth_noteoff) \
    X(fluid_synth_noteon) \
    X(fluid_synth_pitch_bend) \
    X(fluid_synth_program_change) \
    X(fluid_synth_sfload) \
    X(fluid_synth_sysex) \
    X(fluid_synth_system_reset) \
    X(fluid_synth_write_float) \
    X(new_fluid_settings) \
    X(new_fluid_synth)

// The function list is expanded twice, here as members and in loadFluid as bindings, so a name
// added to the list gets both. decltype takes each pointer's type from the header without calling
// or linking to the function.
struct FluidFunctions {
#define KIT_FLUID_MEMBER(function) decltype(&::function) function = nullptr;
    KIT_FLUID_FUNCTIONS(KIT_FLUID_MEMBER)
#undef KIT_FLUID_MEMBER
};

struct LoadedFluid {
    FluidFunctions functions;
    std::string error;
    bool complete = false;
};

LoadedFluid loadFluid() {
    // Static because the pointers handed back point into the library, so its object has to outlive
    // this call.
    static platform::SharedLibrary library("libfluidsynth.so.3");
    LoadedFluid loaded;
// Stops at the first function that cannot be bound, leaving `complete` false and the later members
// null. The member name doubles as the symbol name.
#define KIT_FLUID_BIND(function)                                                     \
    if (!library.bind(loaded.functions.function, #function)) {                       \
        loaded.error = "FluidSynth could not be loaded: " + library.error();         \
        return loaded;                                                               \
    }
    KIT_FLUID_FUNCTIONS(KIT_FLUID_BIND)
#undef KIT_FLUID_BIND
    loaded.complete = true;
    return loaded;
}

// The functions, or null (with the reason) when the library or a function is missing.
const FluidFunctions* fluidFunctions(std::string* error = nullptr) {
    // Runs once, even with several threads arriving together. A failure is kept too: later calls
    // get the same error without another try at loading.
    static const LoadedFluid loaded = loadFluid();
    if (!loaded.complete) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

// Only called once createFluidSynth has had the functions answered.
const FluidFunctions& fluid() { return *fluidFunctions(); }

// FluidSynth's master gain: loud enough for the General MIDI set, without clipping chords.
constexpr double kFluidGain = 0.5;

std::string hexBytes(const uint8_t* data, size_t length) {
    std::string out;
    // Room for a space, two digits and the terminating zero. The bytes 0x90, 0x3c, 0x64 become "90
    // 3c 64".
    char text[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(text, sizeof text, i == 0 ? "%02x" : " %02x", data[i]);
        out += text;
    }
    return out;
}

void logFluid(int level, const char* message, void*) {
    // FluidSynth's levels grow as severity falls, so this keeps panics, errors and warnings and
    // drops information and debug messages.
    if (level <= FLUID_WARN) logAudioError(std::string("fluidsynth: ") + message);
}

class FluidSynth : public MidiSynth {
public:
    // Takes ownership of both pointers.
    FluidSynth(fluid_settings_t* settings, fluid_synth_t* synth)
        : settings(settings), synth(synth) {}
    ~FluidSynth() override {
        // The synth goes first, because it uses the settings until it is deleted.
        fluid().delete_fluid_synth(synth);
        fluid().delete_fluid_settings(settings);
    }

    void shortMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0x80: fluid().fluid_synth_noteoff(synth, channel, data1); break;
        // Velocity 0 acts as a note-off in FluidSynth, as MIDI defines it.
        case 0x90: fluid().fluid_synth_noteon(synth, channel, data1, data2); break;
        case 0xA0: fluid().fluid_synth_key_pressure(synth, channel, data1, data2); break;
        case 0xB0: fluid().fluid_synth_cc(synth, channel, data1, data2); break;
        case 0xC0: fluid().fluid_synth_program_change(synth, channel, data1); break;
        case 0xD0: fluid().fluid_synth_channel_pressure(synth, channel, data1); break;
        // The bend is a 14-bit value with its low seven bits first: data1 0x00 and data2 0x40 give
        // 64 << 7 = 8192, the centre.
        case 0xE0: fluid().fluid_synth_pitch_bend(synth, channel, data1 | data2 << 7); break;
        default: break;
        }
    }
    void sysex(const uint8_t* data, size_t length) override {
        // The null arguments say that no reply is wanted, and the last 0 makes the synth act on
        // the message instead of only testing it.
        fluid().fluid_synth_sysex(synth, reinterpret_cast<const char*>(data), static_cast<int>(length),
                          nullptr, nullptr, nullptr, 0);
    }
    void render(float* out, size_t frames) override {
        // Both channels go to one buffer with a stride of 2, left from offset 0 and right from
        // offset 1, so frame i lands in out[2i] and out[2i + 1].
        fluid().fluid_synth_write_float(synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    }
    void reset() override {
        allSoundOff();
        fluid().fluid_synth_system_reset(synth);
    }

private:
    fluid_settings_t* settings;
    fluid_synth_t* synth;
};

}  // namespace

void MidiSynth::allSoundOff() {
    for (uint8_t channel = 0; channel < 16; ++channel) {
        // Goes through the virtual shortMessage, so a recording synth lists 16 entries, from "b0
        // 78 00" to "bf 78 00".
        shortMessage(static_cast<uint8_t>(0xB0 | channel), 120, 0);
    }
}

void RecordingSynth::add(std::string text) {
    Entry entry{frame, positionMs, std::move(text)};
    // With a callback set, `entries` stays as it was.
    if (onEntry) onEntry(entry);
    else entries.push_back(std::move(entry));
}

void RecordingSynth::shortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t bytes[3] = {status, data1, data2};
    // Program change and channel pressure carry one data byte, so data2 is left out of their text.
    add(hexBytes(bytes, (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3));
}

void RecordingSynth::sysex(const uint8_t* data, size_t length) {
    add("sysex " + hexBytes(data, length));
}

void RecordingSynth::render(float* out, size_t frames) {
    std::fill(out, out + frames * kOutputChannels, 0.0f);
    // A message sent after 512 rendered frames is recorded at frame 512.
    frame += frames;
}

std::optional<std::filesystem::path> findSoundfont() {
    std::error_code error;
    if (const char* named = std::getenv("KIT_SOUNDFONT"); named && *named) {
        // A named file that is not there falls through to the folders. The error_code overload
        // makes an unreadable path count as absent instead of throwing.
        if (std::filesystem::is_regular_file(named, error)) return std::filesystem::path(named);
    }
    std::vector<std::filesystem::path> folders;
    std::string dataDirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::stringstream list(dataDirs);
    for (std::string folder; std::getline(list, folder, ':');) {
        // An empty item, as in "/a::/b", would otherwise become a path relative to the working
        // directory.
        if (!folder.empty()) folders.push_back(std::filesystem::path(folder) / "sounds" / "sf2");
    }
    folders.push_back("/usr/share/sounds/sf2");
    // The name is the outer loop, so the first name in the last folder still wins over the second
    // name in the first folder.
    for (const char* name : {"TimGM6mb.sf2", "default-GM.sf2"}) {
        for (const std::filesystem::path& folder : folders) {
            if (std::filesystem::is_regular_file(folder / name, error)) return folder / name;
        }
    }
    return std::nullopt;
}

std::unique_ptr<MidiSynth> createFluidSynth(std::string& error) {
    // Has to come before any use of fluid(), which dereferences the result unchecked.
    if (!fluidFunctions(&error)) return nullptr;
    static std::once_flag logOnce;
    // The log handlers belong to the whole process, so they are set once, and before the settings
    // exist so that messages about making them are caught too.
    std::call_once(logOnce, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid().fluid_set_log_function(level, logFluid, nullptr);
        }
    });
    const std::optional<std::filesystem::path> soundfont = findSoundfont();
    if (!soundfont) {
        error = "no General MIDI soundfont found";
        return nullptr;
    }
    fluid_settings_t* settings = fluid().new_fluid_settings();
    if (settings == nullptr) {
        error = "cannot create the synthesiser settings";
        return nullptr;
    }
    // The sample rate has to be set before the synth is created from these settings.
    fluid().fluid_settings_setnum(settings, "synth.sample-rate", kOutputRate);
    fluid().fluid_settings_setnum(settings, "synth.gain", kFluidGain);
    fluid_synth_t* synth = fluid().new_fluid_synth(settings);
    if (synth == nullptr) {
        fluid().delete_fluid_settings(settings);
        error = "cannot create the synthesiser";
        return nullptr;
    }
    // From here `result` owns both objects, so the failure return below frees them; the earlier
    // return has to delete the settings by hand.
    auto result = std::make_unique<FluidSynth>(settings, synth);
    // The final 1 makes the channels take their presets from the newly loaded font.
    if (fluid().fluid_synth_sfload(synth, soundfont->string().c_str(), 1) == FLUID_FAILED) {
        error = "cannot load the soundfont " + soundfont->string();
        return nullptr;
    }
    return result;
}

}  // namespace audio
