// dkit db pack and db dump from outside: the same data gives the same dump from loose files and
// from an archive; the game's minimum counts differ between the roads; a damaged archive is
// reported and the loose files still load.
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

class DbPackTest : public ::testing::Test {
protected:
    void SetUp() override { scratch = makeScratchFolder("db_pack"); }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // The "[Tag] n" lines of a dump.
    static std::vector<std::string> counts(const std::string& dump) {
        std::vector<std::string> lines;
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '[') lines.push_back(line);
        return lines;
    }

    std::filesystem::path scratch;
};

TEST_F(DbPackTest, LooseFilesAndArchiveDumpTheSame) {
    const std::string data = fixturePath("db/project/Data").string();
    const std::string archive = (scratch / "T" / "GameData.gamedata").string();
    std::filesystem::create_directories(scratch / "T");
    const auto packed = runDkit({"db", "pack", data, archive});
    ASSERT_EQ(packed.status, 0) << packed.err;

    const std::string expected = readBytes(fixturePath("db/project/expected-dump.txt"));
    const auto loose = runDkit({"db", "dump", data});
    const auto fromArchive = runDkit({"db", "dump", archive});
    EXPECT_EQ(loose.status, 0) << loose.err;
    EXPECT_EQ(fromArchive.status, 0) << fromArchive.err;
    EXPECT_EQ(loose.out, expected);
    EXPECT_EQ(fromArchive.out, expected);

    // With the game's minimums only actions, skills and classes differ between the roads.
    auto padLoose = counts(runDkit({"db", "dump", data, "--padded"}).out);
    auto padArchive = counts(runDkit({"db", "dump", archive, "--padded"}).out);
    ASSERT_EQ(padLoose.size(), padArchive.size());
    std::vector<std::pair<std::string, std::string>> differences;
    for (size_t i = 0; i < padLoose.size(); ++i)
        if (padLoose[i] != padArchive[i]) differences.emplace_back(padLoose[i], padArchive[i]);
    const std::vector<std::pair<std::string, std::string>> expectedDifferences = {
        {"[Actions] 16", "[Actions] 255"}, {"[Skills] 16", "[Skills] 2"}, {"[Classes] 16", "[Classes] 2"}};
    EXPECT_EQ(differences, expectedDifferences);
}

TEST_F(DbPackTest, DamagedArchiveIsReportedAndLooseFilesLoad) {
    const auto result = runDkit({"db", "dump", fixturePath("db/badarchive/GameData.gamedata").string()});
    EXPECT_EQ(result.status, 1);
    // The archive reader's message for a file whose signature is not "GRES".
    EXPECT_NE(result.err.find("The gamedata is not supported."), std::string::npos) << result.err;
    EXPECT_EQ(result.out, readBytes(fixturePath("db/project/expected-dump.txt")));
}

TEST_F(DbPackTest, BadArguments) {
    EXPECT_EQ(runDkit({"db", "dump"}).status, 2);
    EXPECT_EQ(runDkit({"db", "dump", "a", "b"}).status, 2);
    EXPECT_EQ(runDkit({"db", "pack", "only-one"}).status, 2);
    EXPECT_EQ(runDkit({"db", "dump", (scratch / "missing").string()}).status, 1);
}

}  // namespace
