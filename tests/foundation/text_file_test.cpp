#include "foundation/text_file.h"
#include "foundation/text_conversion.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding hint;
    TextEncoding encoding;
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
        DecodeCase{"PlainAsciiIsShiftJis", "abc", TextEncoding::Undefined, TextEncoding::ShiftJis, u"abc"},
        DecodeCase{"Utf8OutscoresShiftJis", bytesOf({0xE3, 0x81, 0x82}), TextEncoding::Undefined, TextEncoding::Utf8, u"\u3042"},
        DecodeCase{"ShiftJis", bytesOf({0x82, 0xA0}), TextEncoding::Undefined, TextEncoding::ShiftJis, u"\u3042"},
        DecodeCase{"LittleEndianMark", bytesOf({0xFF, 0xFE, 0x61, 0x00}), TextEncoding::Undefined, TextEncoding::Unicode, u"a"},
        DecodeCase{"MarkOverridesHint", bytesOf({0xFF, 0xFE, 0x61, 0x00}), TextEncoding::Iso2022Jp, TextEncoding::Unicode, u"a"},
        DecodeCase{"OddLastUtf16ByteDropped", bytesOf({0xFF, 0xFE, 0x61, 0x00, 0x62}), TextEncoding::Undefined, TextEncoding::Unicode, u"a"},
        DecodeCase{"Utf16EndsAtZero", bytesOf({0xFF, 0xFE, 0x61, 0, 0, 0, 0x62, 0}), TextEncoding::Undefined, TextEncoding::Unicode, u"a"},
        // Units with one zero byte do not end the text; the first zero unit does wherever it is.
        DecodeCase{"Utf16EndsAtALaterZero",
                   bytesOf({0xFF, 0xFE, 0x61, 0, 0, 0x01, 0x62, 0, 0x63, 0, 0x64, 0, 0, 0, 0x65, 0}),
                   TextEncoding::Undefined, TextEncoding::Unicode, u"a\u0100bcd"},
        DecodeCase{"BigEndianEndsAtALaterZero",
                   bytesOf({0xFE, 0xFF, 0, 0x61, 0x01, 0, 0, 0x62, 0, 0x63, 0, 0x64, 0x30, 0x42, 0, 0, 0, 0x65}),
                   TextEncoding::Undefined, TextEncoding::Utf16Be, u"a\u0100bcd\u3042"},
        DecodeCase{"BigEndianMark", bytesOf({0xFE, 0xFF, 0x30, 0x42, 0x00, 0x62}), TextEncoding::Undefined, TextEncoding::Utf16Be, u"\u3042b"},
        DecodeCase{"BigEndianHintWithoutMark", bytesOf({0x30, 0x42}), TextEncoding::Utf16Be, TextEncoding::Utf16Be, u"\u3042"},
        DecodeCase{"Utf8Mark", bytesOf({0xEF, 0xBB, 0xBF, 0xC3, 0xA9}), TextEncoding::ShiftJis, TextEncoding::Utf8Bom, u"\u00E9"},
        DecodeCase{"ZeroInTheMiddleIsBinary", bytesOf({0x61, 0x00, 0x62}), TextEncoding::Undefined, TextEncoding::Binary, u"a"},
        DecodeCase{"EucJpOutscoresShiftJis", bytesOf({0xA1, 0xFE}), TextEncoding::Undefined, TextEncoding::EucJp, u"\u25C7"},
        DecodeCase{"EucJpTieKeepsShiftJis", bytesOf({0xA4, 0xA2}), TextEncoding::Undefined, TextEncoding::ShiftJis, u"\uFF64\uFF62"},
        DecodeCase{"EucJpHalfWidthKatakana", bytesOf({0x8E, 0xB1}), TextEncoding::EucJp, TextEncoding::EucJp, u"\uFF71"},
        DecodeCase{"EucJpSupplementaryTripleIsReplaced",
                   bytesOf({0x61, 0x8F, 0xB0, 0xA1, 0xA4, 0xA2}), TextEncoding::EucJp, TextEncoding::EucJp, u"a\uFFFD\u3042"},
        DecodeCase{"EucJpStrayByteIsReplaced", bytesOf({0x8E, 0x41, 0xA4, 0xA2}), TextEncoding::EucJp, TextEncoding::EucJp,
                   u"\uFFFDA\u3042"},
        DecodeCase{"EucJpDetectedWithKatakanaAndTriple",
                   bytesOf({0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0xA1, 0xFE}), TextEncoding::Undefined, TextEncoding::EucJp,
                   u"\u3042\uFF71\uFFFD\u25C7"},
        DecodeCase{"Iso2022JpOnlyAsHint", "\x1B$B$\"\x1B(Ba", TextEncoding::Iso2022Jp, TextEncoding::Iso2022Jp, u"\u3042a"},
        DecodeCase{"Big5", bytesOf({0xAC, 0x4F, 0xA4, 0xE5}), TextEncoding::Undefined, TextEncoding::Big5, u"\u662F\u6587"},
        DecodeCase{"InvalidShiftJisGivesReplacement", bytesOf({0x82, 0xA0, 0x81, 0x20}), TextEncoding::ShiftJis, TextEncoding::ShiftJis,
                   u"\u3042\uFFFD "},
        DecodeCase{"AnsiIsCodePage932", bytesOf({0x5C, 0x7E, 0x80}), TextEncoding::Ansi, TextEncoding::Ansi, u"\\~\u0080"},
        DecodeCase{"HintWithoutDecoderLeavesText", "abc", TextEncoding{42}, TextEncoding{42}, u"unchanged"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(TextFile, EncodingTable) {
    EXPECT_STREQ(getEncodingName(TextEncoding::Undefined), "Undefine");
    EXPECT_STREQ(getEncodingName(TextEncoding::EucJp), "EUC_JP");
    EXPECT_STREQ(getEncodingName(TextEncoding::Iso2022Jp), "ISO-2022-JP");
    EXPECT_STREQ(getEncodingName(TextEncoding{10}), "");
    EXPECT_EQ(getEncodingCodePage(TextEncoding::Utf8Bom), platform::CodePage{65001u});
    EXPECT_EQ(getEncodingCodePage(TextEncoding::EucJp), platform::CodePage{20932u});
    EXPECT_EQ(getEncodingCodePage(TextEncoding::Iso2022Jp), platform::CodePage{50220u});
    EXPECT_EQ(getEncodingCodePage(TextEncoding::Unicode), platform::CodePage{0u});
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
    EXPECT_EQ(readTextFile(write("sjis.txt", "\x82\xA0\r\n"), out), TextEncoding::ShiftJis);
    EXPECT_EQ(out, u"\u3042\r\n");
    // A wide path outside ASCII is converted to the file system's UTF-8.
    write("\xE5\x90\x8D.txt", "\xEF\xBB\xBFx");
    const std::u16string widePath = toWide(folder.string()) + u"/\u540D.txt";
    EXPECT_EQ(readTextFile(widePath, out), TextEncoding::Utf8Bom);
    EXPECT_EQ(out, u"x");
    EXPECT_TRUE(fileExists(widePath));
}

TEST_F(TextFileOnDisk, MarkedUtf16ReadsAsDecodeTextGivesIt) {
    // Files starting with FF FE are read straight into the text: the same units as decodeText
    // of the bytes (up to the first 0 unit, an odd last byte dropped), whatever the hint.
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += std::string("a\0\x42\x30", 4);
    // The long ones span the reader's blocks, one with its 0 unit in the second.
    const std::string cases[] = {std::string("\xFF\xFE", 2), std::string("\xFF\xFE" "a\0b\0\0\0c\0", 10),
                                 std::string("\xFF\xFE" "a\0bx", 6), "\xFF\xFE" + longText,
                                 "\xFF\xFE" + longText + std::string("\0\0x\0", 4) + longText + "y"};
    for (const std::string& bytes : cases) {
        std::u16string expected, out = u"old";
        decodeText(bytes, expected);
        EXPECT_EQ(readTextFile(write("marked.txt", bytes), out, TextEncoding::ShiftJis), TextEncoding::Unicode);
        EXPECT_EQ(out, expected) << bytes.size();
    }
}

TEST_F(TextFileOnDisk, EmptyFileGivesTheHintOrUnicode) {
    const auto path = write("empty.txt", "");
    std::u16string out = u"old";
    EXPECT_EQ(readTextFile(path, out), TextEncoding::Unicode);
    EXPECT_EQ(out, u"");
    out = u"old";
    EXPECT_EQ(readTextFile(path, out, TextEncoding::ShiftJis), TextEncoding::ShiftJis);
    EXPECT_EQ(out, u"");
}

TEST_F(TextFileOnDisk, OnlyRegularFilesAreRead) {
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path : {folder / "missing.txt", folder, fifo}) {
        std::u16string out = u"unchanged";
        errno = 5;
        EXPECT_EQ(readTextFile(path, out), TextEncoding::Undefined) << path;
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
        if (encodingNumber(detectEncoding(text)) != detectByScores(text)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
}

// Texts without a mark or a 0 byte are decoded in the pass that detects them; the pieces
// decoder takes the general path (detection first, then the decoder), so the two must agree.
TEST(TextFile, DetectingWhileDecodingGivesWhatDetectingFirstGives) {
    // ASCII runs long and short next to UTF-8 characters of every length, Shift_JIS and
    // EUC-JP pairs and stray bytes, so texts land in every verdict and cross the sixteen-byte
    // steps of the decoders.
    const std::string pieces[] = {"a", "0123456789abcdefghij", "<item name=\"x\"/>\n", "\xC3\xA9", "\xE3\x81\x82",
                                  "\xE6\x96\x87", "\xF0\xA0\xAE\xB7", "\xEF\xBF\xBD", "\x82\xA0", "\xA4\xA2",
                                  "\x80", "\xE3\x81", "\xED\xA0\x80", "\xC0\xAF", "\xFF", "\xAC\x4F"};
    uint32_t state = 2024;
    const auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
    int disagreements = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Mostly well-formed UTF-8 or plain ASCII, now and then anything.
        const unsigned family = next() % 3;
        for (unsigned k = next() % 12; k > 0; --k) {
            const unsigned pick = next() % std::size(pieces);
            text += pieces[family == 0 ? pick % 3 : family == 1 ? pick % 8 : pick];
        }
        std::u16string fast;
        const TextEncoding found = decodeText(text, fast);
        std::u16string general;
        const TextEncoding detected = decodeTextInPieces(
            text, [&](std::u16string_view piece) { return general += piece, true; }, TextEncoding::Undefined,
            text.size() + 1);
        if (found != detected || fast != general) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace

TEST(TextFile, DecodingInPiecesGivesTheWholeText) {
    // Texts with multi-byte characters next to every kind of byte a piece may end after, with
    // invalid bytes, a surrogate pair across a piece limit and a 0 that ends the text.
    const std::u16string sample = u"a\u3042 b\u6587\uFF71;\U00020BB7x\r\n\u00E9\u4E00 \u25C7?";
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding hint;
    };
    std::string utf16(reinterpret_cast<const char*>(sample.data()), sample.size() * 2);
    const Case cases[] = {
        {"Utf8", toMultiByte(sample) + "\xE3\x81 \xFF\xC3", TextEncoding::Utf8},
        {"Utf8Mark", "\xEF\xBB\xBF" + toMultiByte(sample), TextEncoding::Undefined},
        {"ShiftJis", wideToMultiByte(sample, platform::CodePage::ShiftJis) + "\x82\x20\x81", TextEncoding::ShiftJis},
        {"EucJp", wideToMultiByte(sample, platform::CodePage::EucJp) + "\x8E\x41\x8F\xB0", TextEncoding::EucJp},
        {"Big5", wideToMultiByte(sample, platform::CodePage::Big5) + "\xA4", TextEncoding::Big5},
        {"Iso2022Jp", wideToMultiByte(sample, platform::CodePage::Iso2022Jp) + "\x1B$B$", TextEncoding::Iso2022Jp},
        {"Utf16", "\xFF\xFE" + utf16 + std::string("\0\0a\0", 4), TextEncoding::Undefined},
        {"Utf16Odd", utf16 + "x", TextEncoding::Unicode},
        {"Binary", std::string("ab\0cd", 5), TextEncoding::Undefined},
        {"Detected", wideToMultiByte(sample, platform::CodePage::ShiftJis), TextEncoding::Undefined},
        {"NoDecoder", "abc", TextEncoding{42}},
    };
    for (const Case& c : cases) {
        std::u16string whole;
        const TextEncoding encoding = decodeText(c.bytes, whole, c.hint);
        for (size_t pieceBytes : {1, 2, 3, 5, 8, 1 << 20}) {
            std::u16string joined;
            size_t pieces = 0;
            EXPECT_EQ(decodeTextInPieces(
                          c.bytes,
                          [&](std::u16string_view piece) {
                              // No piece ends between the halves of a surrogate pair.
                              EXPECT_FALSE(piece.back() >= 0xD800 && piece.back() <= 0xDBFF) << c.name;
                              joined += piece;
                              ++pieces;
                              return true;
                          },
                          c.hint, pieceBytes),
                      encoding)
                << c.name;
            EXPECT_EQ(joined, whole) << c.name << " in pieces of " << pieceBytes;
            if (pieceBytes == 1 && std::string_view(c.name) == "Utf8") {
                EXPECT_GE(pieces, 8u);
            }
        }
    }
    // A sink that answers false ends the decoding.
    size_t calls = 0;
    decodeTextInPieces(std::string(100, 'a'), [&](std::u16string_view) { return ++calls < 3; },
                       TextEncoding::Utf8, 10);
    EXPECT_EQ(calls, 3u);
}

TEST(TextFile, Utf16EndsAtItsFirstZeroUnitWhereverItLies) {
    // Long texts are searched many units at a time and copied in blocks of 8,192 units: a 0
    // unit ends the text at its own place in a stride, at a block's first or last unit or in
    // the odd byte of an unaligned buffer, and a text without one keeps its every unit.
    constexpr size_t kUnits = 20000;
    std::u16string units(kUnits, u'\0');
    for (size_t i = 0; i < kUnits; ++i) units[i] = static_cast<char16_t>(0x0100 + (i * 7919) % 0xF000);
    const size_t zeroAt[] = {0, 1, 3, 4, 15, 16, 17, 31, 33, 8191, 8192, 8193, 16383, 16384, kUnits - 1, kUnits};
    for (const size_t zero : zeroAt) {
        std::u16string text = units;
        if (zero < kUnits) text[zero] = u'\0';
        const std::string body(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        const std::u16string expected = units.substr(0, zero);
        std::u16string out;
        EXPECT_EQ(decodeText("\xFF\xFE" + body, out), TextEncoding::Unicode);
        EXPECT_EQ(out, expected) << "zero at " << zero;
        // The same bytes at an odd address.
        const std::string shifted = "x\xFF\xFE" + body;
        out.clear();
        EXPECT_EQ(decodeText(shifted.data() + 1, shifted.size() - 1, out), TextEncoding::Unicode);
        EXPECT_EQ(out, expected) << "zero at " << zero << ", odd address";
    }
}
