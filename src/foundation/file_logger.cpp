#include "foundation/file_logger.h"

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
        file = std::fopen(fileName.c_str(), "wb");
        if (!file) {
            std::fprintf(stderr, "%s: cannot open the log file: %s\n", fileName.c_str(),
                         std::strerror(errno));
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
