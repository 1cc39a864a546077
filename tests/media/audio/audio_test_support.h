#pragma once
// Helpers shared by the sound tests.
#include <string>

#include "media/audio/pcm_decoder.h"

// Everything fill() gives, in pieces of `piece` bytes, at most `limit` bytes.
inline std::string decodeAll(audio::PCMDecoder& decoder, bool loop = false,
                             size_t limit = size_t{1} << 26, size_t piece = 16384) {
    std::string out;
    std::string buffer(piece, '\0');
    while (out.size() < limit) {
        size_t produced = 0;
        bool ended = false;
        if (!decoder.fill(reinterpret_cast<uint8_t*>(buffer.data()),
                          std::min(piece, limit - out.size()), produced, ended, loop)) {
            break;
        }
        out.append(buffer, 0, produced);
        if (ended) break;
    }
    return out;
}

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/file_logger.h"

// Turns the log on into a file of its own while alive; text() gives its lines so far (ASCII).
class LogCapture {
public:
    explicit LogCapture(const std::filesystem::path& file) : file(file) {
        FileLogger::getInstance().setFileName(file.string());
        FileLogger::getInstance().setOutputEnabled(true);
    }
    ~LogCapture() { FileLogger::getInstance().setOutputEnabled(false); }
    std::string text() const {
        FileLogger::getInstance().flush();
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string out;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) out += bytes[i];
        return out;
    }

private:
    std::filesystem::path file;
};

#include <gtest/gtest.h>

// A scratch folder of the running test's own name, so cases run in parallel never share one.
inline std::string testFolderName(const std::string& prefix) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return prefix + "_" + (info ? info->name() : "none");
}
