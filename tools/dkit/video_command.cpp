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

#include "dkit_commands.h"
#include "foundation/text_conversion.h"
#include "media/qt_startup.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"
#include "toolkit_command.h"
#include "video_scene.h"
#include "media/video/video_source.h"
#include "platform/atomic_save.h"
#include "video_fixtures.h"

namespace {

bool parsePositive(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || parsed <= 0 || parsed > 100000) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string::npos && parsePositive(text.substr(0, x), width) &&
           parsePositive(text.substr(x + 1), height);
}

std::string rateText(double fps) {
    char text[32];
    if (std::fabs(fps - std::round(fps)) < 0.001) std::snprintf(text, sizeof text, "%.0f", fps);
    else std::snprintf(text, sizeof text, "%.3f", fps);
    return text;
}

int makeClip(const std::vector<std::string>& args) {
    video_fixtures::ClipOptions options;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == "--size") ok = hasValue && parseSize(args[++i], options.width, options.height);
        else if (arg == "--fps") ok = hasValue && parsePositive(args[++i], options.fps);
        else if (arg == "--frames") ok = hasValue && parsePositive(args[++i], options.frames);
        else if (arg == "--audio" && hasValue) {
            const std::string& value = args[++i];
            if (value == "pcm") options.audio = video_fixtures::ClipOptions::Audio::Pcm;
            else if (value == "aac") options.audio = video_fixtures::ClipOptions::Audio::Aac;
            else if (value == "none") options.audio = video_fixtures::ClipOptions::Audio::None;
            else ok = false;
        } else if (arg == "--container" && hasValue) {
            const std::string& value = args[++i];
            if (value == "mkv") options.container = video_fixtures::ClipOptions::Container::Mkv;
            else if (value == "mp4") options.container = video_fixtures::ClipOptions::Container::Mp4;
            else ok = false;
        } else if (arg == "--subtitle-only") options.subtitleOnly = true;
        else if (arg == "--sound-only") options.soundOnly = true;
        else if (arg == "--sound-packet-frames") ok = hasValue && parsePositive(args[++i], options.soundPacketFrames);
        else if (arg.rfind("--", 0) == 0 || !out.empty()) ok = false;
        else out = arg;
        if (!ok) return dkit::usageError("video make-clip");
    }
    if (out.empty()) return dkit::usageError("video make-clip");
    if (options.width % 2 != 0 || options.height % 2 != 0)
        return dkit::fail("video make-clip: width and height must be even");
    if (options.subtitleOnly && options.container != video_fixtures::ClipOptions::Container::Mkv)
        return dkit::fail("video make-clip: --subtitle-only writes Matroska only");
    std::string bytes;
    try {
        bytes = video_fixtures::makeClip(options);
    } catch (const std::runtime_error& error) {
        return dkit::fail(error.what());
    }
    if (auto error = platform::saveFileAtomically(std::filesystem::path(out), bytes)) return dkit::fail(*error);
    return 0;
}

int probe(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("video probe");
    std::string reason;
    const auto info = video::probe(std::filesystem::path(args[0]), reason);
    if (!info) return dkit::fail(args[0] + ": " + reason);
    std::printf("container %s\n", info->container.c_str());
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
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return dkit::usageError("video overlay");
    if (auto error = toolkit_gallery::pinFonts()) return dkit::fail(*error);
    const auto application = dkit::startToolkitApplication();
    if (auto error = toolkit_gallery::checkPinnedFonts()) return dkit::fail(*error);
    Bitmap picture;
    if (auto error = video_scene::renderOverlay(picture)) return dkit::fail(*error);
    if (!picture.saveAs(toWide(args[0]))) return dkit::fail(toMultiByte(picture.getLastError()));
    return 0;
}

const dkit::Registration registrations[] = {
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
