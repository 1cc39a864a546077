#include "platform/read_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "scratch_folder.h"

using platform::ReadFailure;
using platform::readRegularFile;

TEST(ReadRegularFile, ReadsToTheEndWithinTheLimit) {
    ScratchFolder dir;
    const auto ten = dir.write("ten", "0123456789");
    const auto empty = dir.write("empty", "");
    EXPECT_EQ(readRegularFile(ten, nullptr, 10), "0123456789");
    EXPECT_EQ(readRegularFile(empty), "");
    ReadFailure failure;
    EXPECT_FALSE(readRegularFile(ten, &failure, 9));
    EXPECT_EQ(failure.code, EFBIG);

    // A file whose size is not known beforehand (proc files report 0) is read to its end, and
    // the limit holds for it too.
    const std::optional<std::string> status = readRegularFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->rfind("Name:", 0), 0u) << *status;
    EXPECT_NE(status->find("VmHWM:"), std::string::npos);
    EXPECT_FALSE(readRegularFile("/proc/self/status", &failure, 4));
    EXPECT_EQ(failure.code, EFBIG);
}
