// dkit game registry: the engine registration's listing against its golden, and its usage errors.
#include <gtest/gtest.h>

#include "run_dkit.h"

TEST(DkitGameRegistry, EngineListingMatchesItsGolden) {
    const DkitResult result = runDkit({"game", "registry", "--engine"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, readBytes(fixturePath("game/registry") / "engine.txt"));
    const DkitResult all = runDkit({"game", "registry", "--engine", "--all"});
    ASSERT_EQ(all.status, 0) << all.err;
    // Everything includes the library's own classes besides the engine's.
    EXPECT_NE(all.out.find("class Math\n"), std::string::npos);
    EXPECT_NE(all.out.find("  addEventListener static any\n"), std::string::npos);
}

TEST(DkitGameRegistry, UsageErrors) {
    EXPECT_EQ(runDkit({"game", "registry"}).status, 2);
    EXPECT_EQ(runDkit({"game", "registry", "--engine", "--nonsense"}).status, 2);
}
