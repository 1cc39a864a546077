#include "foundation/text_file.h"
#include "foundation/text_conversion.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    int hint;
    int encoding;
    std::u16string text;
};

std::string bytesOf(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesEncodingAndText) {
    const DecodeCase& c = GetParam();
    std::u16string out = u"unchanged";
    EXPECT_EQ(decodeText(c.bytes, out, c.hint), c.encoding);
    EXPECT_EQ(out, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, Decode,
    testing::Values(
        DecodeCase{"PlainAsciiIsShiftJis", "abc", -1, 5, u"abc"},
        DecodeCase{"Utf8OutscoresShiftJis", bytesOf({0xE3, 0x81, 0x82}), -1, 3, u"\u3042"},
        DecodeCase{"ShiftJis", bytesOf({0x82, 0xA0}), -1, 5, u"\u3042"},
        DecodeCase{"LittleEndianMark", bytesOf({0xFF, 0xFE, 0x61, 0x00}), -1, 1, u"a"},
        DecodeCase{"MarkOverridesHint", bytesOf({0xFF, 0xFE, 0x61, 0x00}), 9, 1, u"a"},
        DecodeCase{"OddLastUtf16ByteDropped", bytesOf({0xFF, 0xFE, 0x61, 0x00, 0x62}), -1, 1, u"a"},
        DecodeCase{"Utf16EndsAtZero", bytesOf({0xFF, 0xFE, 0x61, 0, 0, 0, 0x62, 0}), -1, 1, u"a"},
        DecodeCase{"BigEndianMark", bytesOf({0xFE, 0xFF, 0x30, 0x42, 0x00, 0x62}), -1, 2, u"\u3042b"},
        DecodeCase{"BigEndianHintWithoutMark", bytesOf({0x30, 0x42}), 2, 2, u"\u3042"},
        DecodeCase{"Utf8Mark", bytesOf({0xEF, 0xBB, 0xBF, 0xC3, 0xA9}), 5, 4, u"\u00E9"},
        DecodeCase{"ZeroInTheMiddleIsBinary", bytesOf({0x61, 0x00, 0x62}), -1, 8, u"a"},
        DecodeCase{"EucJpOutscoresShiftJis", bytesOf({0xA1, 0xFE}), -1, 7, u"\u25C7"},
        DecodeCase{"EucJpTieKeepsShiftJis", bytesOf({0xA4, 0xA2}), -1, 5, u"\uFF64\uFF62"},
        DecodeCase{"EucJpHalfWidthKatakana", bytesOf({0x8E, 0xB1}), 7, 7, u"\uFF71"},
        DecodeCase{"EucJpSupplementaryTripleIsReplaced",
                   bytesOf({0x61, 0x8F, 0xB0, 0xA1, 0xA4, 0xA2}), 7, 7, u"a\uFFFD\u3042"},
        DecodeCase{"EucJpStrayByteIsReplaced", bytesOf({0x8E, 0x41, 0xA4, 0xA2}), 7, 7,
                   u"\uFFFDA\u3042"},
        DecodeCase{"EucJpDetectedWithKatakanaAndTriple",
                   bytesOf({0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0xA1, 0xFE}), -1, 7,
                   u"\u3042\uFF71\uFFFD\u25C7"},
        DecodeCase{"Iso2022JpOnlyAsHint", "\x1B$B$\"\x1B(Ba", 9, 9, u"\u3042a"},
        DecodeCase{"Big5", bytesOf({0xAC, 0x4F, 0xA4, 0xE5}), -1, 6, u"\u662F\u6587"},
        DecodeCase{"InvalidShiftJisGivesReplacement", bytesOf({0x82, 0xA0, 0x81, 0x20}), 5, 5,
                   u"\u3042\uFFFD "},
        DecodeCase{"AnsiIsCodePage932", bytesOf({0x5C, 0x7E, 0x80}), 0, 0, u"\\~\u0080"},
        DecodeCase{"HintWithoutDecoderLeavesText", "abc", 42, 42, u"unchanged"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(TextFile, EncodingTable) {
    EXPECT_STREQ(getEncodingName(-1), "Undefine");
    EXPECT_STREQ(getEncodingName(7), "EUC_JP");
    EXPECT_STREQ(getEncodingName(9), "ISO-2022-JP");
    EXPECT_STREQ(getEncodingName(10), "");
    EXPECT_EQ(getEncodingCodePage(4), 65001u);
    EXPECT_EQ(getEncodingCodePage(7), 20932u);
    EXPECT_EQ(getEncodingCodePage(9), 50220u);
    EXPECT_EQ(getEncodingCodePage(1), 0u);
}

class TextFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/text-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
    std::filesystem::path folder;
};

TEST_F(TextFileOnDisk, ReadsAndDecodesWholeFiles) {
    std::u16string out;
    EXPECT_EQ(readTextFile(write("sjis.txt", "\x82\xA0\r\n"), out), 5);
    EXPECT_EQ(out, u"\u3042\r\n");
    // A wide path outside ASCII is converted to the file system's UTF-8.
    write("\xE5\x90\x8D.txt", "\xEF\xBB\xBFx");
    const std::u16string widePath = toWide(folder.string()) + u"/\u540D.txt";
    EXPECT_EQ(readTextFile(widePath, out), 4);
    EXPECT_EQ(out, u"x");
    EXPECT_TRUE(fileExists(widePath));
}

TEST_F(TextFileOnDisk, EmptyFileGivesTheHintOrUnicode) {
    const auto path = write("empty.txt", "");
    std::u16string out = u"old";
    EXPECT_EQ(readTextFile(path, out), 1);
    EXPECT_EQ(out, u"");
    out = u"old";
    EXPECT_EQ(readTextFile(path, out, 5), 5);
    EXPECT_EQ(out, u"");
}

TEST_F(TextFileOnDisk, OnlyRegularFilesAreRead) {
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path : {folder / "missing.txt", folder, fifo}) {
        std::u16string out = u"unchanged";
        errno = 5;
        EXPECT_EQ(readTextFile(path, out), -1) << path;
        EXPECT_EQ(out, u"unchanged");
        EXPECT_EQ(errno, 0);
    }
    EXPECT_TRUE(fileExistsA(folder));
    errno = 5;
    EXPECT_FALSE(fileExistsA(folder / "missing.txt"));
    EXPECT_EQ(errno, 0);
}

}  // namespace

namespace {

// The detection rule written out plainly: four scores counting the bytes that form valid
// characters, Shift_JIS preferred on ties, Shift_JIS unless the best score is the size.
int detectByScores(const std::string& text) {
    const auto* d = reinterpret_cast<const unsigned char*>(text.data());
    const long n = static_cast<long>(text.size());
    const auto in = [](int b, int lo, int hi) { return b >= lo && b <= hi; };
    long sjis = 0, utf8 = 0, euc = 0, big5 = 0;
    for (long i = 0; i < n;) {
        const int b = d[i];
        if (b == 0) { if (i < n - 1) { sjis = -1; break; } ++i; }
        else if (b < 128 || in(b, 161, 223)) { ++sjis; ++i; }
        else if ((in(b, 129, 159) || in(b, 224, 252)) && i + 1 < n && (in(d[i + 1], 64, 126) || in(d[i + 1], 128, 252))) { sjis += 2; i += 2; }
        else ++i;
    }
    if (sjis == -1) return 8;
    for (long i = 0; i < n;) {
        const int b = d[i];
        if (b < 128) { ++utf8; ++i; }
        else if (i + 1 >= n) ++i;
        else if (in(b, 192, 223) && in(d[i + 1], 128, 191)) { utf8 += 2; i += 2; }
        else if (i + 2 < n && in(b, 224, 239) && in(d[i + 1], 128, 191) && d[i + 2] >= 128) { utf8 += 3; i += 3; }
        else if (i + 3 < n && in(b, 240, 247) && in(d[i + 1], 128, 191) && d[i + 2] >= 128 && d[i + 3] >= 128) { utf8 += 4; i += 4; }
        else ++i;
    }
    for (long i = 0; i < n;) {
        const int b = d[i];
        if (b < 128) { ++euc; ++i; }
        else if (i + 1 >= n) ++i;
        else if ((in(b, 161, 254) || b == 142) && d[i + 1] >= 161) { euc += 2; i += 2; }
        else if (b == 143 && i + 2 < n && in(d[i + 1], 161, 254) && in(d[i + 2], 161, 254)) { euc += 3; i += 3; }
        else { euc = 0; break; }
    }
    for (long i = 0; i < n;) {
        const int b = d[i];
        if (b == 0) { big5 = -1; break; }
        if (b < 128) { ++big5; ++i; }
        else if (i + 1 < n && (in(b, 161, 198) || in(b, 201, 249)) && (in(d[i + 1], 64, 126) || in(d[i + 1], 161, 254))) { big5 += 2; i += 2; }
        else ++i;
    }
    int best = 5;
    long bestScore = sjis;
    if (utf8 > bestScore) { best = 3; bestScore = utf8; }
    if (euc > bestScore) { best = 7; bestScore = euc; }
    if (big5 > bestScore) { best = 6; bestScore = big5; }
    if (bestScore < n || (big5 == n && sjis == n)) return 5;
    return best;
}

TEST(TextFile, DetectionAgreesWithTheScoresOnRandomText) {
    // Bytes drawn from the boundaries of every range the scores look at.
    const unsigned char alphabet[] = {0, 'a', 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0x8E, 0x8F,
                                      0x9F, 0xA0, 0xA1, 0xBF, 0xC0, 0xC6, 0xC7, 0xC9, 0xDF,
                                      0xE0, 0xEF, 0xF0, 0xF7, 0xF9, 0xFC, 0xFD, 0xFE, 0xFF};
    uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
    int disagreements = 0;
    for (int round = 0; round < 50000; ++round) {
        std::string text(next() % 9, '\0');
        // Mostly characters of one family, so every verdict is reached often.
        const unsigned family = next() % 4;
        for (char& c : text) {
            const unsigned pick = next() % sizeof alphabet;
            c = static_cast<char>(family == 0 || next() % 4 == 0 ? alphabet[pick] : alphabet[1 + pick % 27]);
        }
        if (detectEncoding(text) != detectByScores(text)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace
