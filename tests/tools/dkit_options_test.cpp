// dkit's one option reader: options in any order among the positional words, values taken as
// they are (even when they start with "--"), and every refusal failing the whole reading.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dkit_options.h"

namespace {

// The optional tells an option that was not given from one given an empty value.
struct Read {
    bool ok = false;
    std::vector<std::string> positional;
    bool flag = false;
    std::optional<std::string> once;
    int number = 7;
    std::vector<std::string> pair;
};

// The reader writes through references into r, so r has to outlive the read call. Each call builds
// a new reader, so the given-twice check cannot carry over from one case to the next.
Read readArguments(const std::vector<std::string>& args) {
    Read r;
    dkit::OptionReader reader;
    reader.flag("--flag", r.flag)
        .single("--once", r.once)
        .numberIn("--number", r.number, -5, 100)
        .values("--pair", 2, [&r](const std::vector<std::string>& values) {
            // The values are stored before they are judged, so pair is filled even when the option
            // refuses them; ok alone tells whether the reading counts.
            r.pair = values;
            // Returning false refuses the option: "x" "x" fails, "--x" "y" passes.
            return values[0] != values[1];
        });
    r.ok = reader.read(args, r.positional);
    return r;
}

}  // namespace

TEST(DkitOptions, ReadsOptionsAmongPositionalWords) {
    // The number is the lowest one allowed, so the lower bound is inclusive. The words after
    // --pair and --once are consumed as values, so the --flag behind --once does not act as an
    // option.
    const Read r = readArguments({"a", "--flag", "--number", "-5", "b", "--pair", "--x", "y", "--once", "--flag", "c"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.positional, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.number, -5);
    EXPECT_EQ(r.pair, (std::vector<std::string>{"--x", "y"}));
    EXPECT_EQ(r.once, "--flag");  // a value is never taken for an option
    // Words with a single dash are positional, so negative numbers can be passed without an
    // option.
    EXPECT_EQ(readArguments({"-3", "-x"}).positional, (std::vector<std::string>{"-3", "-x"}));
}

TEST(DkitOptions, EveryRefusalFailsTheWholeReading) {
    const std::vector<std::vector<std::string>> refused = {
        {"--unknown"},
        {"a", "--number"},                  // a missing value
        {"--number", "101"},                // out of range
        {"--number", "-6"},
        {"--number", "1x"},                 // not a whole number
        {"--number", "+1"},
        {"--number", " 1"},
        {"--number", ""},
        {"--pair", "x"},                    // one value of two
        {"--pair", "x", "x"},               // refused by its option
        {"--once", "a", "--once", "b"},     // given twice
    };
    // Only ok is checked, as fields read before the refusal may already have changed.
    for (const auto& args : refused) EXPECT_FALSE(readArguments(args).ok) << ::testing::PrintToString(args);
}

TEST(DkitOptions, SizesAndDecimals) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Each side must lie between 1 and the limit of 8192, both included. A refused size leaves
    // both results at 0, even where one side is good, as the 640 in "640x8193".
    for (const Case& c : std::vector<Case>{{"640x480", true, 640, 480},
                                           {"1x8192", true, 1, 8192},
                                           {"0x480", false, 0, 0},
                                           {"640x8193", false, 0, 0},
                                           {"640x-1", false, 0, 0},
                                           {"640*480", false, 0, 0},
                                           {"640x480x2", false, 0, 0},
                                           {"x480", false, 0, 0}}) {
        int width = 0, height = 0;
        EXPECT_EQ(dkit::parseSize(c.text, 8192, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
    double value = 0;
    EXPECT_TRUE(dkit::parseDecimal("1.25", value));
    // 1.25 is exact in binary, so comparing with == is sound here.
    EXPECT_EQ(value, 1.25);
    // Empty text, exponents, leading spaces and trailing letters are all refused.
    for (const char* text : {"", "1e0", " 1", "1.5x", "abc"}) EXPECT_FALSE(dkit::parseDecimal(text, value)) << text;
}
