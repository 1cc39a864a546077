/*
 * Runs xml normalize on fixture files and compares the bytes it writes and the errors it reports.
 * Most tests go through DkitXml::normalize, which writes to one fixed file in a scratch folder and
 * hands back both the result and the bytes. Failures must leave no output, and their messages are
 * counted with occurrences so that a repeated report is caught. The FIFO test calls runDkit
 * directly because it needs its own output path.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "run_dkit.h"

namespace xml_test {

namespace {

std::string fixture(const std::string& name) { return (fixturePath("xml") / name).string(); }

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Moves on by one character, not by the length of part, so overlapping matches count: "aa"
    // occurs twice in "aaa". An empty part would count once per position, including the end.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class DkitXml : public ::testing::Test {
protected:
    void SetUp() override { scratch = makeScratchFolder("dkit-xml"); }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // Normalises IN into the scratch folder; returns the result and the bytes written.
    DkitResult normalize(const std::string& in, std::string* written = nullptr) {
        const std::string out = (scratch / "out.xml").string();
        // Clears the output of the previous call, so a run that writes nothing cannot pass off
        // older bytes as its own. For the same reason the input must never be out.xml itself.
        std::filesystem::remove(out);
        DkitResult result = runDkit({"xml", "normalize", in, out});
        if (written) *written = readBytes(out);
        return result;
    }

    std::filesystem::path scratch;
};

// Every success is compared with its expected bytes, and normalising the output again gives
// the same bytes.
TEST_F(DkitXml, NormalizeWritesTheCanonicalLayout) {
    // shift_jis.xml and canonical.xml are their own expected files: they already have the
    // canonical layout, so their bytes must come back unchanged.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"attributes.xml", "attributes.expected"},
        {"mixed.xml", "mixed.expected"},
        {"entities.xml", "entities.expected"},
        {"comment.xml", "comment.expected"},
        {"unknown_declaration.xml", "unknown_declaration.expected"},
        {"shift_jis.xml", "shift_jis.xml"},
        {"canonical.xml", "canonical.xml"},
    };
    for (const auto& c : cases) {
        std::string written;
        const DkitResult result = normalize(fixture(c.input), &written);
        EXPECT_EQ(result.status, 0) << c.input << ": " << result.err;
        EXPECT_EQ(result.err, "") << c.input;
        EXPECT_EQ(written, readBytes(fixture(c.expected))) << c.input;

        // The second pass reads from a separate file, because normalize() deletes out.xml before
        // it runs.
        const auto again = scratch / "again.xml";
        writeBytes(again, written);
        std::string rewritten;
        EXPECT_EQ(normalize(again.string(), &rewritten).status, 0) << c.input;
        EXPECT_EQ(rewritten, written) << c.input;
    }
}

TEST_F(DkitXml, NormalizeReportsErrorsOnce) {
    const struct {
        const char* input;
        std::vector<std::string> parts;
    } cases[] = {
        {"mismatched_tag.xml", {"Row:1. Col:9.", "a -> b"}},
        {"latin1.xml", {"ISO-8859-1: This encoding is not supported"}},
        {"unclosed.xml", {"Row:4. Col:0.", "Element is not closed: list"}},
        {"deep.xml", {"Elements are nested too deeply."}},
    };
    for (const auto& c : cases) {
        std::string written;
        const DkitResult result = normalize(fixture(c.input), &written);
        EXPECT_EQ(result.status, 1) << c.input;
        EXPECT_EQ(written, "") << c.input;
        // Exactly one occurrence is required, so both a lost message and one reported twice fail.
        for (const std::string& part : c.parts) EXPECT_EQ(occurrences(result.err, part), 1u) << c.input << ": " << result.err;
        EXPECT_EQ(occurrences(result.err, "Exception at "), 1u) << c.input;
    }
}

// UTF-8 bytes in a file that declares Shift_JIS are refused with the file and line, once, and
// nothing is written.
TEST_F(DkitXml, NormalizeRefusesBytesNotOfTheDeclaredEncoding) {
    std::string written;
    const DkitResult result = normalize(fixture("utf8_declared_shift_jis.xml"), &written);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(written, "");
    EXPECT_EQ(occurrences(result.err, "utf8_declared_shift_jis.xml: line 2 is not valid Shift_JIS"), 1u) << result.err;
}

TEST_F(DkitXml, UsageAndUnreadableInput) {
    // Leaving out the output path is a usage error with status 2, while an input that does not
    // exist gives status 1 and the system's reason.
    EXPECT_EQ(runDkit({"xml", "normalize", fixture("mixed.xml")}).status, 2);
    const DkitResult missing = normalize((scratch / "nope.xml").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nope.xml: No such file or directory"), std::string::npos);
}

}  // namespace

// A normal open of a FIFO for writing waits until a reader appears, and there is none here, so the
// command has to refuse the output by its file type instead of waiting.
TEST_F(DkitXml, NormalizeIntoAFifoFailsAndLeavesTheFifo) {
    const std::filesystem::path fifo = scratch / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const DkitResult result = runDkit({"xml", "normalize", fixture("attributes.xml"), fifo.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
    // Fails if the command removed the FIFO or put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace xml_test
