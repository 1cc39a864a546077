// dkit script listing / tokens against the checked-in fixtures: every FILE.txt with a FILE.lst
// (listing) or FILE.tok (tokens) beside it is run and compared as a whole. Include fixtures are
// compiled with their own folder as the project root; the absolute fixture folder in reports
// reads "<root>".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Finds fixture scripts by the expected file beside them, so a new case needs only its two files
// and no change here. The scripts are sorted because directory iteration has no fixed order. Each
// one is run through dkit and its stdout compared with the whole expected file, after the
// machine's own folder has been taken out of listings.
std::vector<fs::path> fixturesWith(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        fs::path expected = entry.path();
        expected.replace_extension(extension);
        if (entry.path().extension() == ".txt" && fs::exists(expected)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty, as an empty text is found at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(DkitScript, ListingFixtures) {
    // Absolute and normalized, so that the root is spelled the same in the script paths and in the
    // replacement below.
    const fs::path root = fs::absolute(fixturePath("script/compile")).lexically_normal();
    const std::vector<fs::path> scripts = fixturesWith(root, ".lst");
    ASSERT_GT(scripts.size(), 20u);
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.string());
        const DkitResult result =
            runDkit({"script", "listing", "--root", script.parent_path().string(), script.string()});
        // replace_extension changes the path in place, hence the copy.
        fs::path expectedPath = script;
        const std::string expected = readBytes(expectedPath.replace_extension(".lst"));
        EXPECT_EQ(replaceAll(result.out, root.string(), "<root>"), expected);
        // The expected file also decides the status: a listing that begins with "Error: E" is a
        // failed compile and wants 1.
        EXPECT_EQ(result.status, expected.rfind("Error: E", 0) == 0 ? 1 : 0);
        EXPECT_EQ(result.err, "");
    }
}

TEST(DkitScript, TokenFixtures) {
    const std::vector<fs::path> scripts = fixturesWith(fixturePath("script/tokens"), ".tok");
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.string());
        const DkitResult result = runDkit({"script", "tokens", script.string()});
        fs::path expectedPath = script;
        EXPECT_EQ(result.out, readBytes(expectedPath.replace_extension(".tok")));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(DkitScript, UsageAndUnreadableFiles) {
    EXPECT_EQ(runDkit({"script", "listing"}).status, 2);
    EXPECT_EQ(runDkit({"script", "listing", "--root"}).status, 2);
    EXPECT_EQ(runDkit({"script", "tokens", "a", "b"}).status, 2);
    // A well-formed command on a file that cannot be read gives 1, not the 2 of wrong usage.
    const DkitResult missing = runDkit({"script", "listing", "no/such/file.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no/such/file.txt"), std::string::npos);
}
