#pragma once
// Reporting of the sound code: lines to the log, some of them once per run.
#include <string>

namespace audio {

// "cannot play <path>: <reason>", logged once per path and run.
void reportCannotPlay(const std::u16string& path, const std::string& reason);
// Logs `text` (UTF-8) as an error the first time `key` is seen in this run.
void logErrorOnce(const std::string& key, const std::string& text);
void logAudioError(const std::string& text);

}  // namespace audio
