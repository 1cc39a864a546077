// dkit script threads: two scripts that wait frame by frame, against the recorded frames.
#include <gtest/gtest.h>

#include "run_dkit.h"

// Runs two scripts through one command and compares the whole frame record with a checked-in file,
// then tells wrong usage apart from a script that cannot be read.
TEST(DkitScriptThreads, OnlyTheNewerAdvancesUntilItEndsThenTheOlderGoesOnInThatFrame) {
    const auto folder = fixturePath("script/threads");
    const DkitResult result =
        runDkit({"script", "threads", (folder / "older.txt").string(), (folder / "newer.txt").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, readBytes(folder / "threads.txt"));
}

TEST(DkitScriptThreads, UsageErrors) {
    EXPECT_EQ(runDkit({"script", "threads"}).status, 2);
    // A frame count that is no number is a usage error, status 2.
    EXPECT_EQ(runDkit({"script", "threads", "--frames", "x", "a.txt"}).status, 2);
    const DkitResult missing = runDkit({"script", "threads", "no/such/file.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: cannot read"), std::string::npos);
}
