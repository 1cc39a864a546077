#pragma once
// The process-wide log: error, warning and information lines in a UTF-16LE file that starts
// with FF FE, each line "ERROR: ", "WARN: " or "INFO: " + text + CR LF. Off until its output
// is enabled; the editor never enables it. A mutex guards each line, since audio and video
// workers log while the main thread or a script thread does. The log is the one file written
// as a stream rather than by atomic save: lines must reach it as they happen.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/format_string.h"
#include "foundation/text_conversion.h"

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    bool isOpen() const;
    // When open: the text's code units, then CR LF, both UTF-16LE; nothing when closed.
    void writeLine(std::u16string_view text);
    void flush();
    void close();

protected:
    // Callers hold the mutex.
    void writeLineLocked(std::u16string_view text);
    void flushLocked();
    void closeLocked();

    mutable std::mutex mutex;
    std::FILE* file = nullptr;
};

class FileLogger : public Log {
public:
    FileLogger() = default;

    // The singleton; created on first use, its file closed at exit. From then on the
    // platform layer's warnings also reach the log.
    static FileLogger& getInstance();

    bool isEnabled() const { return level.load() != 0; }
    int32_t getLevel() const { return level.load(); }

    void error(std::u16string_view text);
    void warn(std::u16string_view text);
    // Not flushed: its lines reach the file with the next error, warning or close.
    void info(std::u16string_view text);
    // Writes nothing, at any level.
    void debug(std::u16string_view) {}

    // On: opens (truncating) the file and writes FF FE, unless it is open already; when the
    // file cannot be opened one line goes to stderr and later lines are dropped. Off: closes.
    void setOutputEnabled(bool on);

    // The path of the log file, UTF-8, relative to the working folder ("log.log" at start).
    void setFileName(std::string name);
    std::string getFileName() const;

private:
    void write(int32_t maxLevel, std::u16string_view prefix, std::u16string_view text, bool flush);

    std::atomic<int32_t> level{0};
    std::string fileName = "log.log";
};

void logErrorLine(std::u16string_view text);
void logWarningLine(std::u16string_view text);

// An error line from a printf-style format, UTF-16 or UTF-8.
template <class... Args>
void logError(std::u16string_view format, const Args&... args) {
    if (FileLogger::getInstance().isEnabled()) logErrorLine(formatWString(format, args...));
}
template <class... Args>
void logError(std::string_view format, const Args&... args) {
    if (FileLogger::getInstance().isEnabled()) {
        logErrorLine(toWide(formatNarrowString(format, args...)));
    }
}

// Never writes anything.
template <class Format, class... Args>
void logDebug(const Format&, const Args&...) {}
