/*
 * Writes the sound code's errors to the program's file log and keeps a process-wide set of keys
 * that holds back repeats of a failure.
 */
#include "media/audio/audio_log.h"

#include <mutex>
#include <set>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"

namespace audio {

void logAudioError(const std::string& text) {
    FileLogger::getInstance().error(toWide(text));
}

void logErrorOnce(const std::string& key, const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // insert returns false for a known key, so testing and marking are one step under the
        // lock.
        if (!seen.insert(key).second) return;
    }
    logAudioError(text);
}

void reportCannotPlay(const std::u16string& path, const std::string& reason) {
    const std::string name = toMultiByte(path);
    logErrorOnce("cannot play " + name, "cannot play " + name + ": " + reason);
}

}  // namespace audio
