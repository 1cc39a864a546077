/*
 * Runs dkit with help, no arguments and an unknown command: help exits 0, the others 2.
 */
#include <gtest/gtest.h>

#include "run_dkit.h"

TEST(DkitCli, HelpAndUsageErrors) {
    const DkitResult help = runDkit({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: dkit"), std::string::npos);

    EXPECT_EQ(runDkit({}).status, 2);
    EXPECT_EQ(runDkit({"no-such-command"}).status, 2);
}
