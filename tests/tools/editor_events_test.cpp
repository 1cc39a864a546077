// The floor generators from outside: `dkit editor generate` (floor text, seeds, the property
// checks, usage errors) and `dkit editor photo-to-map`'s refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

DkitResult generate(std::vector<std::string> options) {
    options.insert(options.begin(), {"editor", "generate"});
    return runDkit(options);
}

TEST(DkitGenerate, FloorTextOfKnownDraws) {
    const struct { std::vector<std::string> options; std::string out; } cases[] = {
        {{"--size", "3x3", "--state", "0,0,0,0", "--dead-ends", "as-is"},
         "+-+-+-+\n| |   |\n+ + + +\n| | | |\n+ + + +\n|   | |\n+-+-+-+\n"},
        {{"--size", "3x3", "--state", "0,0,0,0"},
         "+-+-+-+\n|# #| |\n+ + +-+\n|# # #|\n+ + + +\n|# # #|\n+-+-+-+\n"},
        {{"--size", "1x1", "--seed", "5"}, "+-+\n| |\n+-+\n"},
        {{"--size", "2x1", "--state", "0,0,0,0", "--dead-ends", "as-is", "--cells"}, "0100010100 0101010000\n"},
    };
    for (const auto& c : cases) {
        const DkitResult result = generate(c.options);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(DkitGenerate, SeedsAreStatesAndChecksPass) {
    const DkitResult seed = generate({"--size", "20x20", "--seed", "7", "--hash"});
    const DkitResult state = generate({"--size", "20x20", "--state", "7,362436069,521288629,88675123", "--hash"});
    ASSERT_EQ(seed.status, 0);
    EXPECT_EQ(seed.out.size(), 17u);
    EXPECT_EQ(seed.out, state.out);
    for (const char* layout : {"random", "symmetric"})
        for (const char* deadEnds : {"none", "door", "as-is"}) {
            const DkitResult checked = generate(
                {"--size", "20x20", "--seeds", "1-30", "--check", "--layout", layout, "--dead-ends", deadEnds});
            EXPECT_EQ(checked.status, 0) << checked.err;
            EXPECT_NE(checked.out.find("\nchecked 30 floors\n"), std::string::npos) << layout << " " << deadEnds;
        }
}

TEST(DkitGenerate, UsageErrors) {
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--size", "0x3"}, {"--size", "101x3"}, {"--size", "3x3", "--layout", "round"},
             {"--size", "3x3", "--dead-ends", "maybe"}, {"--size", "3x3", "--state", "1,2,3"},
             {"--size", "3x3", "--seeds", "9-2"}, {"--size", "3x3", "--seed", "1", "--state", "1,2,3,4"}}) {
        EXPECT_EQ(generate(options).status, 2) << options[1];
    }
}

TEST(DkitPhotoToMap, RefusesWhatItCannotRead) {
    const fs::path folder = makeScratchFolder("editor_events");
    const fs::path cut = folder / "cut.png";
    std::ofstream(cut, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0", 20);
    const DkitResult damaged = runDkit({"editor", "photo-to-map", cut.string(), "--floor", "2x2"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err.rfind("dkit: ", 0), 0u) << damaged.err;
    EXPECT_EQ(runDkit({"editor", "photo-to-map", (folder / "none.png").string(), "--floor", "2x2"}).status, 2);
    EXPECT_EQ(runDkit({"editor", "photo-to-map", cut.string(), "--floor", "2x2", "--tile", "7"}).status, 2);
    fs::remove_all(folder);
}

}  // namespace
