#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "platform/code_page.h"
#include "platform/ini_write_batch.h"
#include "platform/utf.h"
#include "scratch_folder.h"

using platform::IniDocument;
using platform::IniEncoding;

namespace {

// Section names and keys with odd case, blanks, quotes, comments, junk, duplicates.
const char kSample[] =
    "; settings\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "Name = Hero \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "name=second wins nothing\r\n"
    "\x01\xFF junk line without equals\r\n"
    "  [  Spaced Section  ]  trailing\r\n"
    "Key=v\r\n"
    "[Unclosed\r\n"
    "K=u\r\n"
    "[main]\r\n"
    "Name=duplicate section\r\n"
    "Extra=only here\r\n"
    "[\xEF\xBC\xA1\xC3\x84]\r\n"  // full-width A, Latin-1 A umlaut
    "Wide=w\r\n";

}  // namespace

TEST(IniDocument, ReadsLikeTheProfileFunctions) {
    // The sample is UTF-8 text without a byte-order mark, so it reads as CP932: use only ASCII
    // there, and a UTF-8 document for the folded names.
    const IniDocument doc = IniDocument::parse(kSample);
    const struct { const char16_t* section; const char16_t* key; const char16_t* value; } cases[] = {
        {u"main", u"NAME", u"Hero"},
        {u"MAIN", u"quoted", u"  padded  "},
        {u"Main", u"Single", u"x"},
        {u"Main", u"Half", u"\"open"},
        {u"spaced section", u"key", u"v"},
        {u" Spaced Section ", u"Key", u"v"},
        {u"Unclosed", u"k", u"u"},
        {u"Main", u"Extra", nullptr},   // the first section of a name is the one read
        {u"Main", u"orphan", nullptr},
        {u"Missing", u"Name", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::u16string> value = doc.find(c.section, c.key);
        if (c.value) EXPECT_EQ(value, std::u16string(c.value));
        else EXPECT_FALSE(value);
    }
    EXPECT_EQ(doc.getString(u"Missing", u"x", u"fallback"), u"fallback");
    EXPECT_EQ(doc.serialize(), kSample);

    const IniDocument utf8 = IniDocument::parse(std::string("\xEF\xBB\xBF") + kSample);
    EXPECT_EQ(utf8.getEncoding(), IniEncoding::Utf8);
    EXPECT_EQ(utf8.find(u"\uFF41\u00E4", u"WIDE"), u"w");
    EXPECT_EQ(utf8.find(u"\uFF21\u00C4", u"wide"), u"w");
}

TEST(IniDocument, AnUntouchedFileIsWrittenBackByteForByteInEveryEncoding) {
    // Lines are stored decoded, with their bytes only where encoding would not give them back:
    // invalid UTF-8, CP932 characters without a two-way Unicode form, an odd UTF-16 tail.
    const std::string files[] = {
        "[S]\r\nk=v\r\n; \x82\xA0\x81\x5F\x87\x90\r\nbad=\x82\r\nlast",
        "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9\nbad=\xC3(\xFF\nend\n",
        std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x42\x30\r\0\n\0x", 23),
    };
    for (const std::string& bytes : files) {
        IniDocument doc = IniDocument::parse(bytes);
        EXPECT_EQ(doc.serialize(), bytes);
        ASSERT_FALSE(doc.setString(u"S", u"k", u"w"));
        const std::string changed = doc.serialize();
        EXPECT_EQ(IniDocument::parse(changed).getString(u"S", u"k", u""), u"w");
        EXPECT_NE(changed.find(bytes.substr(bytes.size() - 4)), std::string::npos) << changed;
    }
}

TEST(IniDocument, ReadsIntegers) {
    const IniDocument doc = IniDocument::parse(
        "[N]\na= 42abc\nb=-7\nc=+5\nd=x\ne=99999999999\nf=-99999999999\ng=\"12\"\nh=\n");
    const struct { const char16_t* key; int32_t value; } cases[] = {
        {u"a", 42}, {u"b", -7}, {u"c", 5}, {u"d", 0}, {u"e", INT32_MAX}, {u"f", INT32_MIN},
        {u"g", 12}, {u"h", 0}, {u"missing", 99},
    };
    for (const auto& c : cases) EXPECT_EQ(doc.getInt(u"n", c.key, 99), c.value) << platform::utf16ToUtf8(c.key);
}

TEST(IniDocument, WritesInPlaceAppendsAndKeepsEverythingElse) {
    IniDocument doc = IniDocument::parse(
        "; top\r\n[Main]\r\nNAME = old\r\nOther=1\r\n; trailing comment\r\n\r\n[Next]\r\nx=1");
    ASSERT_FALSE(doc.setString(u"main", u"name", u"new"));      // in place, spelling kept
    ASSERT_FALSE(doc.setString(u"MAIN", u"Added", u" padded ")); // after the last key
    ASSERT_FALSE(doc.setString(u"next", u"y", u"'q'"));         // after an unterminated line
    ASSERT_FALSE(doc.setString(u"New", u"k", u"v"));            // a new section at the end
    EXPECT_EQ(doc.serialize(),
              "; top\r\n[Main]\r\nNAME=new\r\nOther=1\r\nAdded=\" padded \"\r\n"
              "; trailing comment\r\n\r\n[Next]\r\nx=1\r\ny=\"'q'\"\r\n[New]\r\nk=v\r\n");
    // Values with outer blanks or quotes read back as written.
    const IniDocument again = IniDocument::parse(doc.serialize());
    EXPECT_EQ(again.find(u"Main", u"Added"), u" padded ");
    EXPECT_EQ(again.find(u"Next", u"y"), u"'q'");

    IniDocument lf = IniDocument::parse("[a]\nk=1\n");
    ASSERT_FALSE(lf.setString(u"a", u"j", u"2"));
    EXPECT_EQ(lf.serialize(), "[a]\nk=1\nj=2\n");

    IniDocument fresh;
    ASSERT_FALSE(fresh.setString(u"S", u"k", u"v"));
    EXPECT_EQ(fresh.serialize(), "[S]\r\nk=v\r\n");
}

TEST(IniDocument, RefusesNamesThatCannotBeReadBack) {
    IniDocument doc;
    const struct { const char16_t* section; const char16_t* key; const char16_t* value; } cases[] = {
        {u"", u"k", u"v"}, {u"  ", u"k", u"v"}, {u"a]b", u"k", u"v"}, {u"s", u"", u"v"},
        {u"s", u"a=b", u"v"}, {u"s", u"[k", u"v"}, {u"s", u";k", u"v"},
        {u"s", u"k", u"line\nbreak"}, {u"s\r", u"k", u"v"},
    };
    for (const auto& c : cases) EXPECT_TRUE(doc.setString(c.section, c.key, c.value)) << platform::utf16ToUtf8(c.key);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.serialize(), "");
}

