/*
 * Opens FFmpeg's five libraries and fills one table of function pointers from them. load stops at
 * the first library or function it cannot get and records the reason; ffmpegFunctions runs it once
 * and hands out the table only when it is complete.
 */
#include "media/video/ffmpeg_functions.h"

#include "platform/shared_library.h"

namespace video {

namespace {

// Two macros are needed because # does not expand its argument: passing major through the outer
// one first turns the version macro into its number, so a major of 7 yields a name ending in
// ".so.7".
#define KIT_FFMPEG_TEXT(x) #x
#define KIT_FFMPEG_SONAME(name, major) ("lib" name ".so." KIT_FFMPEG_TEXT(major))

struct Loaded {
    FfmpegFunctions functions;
    std::string error;
    bool complete = false;
};

Loaded load() {
    // Opened for the program's lifetime: decoders hold their functions while movies play.
    static platform::SharedLibrary avutil(KIT_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR));
    static platform::SharedLibrary swresample(KIT_FFMPEG_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR));
    static platform::SharedLibrary swscale(KIT_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR));
    static platform::SharedLibrary avcodec(KIT_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR));
    static platform::SharedLibrary avformat(KIT_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
    Loaded loaded;
    for (const platform::SharedLibrary* library : {&avutil, &swresample, &swscale, &avcodec, &avformat}) {
        if (!library->isOpen()) {
            loaded.error = "FFmpeg could not be loaded: " + library->error();
            return loaded;
        }
    }
#define KIT_FFMPEG_BIND(library, function)                                           \
    if (!library.bind(loaded.functions.function, #function)) {                       \
        loaded.error = "FFmpeg could not be loaded: " + library.error();             \
        return loaded;                                                               \
    }
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_BIND)
#undef KIT_FFMPEG_BIND
    loaded.complete = true;
    return loaded;
}

}  // namespace

const FfmpegFunctions* ffmpegFunctions(std::string* error) {
    // Initialised once even when threads race; a failure is kept too, so later calls report the
    // same error without trying again.
    static const Loaded loaded = load();
    if (!loaded.complete) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace video
