#include "foundation/file_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "platform/program_exit.h"

Log::~Log() {
    std::lock_guard lock(mutex);
    closeLocked();
}

bool Log::isOpen() const {
    std::lock_guard lock(mutex);
    return file != nullptr;
}

void Log::writeLine(std::u16string_view text) {
    std::lock_guard lock(mutex);
    writeLineLocked(text);
}

void Log::flush() {
    std::lock_guard lock(mutex);
    flushLocked();
}

void Log::close() {
    std::lock_guard lock(mutex);
    closeLocked();
}

void Log::writeLineLocked(std::u16string_view text) {
    if (!file) return;
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // Write errors are ignored: the log never stops the program.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    static constexpr char lineEnd[4] = {'\r', 0, '\n', 0};
    std::fwrite(lineEnd, 1, sizeof lineEnd, file);
}

void Log::flushLocked() {
    if (file) std::fflush(file);
}

void Log::closeLocked() {
    if (!file) return;
    std::fclose(file);
    file = nullptr;
}

namespace {

// Platform warnings go to stderr as before and, from now on, to the log as well.
void warningToLog(const std::string& line) {
    std::fprintf(stderr, "WARN: %s\n", line.c_str());
    FileLogger::getInstance().warn(toWide(line));
}

// The log file made anew, or null with the reason. Never through a link and only as a regular
// file: a log file that is a link (in a game folder someone else made) would empty the file it
// leads to, and a FIFO would hold the program.
std::FILE* openLogFile(const std::string& name, std::string& reason) {
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    std::FILE* file = nullptr;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) reason = "it is not a regular file";
    else if (!(file = ::fdopen(descriptor, "wb"))) reason = std::strerror(errno);
    if (!file) ::close(descriptor);
    return file;
}

}  // namespace

FileLogger& FileLogger::getInstance() {
    // Never destroyed, only closed at exit: a worker left running may still log afterwards,
    // and then finds the file closed.
    static FileLogger* instance = [] {
        auto* logger = new FileLogger;
        platform::atProgramExit([] { FileLogger::getInstance().close(); });
        platform::setWarningSink(&warningToLog);
        return logger;
    }();
    return *instance;
}

void FileLogger::write(int32_t maxLevel, std::u16string_view prefix, std::u16string_view text,
                       bool flushNow) {
    const int32_t current = level.load();
    if (current == 0 || current > maxLevel) return;
    std::u16string line;
    line.reserve(prefix.size() + text.size());
    line.append(prefix).append(text);
    std::lock_guard lock(mutex);
    writeLineLocked(line);
    if (flushNow) flushLocked();
}

void FileLogger::error(std::u16string_view text) { write(1, u"ERROR: ", text, true); }
void FileLogger::warn(std::u16string_view text) { write(2, u"WARN: ", text, true); }
void FileLogger::info(std::u16string_view text) { write(3, u"INFO: ", text, false); }

void FileLogger::setOutputEnabled(bool on) {
    std::lock_guard lock(mutex);
    level.store(on ? 1 : 0);
    if (on && !file) {
        std::string reason;
        file = openLogFile(fileName, reason);
        if (!file) {
            std::fprintf(stderr, "%s: cannot open the log file: %s\n", fileName.c_str(), reason.c_str());
            return;
        }
        static constexpr char byteOrderMark[2] = {'\xFF', '\xFE'};
        std::fwrite(byteOrderMark, 1, sizeof byteOrderMark, file);
    } else if (!on) {
        closeLocked();
    }
}

void FileLogger::setFileName(std::string name) {
    std::lock_guard lock(mutex);
    fileName = std::move(name);
}

std::string FileLogger::getFileName() const {
    std::lock_guard lock(mutex);
    return fileName;
}

void logErrorLine(std::u16string_view text) { FileLogger::getInstance().error(text); }
void logWarningLine(std::u16string_view text) { FileLogger::getInstance().warn(text); }