TEST(IniDocument, TextOutsideCp932TurnsTheFileIntoUtf16) {
    IniDocument doc = IniDocument::parse("; \x82\xA0 comment\r\n[S]\r\nk=\x8A\xBF\r\n");
    ASSERT_FALSE(doc.setString(u"S", u"name", u"J\u00E4ger \U0001F600"));
    EXPECT_EQ(doc.getEncoding(), IniEncoding::Utf16Le);
    const std::string bytes = doc.serialize();
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::u16string expected = u"; \u3042 comment\r\n[S]\r\nk=\u6F22\r\nname=J\u00E4ger \U0001F600\r\n";
    EXPECT_EQ(bytes.substr(2), std::string(reinterpret_cast<const char*>(expected.data()),
                                           expected.size() * 2));
    const IniDocument again = IniDocument::parse(bytes);
    EXPECT_EQ(again.find(u"s", u"NAME"), u"J\u00E4ger \U0001F600");
    EXPECT_EQ(again.find(u"s", u"k"), u"\u6F22");
}

// A line is at most 65,536 characters, counted as characters in every encoding (a CP932 line of
// double-byte characters has twice as many bytes): a longer one makes the whole file unreadable,
// and a write that would make one is refused, so what the calls write they can read back.
TEST(IniDocument, ALinePastTheLongestRefusesTheFileAndIsNeverWritten) {
    const size_t longest = platform::kMaxIniLineLength;
    std::u16string wide = u"k=" + std::u16string(longest - 1, u'a');
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // null: read
    } cases[] = {
        {"the longest", "[S]\r\nk=" + std::string(longest - 2, 'a') + "\r\n", nullptr},
        {"one more", "[S]\r\nk=" + std::string(longest - 1, 'a') + "\r\n", "line 2 is longer than 65536 characters"},
        {"the longest in double bytes", "[S]\nk=" + [&] {
             std::string text;
             for (size_t i = 0; i + 2 < longest; ++i) text += "\x82\xA0";
             return text;
         }(), nullptr},
        {"one more in UTF-16", "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2),
         "line 1 is longer than 65536 characters"},
        {"a section line of CRs", "[Game]" + std::string(900000, '\r'), "line 1 is longer than 65536 characters"},
    };
    for (const auto& c : cases) {
        std::string refusal;
        const IniDocument doc = IniDocument::parse(c.bytes, &refusal);
        EXPECT_EQ(refusal, c.refusal ? c.refusal : "") << c.name;
        EXPECT_EQ(doc.entries().size(), c.refusal ? 0u : 1u) << c.name;
    }
    IniDocument doc;
    EXPECT_FALSE(doc.setString(u"S", u"k", std::u16string(longest - 2, u'a')));
    EXPECT_TRUE(doc.setString(u"S", u"j", std::u16string(longest - 1, u'a')));
    EXPECT_EQ(doc.entries().size(), 1u);
    ScratchFolder dir;
    std::ofstream(dir / "long.ini", std::ios::binary) << cases[1].bytes;
    EXPECT_EQ(IniDocument().load(dir / "long.ini"), (dir / "long.ini").string() + ": line 2 is longer than 65536 characters");
}

