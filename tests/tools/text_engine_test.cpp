// dkit text info, wrap, sentences, bookmarks and convert.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace text_engine_test {

namespace {

// The name may hold subfolders, as in "wrap/hello.txt". The result is a string because runDkit
// takes its arguments as strings.
std::string fixture(const std::string& name) { return (fixturePath("text") / name).string(); }

// GoogleTest builds a new fixture object for each test, so the scratch folder is made before the
// body runs. TearDown removes it even when an assertion ends the body early, which a remove_all at
// the end of the body would not do.
class DkitTextEngine : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(scratch); }
    std::filesystem::path scratch = makeScratchFolder("dkit-text-engine");
};

TEST_F(DkitTextEngine, ConvertGivesBackEveryEncodingByteForByte) {
    // A null hint means that dkit has to find the encoding from the bytes alone; only ansi.txt and
    // iso2022jp.txt are run with --hint. The info text is the start of the expected output, the
    // encoding's number and name.
    const struct {
        const char* file;
        const char* hint;
        const char* info;
    } cases[] = {
        {"ansi.txt", "0", "0 ANSI"},          {"utf16le.txt", nullptr, "1 Unicode"},
        {"utf16be.txt", nullptr, "2 UTF-16BE"}, {"utf8.txt", nullptr, "3 UTF-8"},
        {"utf8bom.txt", nullptr, "4 UTF-8(BOM)"}, {"sjis.txt", nullptr, "5 Shift_JIS"},
        {"big5.txt", nullptr, "6 BIG5"},      {"eucjp.txt", nullptr, "7 EUC_JP"},
        {"iso2022jp.txt", "9", "9 ISO-2022-JP"},
    };
    for (const auto& c : cases) {
        const std::string in = fixture(std::string("roundtrip/") + c.file);
        std::vector<std::string> hint;
        // With no hint the vector stays empty, so the inserts below add nothing to either command
        // line.
        if (c.hint) hint = {"--hint", c.hint};
        std::vector<std::string> infoArgs{"text", "info"};
        infoArgs.insert(infoArgs.end(), hint.begin(), hint.end());
        infoArgs.push_back(in);
        const DkitResult info = runDkit(infoArgs);
        // rfind with position 0 can match only at the start, so this is a prefix test. The unit
        // count that follows is left out of the comparison.
        EXPECT_EQ(info.out.rfind(std::string(c.info) + " CR_LF_CRLF 4 lines", 0), 0u) << c.file << ": " << info.out;

        const std::string out = (scratch / c.file).string();
        // No --to is given, so the output has to keep the encoding of the input. The hint goes to
        // convert as well as to info, so that both read the file the same way.
        std::vector<std::string> args{"text", "convert"};
        args.insert(args.end(), hint.begin(), hint.end());
        args.insert(args.end(), {in, out});
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err;
        EXPECT_EQ(readBytes(out), readBytes(in)) << c.file;
    }
}

TEST_F(DkitTextEngine, ConvertRefusesWhatTheEncodingCannotHold) {
    // U+20BB7 has no place in Shift_JIS but fits UTF-16 as a surrogate pair, so the same input
    // must fail for the first target and pass for the second.
    const std::string in = fixture("refuse/outside_cp932.txt");
    const std::string out = (scratch / "out.txt").string();
    DkitResult result = runDkit({"text", "convert", "--to", "shift_jis", in, out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dkit: " + in + ": U+20BB7 at line 1, column 1 cannot be saved as Shift_JIS\n");
    // This has to come before the UTF-16BE run, which writes to the same path.
    EXPECT_FALSE(std::filesystem::exists(out));
    result = runDkit({"text", "convert", "--to", "UTF-16BE", in, out});
    EXPECT_EQ(result.status, 0) << result.err;

    // The two bad targets fail differently: the number 8 gives status 1 and a message naming --to,
    // while the name latin1 gives status 2, as does leaving out the output path.
    result = runDkit({"text", "convert", "--to", "8", in, out});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("--to"), std::string::npos);
    EXPECT_EQ(runDkit({"text", "convert", "--to", "latin1", in, out}).status, 2);
    EXPECT_EQ(runDkit({"text", "convert", in}).status, 2);

    // Not the whole file: a warning, and written where asked.
    const std::string nul = fixture("incomplete/utf16le_nul.txt");
    result = runDkit({"text", "info", nul});
    EXPECT_EQ(result.out, "1 Unicode CRLF 1 lines 2 units\nincomplete: it holds a 0 character\n");
    result = runDkit({"text", "convert", nul, out});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("warning"), std::string::npos);
    // The literal is split after \xFE because a hex escape takes in every hex digit that follows,
    // and "a" is one. The length 6, two bytes of byte order mark and two 2-byte units, is needed
    // since the constructor would otherwise stop at the first zero byte.
    EXPECT_EQ(readBytes(out), std::string("\xFF\xFE" "a\0b\0", 6));
    result = runDkit({"text", "info", fixture("incomplete/sjis_invalid.txt")});
    EXPECT_NE(result.out.find("incomplete: it holds bytes that are not Shift_JIS text"), std::string::npos);
}

