/*
 * Drives FileLogger against a scratch folder and compares the log file byte for byte. Enabling
 * output opens the file and writes a byte order mark, each line then goes out as UTF-16LE with a
 * level prefix and CR LF, and disabling closes the file. The fixture gives each test its own
 * logger, while the last test borrows the shared instance and puts its file name back.
 */
#include "foundation/file_logger.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/notifier.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-16LE bytes of an ASCII text.
std::string utf16le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        // An ASCII code fits in the low byte, which comes first: 'x' becomes 78 00.
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

const std::string bom = "\xFF\xFE";

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "log-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so pattern names the new folder
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        logger.setFileName((dir / "Game.log").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    FileLogger logger;
};

}  // namespace

TEST_F(LogFile, WritesNothingAndCreatesNoFileUntilEnabled) {
    logger.error(u"x");
    logger.warn(u"x");
    logger.info(u"x");
    EXPECT_FALSE(logger.isEnabled());
    EXPECT_FALSE(logger.isOpen());
    EXPECT_FALSE(fs::exists(dir / "Game.log"));
}

TEST_F(LogFile, LinesAreUtf16WithPrefixAndCrLfAfterOneByteOrderMark) {
    logger.setOutputEnabled(true);
    logger.setOutputEnabled(true);  // already open: no second mark
    EXPECT_TRUE(logger.isEnabled());
    logger.error(u"x");
    logger.warn(u"");
    logger.info(u"\u00E4");
    logger.debug(u"never");
    logDebug(u"never %d", 1);
    logger.close();
    // The literal holds a zero byte, so its length of 2 is passed; otherwise the string would end
    // after E4.
    EXPECT_EQ(slurp(dir / "Game.log"), bom + utf16le("ERROR: x\r\nWARN: \r\nINFO: ") +
                                           std::string("\xE4\0", 2) + utf16le("\r\n"));
}

TEST_F(LogFile, TurningItOffAndOnAgainStartsAFreshFile) {
    logger.setOutputEnabled(true);
    logger.error(u"old");
    logger.setOutputEnabled(false);
    EXPECT_FALSE(logger.isOpen());
    logger.error(u"dropped");
    logger.setOutputEnabled(true);
    logger.error(u"new");
    // The log is still open here, so the line must be flushed before a second stream reads the
    // file.
    logger.flush();
    EXPECT_EQ(slurp(dir / "Game.log"), bom + utf16le("ERROR: new\r\n"));
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsReportedOnceAndLinesAreDropped) {
    logger.setFileName((dir / "missing" / "Game.log").string());
    testing::internal::CaptureStderr();
    logger.setOutputEnabled(true);
    logger.error(u"x");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing/Game.log"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // Enabled records the request and open the outcome, so the two differ after a failed open.
    EXPECT_TRUE(logger.isEnabled());
    EXPECT_FALSE(logger.isOpen());
}

TEST_F(LogFile, TheSingletonTakesPlatformWarningsAndFormattedErrors) {
    FileLogger& log = FileLogger::getInstance();
    const std::string oldName = log.getFileName();
    log.setFileName((dir / "shared.log").string());
    log.setOutputEnabled(true);
    testing::internal::CaptureStderr();
    platform::warn("disk is slow");
    const std::string err = testing::internal::GetCapturedStderr();
    logError(u"%s has %d items", u"list", 3);
    logError("narrow %s", "\xC3\xA4");
    // Output goes off before the old name returns, since the instance outlives this test and its
    // folder.
    log.setOutputEnabled(false);
    log.setFileName(oldName);
    EXPECT_EQ(err, "WARN: disk is slow\n");
    EXPECT_EQ(slurp(dir / "shared.log"),
              bom + utf16le("WARN: disk is slow\r\nERROR: list has 3 items\r\nERROR: narrow ") +
                  std::string("\xE4\0", 2) + utf16le("\r\n"));
}