TEST(IniDocument, DeletesKeysAndWholeSections) {
    IniDocument doc = IniDocument::parse(
        "[A]\r\nk=1\r\nK=2\r\nj=3\r\n; about B\r\n[B]\r\nx=1\r\n[a]\r\nk=4\r\n[C]\r\n");
    EXPECT_TRUE(doc.deleteKey(u"a", u"K"));
    EXPECT_FALSE(doc.deleteKey(u"a", u"k"));
    EXPECT_FALSE(doc.deleteKey(u"missing", u"k"));
    EXPECT_EQ(doc.serialize(), "[A]\r\nj=3\r\n; about B\r\n[B]\r\nx=1\r\n[a]\r\nk=4\r\n[C]\r\n");
    EXPECT_TRUE(doc.deleteSection(u"A"));  // both sections named A, with all their lines
    EXPECT_EQ(doc.serialize(), "[B]\r\nx=1\r\n[C]\r\n");
    EXPECT_FALSE(doc.deleteSection(u"A"));
}

TEST(IniDocument, EditsBetweenCommentsAndBlankLinesKeepThemInPlace) {
    // Comments and blank lines around the edits, one of them with a CP932 character, one
    // ending in half a character; the last line has no line end.
    IniDocument doc = IniDocument::parse(
        "; head \x82\xA0\r\n\r\n[Empty]\r\n; about empty \x82\r\n\r\n[Keys]\r\na=1\r\n; between\r\n"
        "b=2\r\n; tail\r\n[Gone]\r\n; gone's comment\r\ng=1\r\n\r\n[Last]\r\n; no line end");
    ASSERT_FALSE(doc.setString(u"Empty", u"k", u"1"));  // right after the header
    ASSERT_FALSE(doc.setString(u"Keys", u"b", u"x"));
    ASSERT_FALSE(doc.setString(u"Keys", u"B", u"y"));   // the rewritten line again
    ASSERT_FALSE(doc.setString(u"empty", u"K", u"2"));  // the added line again
    ASSERT_FALSE(doc.setString(u"Keys", u"c", u"3"));   // after b, before the comment
    EXPECT_TRUE(doc.deleteSection(u"gone"));
    ASSERT_FALSE(doc.setString(u"New", u"z", u"1"));
    const std::string cp932 =
        "; head \x82\xA0\r\n\r\n[Empty]\r\nk=2\r\n; about empty \x82\r\n\r\n[Keys]\r\na=1\r\n"
        "; between\r\nb=y\r\nc=3\r\n; tail\r\n[Last]\r\n; no line end\r\n[New]\r\nz=1\r\n";
    EXPECT_EQ(doc.serialize(), cp932);
    const std::vector<IniDocument::Entry> entries = doc.entries();
    std::u16string listed;
    for (const IniDocument::Entry& e : entries) listed += e.section + u"." + e.key + u"=" + e.value + u" ";
    EXPECT_EQ(listed, u"Empty.k=2 Keys.a=1 Keys.b=y Keys.c=3 New.z=1 ");

    // Turning into UTF-16 converts every line, comments included, as the text reads.
    ASSERT_FALSE(doc.setString(u"New", u"\u00E4", u"\U0001F600"));
    const std::u16string text = *platform::decodeCodePage(cp932, platform::CodePage::ShiftJis) +
                                u"\u00E4=\U0001F600\r\n";
    EXPECT_EQ(doc.serialize(), std::string("\xFF\xFE") + std::string(reinterpret_cast<const char*>(text.data()),
                                                                      text.size() * 2));
}