TEST_F(DkitTextEngine, InfoWrapAndSentences) {
    // A CRLF is one line break but two units: a, CR, LF and b make 4 units on 2 lines.
    writeBytes(scratch / "a.txt", "a\r\nb");
    EXPECT_EQ(runDkit({"text", "info", (scratch / "a.txt").string()}).out, "5 Shift_JIS CRLF 2 lines 4 units\n");
    writeBytes(scratch / "b.txt", "a\nb\nc\rd");
    EXPECT_EQ(runDkit({"text", "info", (scratch / "b.txt").string()}).out, "5 Shift_JIS CR_LF 4 lines 7 units\n");

    // Rows print as line.row, a tab and the text, then the total. A wide character takes 2 of the
    // width: at width 4, "abc" plus one would need 5, so the pair moves to the next row and fills
    // it. At width 1 each wide character still gets a row of its own. The line break prints as a
    // literal \r\n and does not push "two" over the width.
    const struct {
        const char* file;
        int width;
        const char* out;
    } wraps[] = {
        {"hello.txt", 10, "1.1\thello \n1.2\tworld\n2 rows\n"},
        {"long_word.txt", 10, "1.1\tabcdefghij\n1.2\tklmnopqrst\n1.3\tuvwxyz\n3 rows\n"},
        {"wide_start.txt", 1, "1.1\ta\n1.2\tb\n1.3\t\xE6\x97\xA5\n1.4\t\xE6\x9C\xAC\n1.5\t\xE8\xAA\x9E\n5 rows\n"},
        {"surrogate_break.txt", 4, "1.1\tabc\n1.2\t\xF0\xA0\xAE\xB7\xF0\xA0\xAE\xB7\n2 rows\n"},
        {"crlf_end.txt", 4, "1.1\tone \n1.2\ttwo\\r\\n\n2.1\tthre\n2.2\te\n4 rows\n"},
    };
    for (const auto& w : wraps) {
        const DkitResult result = runDkit({"text", "wrap", fixture(std::string("wrap/") + w.file), "--width", std::to_string(w.width)});
        EXPECT_EQ(result.out, w.out) << w.file << result.err;
    }
    EXPECT_EQ(runDkit({"text", "wrap", fixture("wrap/hello.txt"), "--width", "10", "--space-widths"}).out,
              "1.1\thello \t5\n1.2\tworld\t1\n2 rows\n");
    // With --no-wrap the 11 characters stay on one row although the width is 4.
    EXPECT_EQ(runDkit({"text", "wrap", fixture("wrap/hello.txt"), "--width", "4", "--no-wrap"}).out, "1.1\thello world\n1 rows\n");
    EXPECT_EQ(runDkit({"text", "wrap", fixture("wrap/hello.txt")}).status, 2);

    // Ranges are start-end with the end excluded, and the space after a sentence belongs to it.
    // The period of "Mr." must not end one.
    EXPECT_EQ(runDkit({"text", "sentences", fixture("sentences/en.txt")}).out,
              "0-21\tMr. Smith went home. \n21-30\tHe slept.\n");
    // Offsets count characters, not output bytes: the first sentence is 8 characters but 24 bytes
    // in UTF-8.
    EXPECT_EQ(runDkit({"text", "sentences", fixture("sentences/ja.txt")}).out,
              "0-8\t\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\n"
              "8-15\t\xE6\x98\x8E\xE6\x97\xA5\xE3\x81\xAF\xE9\x9B\xA8\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\n");
}

