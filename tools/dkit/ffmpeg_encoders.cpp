/*
 * Opens FFmpeg's libraries at run time and fills one table of function pointers from the header's
 * list. The first call of functions() does the work, and later calls reuse its outcome.
 */
#include "ffmpeg_encoders.h"

#include <stdexcept>

#include "platform/shared_library.h"

namespace ffmpeg_encoders {

namespace {

#define KIT_FFMPEG_ENCODER_TEXT(x) #x
// The extra macro level lets the version macro expand before it is turned into text: a major of 59
// gives "libavutil.so.59".
#define KIT_FFMPEG_ENCODER_SONAME(name, major) ("lib" name ".so." KIT_FFMPEG_ENCODER_TEXT(major))

struct Loaded {
    Functions functions;
    std::string error;
};

Loaded load() {
    // Opened until the program ends, like the decoders' libraries.
    static platform::SharedLibrary avutil(KIT_FFMPEG_ENCODER_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR));
    static platform::SharedLibrary avcodec(KIT_FFMPEG_ENCODER_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR));
    static platform::SharedLibrary avformat(KIT_FFMPEG_ENCODER_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
    Loaded loaded;
    for (const platform::SharedLibrary* library : {&avutil, &avcodec, &avformat}) {
        if (!library->isOpen()) {
            loaded.error = "FFmpeg could not be loaded: " + library->error();
            return loaded;
        }
    }
#define KIT_FFMPEG_ENCODER_BIND(library, function)                       \
    if (!library.bind(loaded.functions.function, #function)) {           \
        loaded.error = "FFmpeg could not be loaded: " + library.error(); \
        return loaded;                                                   \
    }
    // Expands to one bind per listed function; the first one missing ends the loading.
    KIT_FFMPEG_ENCODER_FUNCTIONS(KIT_FFMPEG_ENCODER_BIND)
#undef KIT_FFMPEG_ENCODER_BIND
    return loaded;
}

}  // namespace

const Functions& functions() {
    static const Loaded loaded = load();
    // load() returns its error instead of throwing, so a failure is kept too: every later call
    // throws the same text without trying again.
    if (!loaded.error.empty()) throw std::runtime_error(loaded.error);
    return loaded.functions;
}

}  // namespace ffmpeg_encoders