TEST(IniDocument, AnOddUtf16TailStaysUntilALineFollowsIt) {
    const auto utf16 = [](std::u16string_view text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    const std::string head = "\xFF\xFE" + utf16(u"[S]\r\nk=1\r\n");
    const std::string tail = utf16(u"; one\r\n\r\n; two");
    IniDocument doc = IniDocument::parse(head + tail + "A");
    ASSERT_FALSE(doc.setString(u"S", u"j", u"2"));
    EXPECT_EQ(doc.serialize(), head + utf16(u"j=2\r\n") + tail + "A");
    ASSERT_FALSE(doc.setString(u"T", u"x", u"1"));
    EXPECT_EQ(doc.serialize(), head + utf16(u"j=2\r\n") + tail + utf16(u"\r\n[T]\r\nx=1\r\n"));
}

TEST(IniProfile, SingleCallsOnFiles) {
    ScratchFolder dir;
    const auto file = dir / "Game.ini";
    EXPECT_EQ(platform::getProfileString("Logger", "OutputType", "none", file), "none");
    EXPECT_EQ(platform::getProfileInt("Logger", "OutputType", 7, file), 7);
    ASSERT_TRUE(platform::writeProfileString("Logger", "OutputType", "1", file));
    ASSERT_TRUE(platform::writeProfileString(u"Player", u"Name", u"\u30A2\u30EA\u30B9", file));
    EXPECT_EQ(readWholeFile(file), "[Logger]\r\nOutputType=1\r\n[Player]\r\nName=\x83\x41\x83\x8A\x83\x58\r\n");
    EXPECT_EQ(platform::getProfileInt(u"LOGGER", u"outputtype", 0, file), 1);
    EXPECT_EQ(platform::getProfileString(u"player", u"name", u"", file), u"\u30A2\u30EA\u30B9");
    ASSERT_TRUE(platform::deleteProfileKey("Logger", "OutputType", file));
    ASSERT_TRUE(platform::deleteProfileSection("Player", file));
    EXPECT_EQ(readWholeFile(file), "[Logger]\r\n");
    // Deleting from a file that does not exist changes nothing and creates nothing.
    EXPECT_TRUE(platform::deleteProfileSection("x", dir / "none.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(IniProfile, AFileThatCannotBeReadIsNeverReplaced) {
    ScratchFolder dir;
    const auto blocked = dir / "blocked.ini";
    std::filesystem::create_directory(blocked);
    std::string error;
    EXPECT_EQ(platform::getProfileString("S", "k", "default", blocked), "default");
    EXPECT_FALSE(platform::writeProfileString("S", "k", "v", blocked, &error));
    EXPECT_NE(error.find("blocked.ini"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(platform::writeProfileString("", "k", "v", dir / "new.ini", &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));
}

// A file the calls wrote is known as written: the reads after it take the kept copy, however
// soon they come (a start-up that writes and reads again does not read a large file per key),
// and the writes of a batch save it once. A change behind the calls' back is still seen.
TEST(IniProfile, WhatTheCallsWroteIsNotReadAgainButAChangeBehindThemIs) {
    ScratchFolder dir;
    const auto file = dir / "Game.ini";
    const uint64_t savesBefore = platform::profileFileSaves();
    {
        platform::IniWriteBatch batch;
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(platform::writeProfileString("Keys", "K" + std::to_string(i), std::to_string(i), file));
    }
    EXPECT_EQ(platform::profileFileSaves(), savesBefore + 1);
    ASSERT_TRUE(platform::writeProfileString("Keys", "K0", "ten", file));
    const uint64_t readsAfterWriting = platform::profileFileReads();
    for (int i = 1; i < 10; ++i) EXPECT_EQ(platform::getProfileInt("Keys", "K" + std::to_string(i), -1, file), i);
    EXPECT_EQ(platform::getProfileString("Keys", "K0", "", file), "ten");
    EXPECT_EQ(platform::profileFileReads(), readsAfterWriting);

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Keys]\r\nK1=changed\r\n";
    EXPECT_EQ(platform::getProfileString("Keys", "K1", "", file), "changed");
    EXPECT_EQ(platform::getProfileString("Keys", "K2", "gone", file), "gone");
    EXPECT_GT(platform::profileFileReads(), readsAfterWriting);
}
