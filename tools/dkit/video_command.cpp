// dkit video: writes generated clips and describes a movie as the player sees it (or says why
// the player would refuse it).
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "media/qt_startup.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"
#include "toolkit_command.h"
#include "video_scene.h"
#include "media/video/video_source.h"
#include "platform/atomic_save.h"
#include "video_fixtures.h"

namespace video_command {

namespace {

// A count from 1 to 100,000.
bool parsePositive(const std::string& text, int& value) {
    // The number goes into a local first, so a refused text leaves the caller's value as it was.
    // "0" and "100001" are refused, "100000" is accepted.
    int parsed = 0;
    if (!dkit::parseNumber(text, parsed) || parsed <= 0 || parsed > 100000) return false;
    value = parsed;
    return true;
}

// Rates within 0.001 of a whole number print without decimals, others with three: 25.0 gives "25",
// 23.9995 gives "24" and 29.97 gives "29.970".
std::string rateText(double fps) {
    char text[32];
    if (std::fabs(fps - std::round(fps)) < 0.001) std::snprintf(text, sizeof text, "%.0f", fps);
    else std::snprintf(text, sizeof text, "%.3f", fps);
    return text;
}

// The option handlers write straight into `options`, so whatever the command line does not name
// keeps its ClipOptions default. The clip is built completely in memory before the output is
// touched, so a clip that cannot be encoded leaves an existing file at OUT alone.
int makeClip(const std::vector<std::string>& args) {
    video_fixtures::ClipOptions options;
    using Clip = video_fixtures::ClipOptions;
    // The returned handler refers to the field itself, not to the finished call's parameter,
    // because capturing a reference by reference binds to the object behind it. `options` must
    // therefore outlive `reader`, which the order of the two locals ensures.
    auto positive = [](int& target) { return [&target](const std::string& value) { return parsePositive(value, target); }; };
    dkit::OptionReader reader;
    reader.value("--size", [&options](const std::string& value) { return dkit::parseSize(value, 100000, options.width, options.height); })
        .value("--fps", positive(options.fps))
        .value("--frames", positive(options.frames))
        .value("--sound-packet-frames", positive(options.soundPacketFrames))
        .value("--audio",
               [&options](const std::string& value) {
                   if (value == "pcm") options.audio = Clip::Audio::Pcm;
                   else if (value == "aac") options.audio = Clip::Audio::Aac;
                   else if (value == "none") options.audio = Clip::Audio::None;
                   else return false;
                   // Reached only for a known word; an unknown one returns false above and leaves
                   // the setting unchanged.
                   return true;
               })
        .value("--container",
               [&options](const std::string& value) {
                   if (value == "mkv") options.container = Clip::Container::Mkv;
                   else if (value == "mp4") options.container = Clip::Container::Mp4;
                   else return false;
                   return true;
               })
        .flag("--subtitle-only", options.subtitleOnly)
        .flag("--sound-only", options.soundOnly);
    std::vector<std::string> words;
    // Exactly one word is wanted. Two or more are refused here; none at all, or an empty argument,
    // leaves `out` empty and is refused just below.
    if (!reader.read(args, words) || words.size() > 1) return dkit::usageError("video make-clip");
    const std::string out = words.empty() ? std::string() : words[0];
    if (out.empty()) return dkit::usageError("video make-clip");
    // The encoder stores colour at half the width and height, so 64 x 48 passes and 65 x 48 does
    // not. The defaults are even, so only --size can fail here.
    if (options.width % 2 != 0 || options.height % 2 != 0)
        return dkit::fail("video make-clip: width and height must be even");
    // The subtitle stream is SubRip, which the MP4 muxer does not take, so the pair is refused
    // before encoding starts.
    if (options.subtitleOnly && options.container != video_fixtures::ClipOptions::Container::Mkv)
        return dkit::fail("video make-clip: --subtitle-only writes Matroska only");
    std::string bytes;
    // Only std::runtime_error, the type the clip writer throws, becomes a message and a failing
    // exit status; other exceptions pass through.
    try {
        bytes = video_fixtures::makeClip(options);
    } catch (const std::runtime_error& error) {
        return dkit::fail(error.what());
    }
    if (auto error = platform::saveFileAtomically(std::filesystem::path(out), bytes)) return dkit::fail(*error);
    return 0;
}

// A file that probes well gives exactly four lines, in a fixed order: a stream that is absent
// prints "none" instead of dropping its line, so scripts can rely on the layout.
int probe(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("video probe");
    std::string reason;
    const auto info = video::probe(std::filesystem::path(args[0]), reason);
    if (!info) return dkit::fail(args[0] + ": " + reason);
    std::printf("container %s\n", info->container.c_str());
    // The cast matches %lld whichever integer type the duration has.
    std::printf("duration %lld ms\n", static_cast<long long>(info->durationMs));
    if (info->video) {
        std::printf("video %s %d x %d %s fps\n", info->video->codec.c_str(), info->video->width, info->video->height,
                    rateText(info->video->framesPerSecond).c_str());
    } else {
        std::printf("video none\n");
    }
    if (info->audio) {
        std::printf("audio %s %d Hz %d channels\n", info->audio->codec.c_str(), info->audio->sampleRate,
                    info->audio->channels);
    } else {
        std::printf("audio none\n");
    }
    return 0;
}

// Offscreen, fonts pinned, Fusion with its standard palette, the toolkit started: the
// application the window tests run in.
int overlay(const std::vector<std::string>& args) {
    // A leading "--" is refused so that a mistyped option does not become the name of the output
    // file.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return dkit::usageError("video overlay");
    // Pinning comes before the application starts and the check after it, because Qt's font
    // database works only once an application exists.
    if (auto error = toolkit_gallery::pinFonts()) return dkit::fail(*error);
    // Held in a local until the function returns: the windows and pixmaps made by renderOverlay
    // need a living application.
    const auto application = dkit::startToolkitApplication();
    if (auto error = toolkit_gallery::checkPinnedFonts()) return dkit::fail(*error);
    Bitmap picture;
    if (auto error = video_scene::renderOverlay(picture)) return dkit::fail(*error);
    if (!picture.saveAs(toWide(args[0]))) return dkit::fail(toMultiByte(picture.getLastError()));
    return 0;
}

// These are globals, so each command is registered during static initialization, before main runs.
// The help text repeats the defaults of ClipOptions (64 x 48, 10 frames, 10 fps) and must be
// changed together with them.
const dkit::Registration videoRegistrations[] = {
    dkit::Registration({"video make-clip",
                        "video make-clip OUT [--size WxH] [--fps N] [--frames N] [--audio pcm|aac|none] "
                        "[--container mkv|mp4] [--subtitle-only] [--sound-only] [--sound-packet-frames N]",
                        "Writes a deterministic clip: MPEG-4 video whose frame k is one flat grey level\n"
                        "(64 x 48, 10 frames at 10 fps by default) with a test tone as PCM or AAC, in\n"
                        "Matroska or MP4; --subtitle-only writes a Matroska file with one subtitle stream,\n"
                        "--sound-only leaves out the pictures, --sound-packet-frames sets the PCM packet length.",
                        makeClip}),
    dkit::Registration({"video probe", "video probe FILE",
                        "Prints the container, the duration in ms and the streams the player selects, or\n"
                        "\"dkit: FILE: <reason>\" and exit 1 for a file the player refuses.",
                        probe}),
    dkit::Registration({"video overlay", "video overlay OUT.png",
                        "Draws the movie window's pause overlay over picture 3 of a generated clip\n"
                        "(the golden of the window tests).",
                        overlay}),
};

}  // namespace

}  // namespace video_command
