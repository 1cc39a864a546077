// dkit rules over the fixture project of tests/fixtures/rules (made UTF-16 by the build): each
// command's output against its expected file, the ini file of the start-up, and bad input.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace rules_command_test {

namespace {

// Runs the rules subcommands through runDkit and checks exit codes, printed text and written
// files. The tests share this project folder from the build tree as input, while the expected
// texts come from the source tree. Commands whose output is compared in full get a fixed seed
// where they take one, so the result is the same on every run. Tests that name files to be written
// put them in a scratch folder of their own and remove it as their last step.
const std::filesystem::path kProject = std::filesystem::path(KIT_BUILT_FIXTURES) / "rules" / "project";

// readBytes gives an empty string for a file it cannot open, so a missing expected file shows up
// as a mismatch with the command's output.
std::string expected(const std::string& name) { return readBytes(fixturePath("rules/expected") / name); }

TEST(RulesCommand, OutputsMatchTheExpectedFiles) {
    const std::string project = kProject.string();
    // Each pair is a command line and its file in rules/expected; a new case needs both. Every
    // call runs in its own forked child, so no random state passes from one case to the next and
    // their order does not matter.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"rules", "startup", project, "--key", "Fight"}, "startup.txt"},
        {{"rules", "attack", project, "--seed", "1", "c:0", "e:1"}, "attack-character.txt"},
        {{"rules", "attack", project, "--seed", "1", "--trace", "e:1", "c:2"}, "attack-drain.txt"},
        {{"rules", "attack", project, "--seed", "2", "--defend", "--group", "1", "c:0", "e:0"}, "attack-defend.txt"},
        {{"rules", "skill", project, "--seed", "3", "c:1", "Heal", "c:1", "c:2"}, "skill-heal.txt"},
        {{"rules", "skill", project, "--seed", "3", "c:1", "3", "e:0", "e:2"}, "skill-blaze.txt"},
        {{"rules", "skill", project, "--seed", "3", "--item", "c:0", "2", "c:1"}, "skill-item.txt"},
        {{"rules", "levelup", project, "--seed", "4", "--times", "2", "c:2"}, "levelup.txt"},
        {{"rules", "enemies", project, "--seed", "5", "0"}, "enemies.txt"},
        {{"rules", "enemies", project, "--seed", "5", "--trace", "2"}, "enemies-trace.txt"},
    };
    for (const auto& [args, file] : cases) {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << file << ": " << result.err;
        // Compares the whole output byte for byte, line ends included.
        EXPECT_EQ(result.out, expected(file)) << file;
    }
}

TEST(RulesCommand, StartupCreatesTheIniFileOnce) {
    const std::filesystem::path folder = makeScratchFolder("rules-startup");
    const std::string ini = (folder / "Game.ini").string();
    DkitResult result = runDkit({"rules", "startup", kProject.string(), "--ini", ini});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("ini: created " + ini + " (2 bytes)\n"), std::string::npos) << result.out;
    // Just the UTF-16LE byte-order mark, which accounts for the 2 bytes reported above.
    EXPECT_EQ(readBytes(ini), "\xFF\xFE");
    // The same path again: the file from the first run must still be there for this run to report
    // it as kept.
    result = runDkit({"rules", "startup", kProject.string(), "--ini", ini});
    EXPECT_NE(result.out.find("ini: kept " + ini + "\n"), std::string::npos) << result.out;
    std::filesystem::remove_all(folder);
}

std::string asUtf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // The list form appends both bytes; a zero appended as part of a C string would be lost. "<"
    // becomes 3C 00, so n characters give 2 + 2n bytes with the mark. This holds for ASCII only.
    for (const char c : ascii) bytes += {c, '\0'};
    return bytes;
}