TEST_F(DkitTextEngine, BookmarksGoToThePerUserFile) {
    const auto file = scratch / "lines.txt";
    writeBytes(file, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    // The toggles are given out of order, and the list must still come out sorted.
    DkitResult result = runDkit({"text", "bookmarks", file.string(), "--toggle", "4", "--toggle", "2", "--toggle", "9"});
    EXPECT_EQ(result.out, "2\n4\n9\n") << result.err;
    // A separate process toggles 4 off, so 2 and 9 can only remain if the first run stored its
    // marks.
    result = runDkit({"text", "bookmarks", file.string(), "--toggle", "4"});
    EXPECT_EQ(result.out, "2\n9\n");
    EXPECT_EQ(runDkit({"text", "bookmarks", file.string(), "--toggle", "x"}).status, 2);
}

TEST_F(DkitTextEngine, FindAndReplace) {
    const std::string in = fixture("find/occurrences.txt");
    const auto expected = [](const std::string& name) { return readBytes(fixturePath("text") / "find/expected" / name); };
    // Without --regex the pattern is plain text, so "a.c" needs a real dot and "(" is valid. "^"
    // matches empty text, so the search must move on by itself after each hit.
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } finds[] = {
        {{"abc", "--ignore-case"}, "abc_ignore_case.txt"},
        {{"a.c"}, "literal_dot.txt"},
        {{"a.c", "--regex"}, "regex_dot.txt"},
        {{"("}, "literal_paren.txt"},
        {{"^", "--regex"}, "line_starts.txt"},
        {{"a", "--backward"}, "backward.txt"},
    };
    for (const auto& f : finds) {
        std::vector<std::string> args{"text", "find", in};
        args.insert(args.end(), f.args.begin(), f.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected(f.expected)) << f.expected;
    }
    // The first two args are the pattern and its replacement, the rest are options. A null
    // expected means nothing matches and the output must equal the input. Replacing "a" with "aa"
    // checks that inserted text is not searched again, and "v$1" puts the captured digits back, as
    // value12 would become v12.
    const struct {
        std::vector<std::string> args;
        const char* printed;
        const char* expected;
    } replaces[] = {
        {{"a", "aa", "--backward", "--each"}, "7 replaced\n", "replace_backward_each.txt"},
        {{"value(\\d+)", "v$1", "--regex"}, "2 replaced\n", "replace_all_groups.txt"},
        {{"a(?=b)", "X", "--regex", "--each"}, "2 replaced\n", "replace_lookahead.txt"},
        {{"zzz", "X"}, "0 replaced\n", nullptr},
    };
    const std::string out = (scratch / "out.txt").string();
    for (const auto& r : replaces) {
        std::vector<std::string> args{"text", "replace", in, r.args[0], r.args[1], out};
        // The output path stands between the replacement and the options, so the first two args
        // are placed by hand above and skipped here.
        args.insert(args.end(), r.args.begin() + 2, r.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.out, r.printed) << result.err;
        EXPECT_EQ(readBytes(out), r.expected ? expected(r.expected) : readBytes(in));
    }
    // The loop left a file at this path; without removing it the check that a bad pattern writes
    // nothing would fail.
    std::filesystem::remove(out);
    DkitResult bad = runDkit({"text", "replace", in, "(", "x", out, "--regex"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "dkit: (: missing closing parenthesis at offset 1\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(runDkit({"text", "find", in, "(", "--regex"}).status, 1);
    EXPECT_EQ(runDkit({"text", "find", in}).status, 2);
}

TEST_F(DkitTextEngine, StyleRuns) {
    const std::string script = fixture("styles/script.txt");
    const auto golden = [](const std::string& name) { return readBytes(fixturePath("text") / "styles/expected" / name); };
    DkitResult result = runDkit({"text", "styles", script, "--keywords", fixture("styles/keys.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, golden("script_keys.txt"));
    // "x*" can also match empty text, so highlighting has to get past matches of length zero.
    result = runDkit({"text", "styles", script, "--highlight", "x*", "--regex", "--select", "5", "20"});
    EXPECT_EQ(result.out, golden("script_default_highlight_select.txt")) << result.err;
    // --select takes two values, so one alone is a usage error with status 2, while a pattern that
    // does not compile gives status 1.
    EXPECT_EQ(runDkit({"text", "styles", script, "--select", "5"}).status, 2);
    EXPECT_EQ(runDkit({"text", "styles", script, "--highlight", "(", "--regex"}).status, 1);
    writeBytes(scratch / "bad_keys.txt", "_NUMBER red\n");
    result = runDkit({"text", "styles", script, "--keywords", (scratch / "bad_keys.txt").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("line 1"), std::string::npos);
}

TEST_F(DkitTextEngine, HintsFromTheClassReference) {
    const std::string reference = fixture("reference/BuiltinClass.xml");
    const auto golden = [](const std::string& name) { return readBytes(fixturePath("text") / "reference/expected" / name); };
    EXPECT_EQ(runDkit({"text", "hint", reference, "draw", "--receiver", "Canvas"}).out, golden("draw.txt"));
    EXPECT_EQ(runDkit({"text", "hint", reference, "getName", "--receiver", "Player"}).out, golden("getName.txt"));
    EXPECT_EQ(runDkit({"text", "hint", reference, "Math"}).out, golden("Math.txt"));
    EXPECT_EQ(runDkit({"text", "hint", reference, "Tiny"}).out, "Tiny");
    // 42 is the length of the expected text, the signature line and the blank line after it;
    // change the two together.
    EXPECT_EQ(runDkit({"text", "hint", reference, "blit", "--receiver", "Canvas"}).out.substr(0, 42),
              "blit ([ int ] [, int ], mode: ) : bool\r\n\r\n");
    EXPECT_EQ(runDkit({"text", "hint", fixture("reference/root_class.xml"), "run", "--receiver", "Root"}).out,
              "run () : void\r\n\r\n// \xE2\x96\xA0\xE8\xAA\xAC\xE6\x98\x8E\r\nRuns.\r\n");
    EXPECT_EQ(runDkit({"text", "hint", reference}).status, 2);
    EXPECT_EQ(runDkit({"text", "hint", fixture("reference/none.xml"), "x"}).status, 1);
}

}  // namespace

}  // namespace text_engine_test