TEST(RulesCommand, PartyRoundtripRewritesTheSectionsInPlace) {
    const std::filesystem::path folder = makeScratchFolder("rules-party-roundtrip");
    // The fixture is in the save writer's layout: the copy is the same file.
    const std::filesystem::path save = kProject / "Data" / "Save.xml";
    DkitResult result = runDkit({"rules", "party-roundtrip", save.string(), (folder / "same.xml").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(folder / "same.xml"), readBytes(save));

    // Sections in another layout come back as the writer writes them; a comment naming a
    // section, the other sections and the spacing around them stay as they were.
    const std::string before = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Save versionName=\"a&lt;PartyList&gt;\">\r\n"
                               "<!-- <PartyList> --><Flags idData=\"1:2\"/>\r\n  <CharacterList><Character name=\"Ann\" "
                               "level=\"2\"/></CharacterList> <PartyList><Party id=\"0\" active=\"1\" "
                               "characterIDs=\"0\"/></PartyList>\r\n</Save>\r\n";
    writeBytes(folder / "other.xml", asUtf16(before));
    result = runDkit({"rules", "party-roundtrip", (folder / "other.xml").string(), (folder / "out.xml").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string after = readBytes(folder / "out.xml");
    // Ends inside the Character element, after its name: the attributes the writer puts there are
    // not pinned by this test. The escaped "<PartyList>" in versionName must come back still
    // escaped.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Save versionName=\"a&lt;PartyList&gt;\">\r\n"
                             "<!-- <PartyList> --><Flags idData=\"1:2\"/>\r\n  <CharacterList>\r\n\t<Character name=\"Ann\"";
    EXPECT_EQ(after.substr(0, asUtf16(head).size()), asUtf16(head));
    // The party went in with only id, active and one character. It comes back with an empty
    // location, zeros for x, y and direction, and characterIDs "0" filled up to six entries with
    // -1.
    const std::string tail = "</CharacterList> <PartyList>\r\n\t<Party id=\"0\" location=\"\" x=\"0\" y=\"0\" "
                             "direction=\"0\" active=\"1\" characterIDs=\"0,-1,-1,-1,-1,-1\" />\r\n</PartyList>\r\n</Save>\r\n";
    // asUtf16 puts a 2-byte mark in front, which cannot occur at the end of the file, so both
    // sides drop it. The size check comes first because the unsigned subtraction below would wrap
    // on a shorter output.
    ASSERT_GE(after.size(), asUtf16(tail).size() - 2);
    EXPECT_EQ(after.substr(after.size() - (asUtf16(tail).size() - 2)), asUtf16(tail).substr(2));
    std::filesystem::remove_all(folder);
}

TEST(RulesCommand, PartyRoundtripRefusesBrokenSaves) {
    const std::filesystem::path folder = makeScratchFolder("rules-party-broken");
    // In the first text CharacterList is still open when </Save> comes on the third row, and the
    // message must give that position. The other two are well formed but lack one of the two
    // sections.
    const std::pair<std::string, std::string> cases[] = {
        {"<Save>\r\n\t<CharacterList>\r\n</Save>\r\n", "Row:3. Col:6."},
        {"<Save><CharacterList></CharacterList></Save>", "no PartyList section"},
        {"<Save><PartyList/></Save>", "no CharacterList section"},
    };
    for (const auto& [text, message] : cases) {
        writeBytes(folder / "save.xml", asUtf16(text));
        const DkitResult result =
            runDkit({"rules", "party-roundtrip", (folder / "save.xml").string(), (folder / "out.xml").string()});
        EXPECT_EQ(result.status, 1) << text;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        // A refused save must leave no output file. The cases share this path, so a file left by
        // one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.xml")) << text;
    }
    // Without the output path the exit code is 2, not 1, although save.xml still holds the last
    // broken text: the missing argument is what gets reported.
    EXPECT_EQ(runDkit({"rules", "party-roundtrip", (folder / "save.xml").string()}).status, 2);
    std::filesystem::remove_all(folder);
}

TEST(RulesCommand, BadInput) {
    const std::string project = kProject.string();
    // Status 2 goes with a command line that cannot be used: an operand missing, a seed that is
    // not a number, a refused option value. Status 1 goes with a request that fails on what it
    // names, such as c:9 or an absent folder. A malformed reference like x1 also counts as 1.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"rules", "attack", project, "c:0"}, 2},
        {{"rules", "attack", project, "--seed", "x", "c:0", "e:1"}, 2},
        {{"rules", "attack", project, "c:9", "e:1"}, 1},
        {{"rules", "attack", project, "c:0", "e:77"}, 1},
        {{"rules", "attack", project, "c:0", "x1"}, 1},
        {{"rules", "skill", project, "c:0", "Nothing", "c:1"}, 1},
        {{"rules", "skill", project, "--item", "e:1", "2", "c:1"}, 1},
        {{"rules", "levelup", project, "e:1"}, 1},
        {{"rules", "enemies", project, "99"}, 1},
        {{"rules", "enemies", "/nonexistent/folder", "0"}, 1},
        {{"rules", "startup", project, "--language", "2"}, 2},
    };
    for (const auto& [args, status] : cases) {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, status) << args.back();
        // The "dkit: " prefix is required only for status 1; what status 2 prints is left open.
        if (status == 1) {
            EXPECT_EQ(result.err.rfind("dkit: ", 0), 0u) << result.err;
        }
    }
}

}  // namespace

}  // namespace rules_command_test
