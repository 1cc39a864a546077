// The editor's data files and choice logic from outside: `dkit db resave|npcs|flags|choices|
// message-code|paste-filter` and `dkit catalogue import` on hand-written fixture projects.
#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "run_dkit.h"

namespace fs = std::filesystem;

namespace {

// Fixture projects are only read in place; tests that write send their output to the scratch
// folder or copy the project there first.
fs::path editorFixture(const std::string& set) { return fixturePath("db/editor/" + set); }

// An expected file kept as UTF-8 with LF, in the bytes the writers make: FF FE, UTF-16LE, CR LF.
std::string expectedFile(const fs::path& path) {
    // The byte order mark goes in as raw bytes, and the text is converted separately so that line
    // ends can be widened before it is split into bytes.
    std::string text = readBytes(path), bytes = "\xFF\xFE";
    std::u16string wide;
    for (const char16_t c : toWide(text)) {
        // Each LF gains a CR, so the expected fixtures must be kept with bare LF; a CR LF in one
        // would come out as CR CR LF.
        if (c == u'\n') wide += u'\r';
        wide += c;
    }
    for (const char16_t c : wide) {
        // Low byte first: 'A' (0x0041) becomes 41 00. The loop goes by UTF-16 code unit, so a
        // character outside the basic plane comes out as its two surrogates, each low byte first.
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// Each test gets a scratch folder that is removed afterwards. CatalogueImportTest builds its
// project and source folders inside the same one.
class EditorFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { scratch = makeScratchFolder("editor_formats"); }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

// One resave run. The names are passed on the command line in this order and the summary must list
// them in the same order; expected holds the files directly, without a Data folder.
struct ResaveCase {
    fs::path project;
    fs::path expected;
    std::vector<std::string> names;
    std::vector<std::string> summary;
};

// Each project is resaved into a fresh folder and compared with hand-kept files, then that output
// is resaved again. The second pass shows that the reader understands what the writer made and
// that writing settles at once.
TEST_F(EditorFormatsTest, ResaveWritesWhatEachDialogWrites) {
    const ResaveCase cases[] = {
        {editorFixture("npcs"), editorFixture("npcs/expected"), {"NPCs.xml"}, {"NPCs.xml: 3 records"}},
        {editorFixture("lists"),
         editorFixture("lists/expected"),
         {"Scripts.xml", "NovelScripts.xml", "Formulas.xml", "Markers.xml", "MessageTable.xml", "Types.xml"},
         {"Scripts.xml: 3 records", "NovelScripts.xml: 1 records", "Formulas.xml: 1 records", "Markers.xml: 3 records",
          "MessageTable.xml: 2 records", "Types.xml: 2 records"}},
        {editorFixture("choices"), editorFixture("choices/expected"), {"Types.xml"}, {"Types.xml: 1 records"}},
        // Nothing to read: each file is written from its defaults.
        {editorFixture("empty"),
         editorFixture("empty/expected"),
         {"NPCs.xml", "FlagList.xml", "ResourceManager.xml"},
         {"NPCs.xml: 1 records", "FlagList.xml: 0 records", "ResourceManager.xml: 0 entries"}},
        {fixturePath("map/catalogue/kinds"), fixturePath("map/catalogue/kinds/expected"), {"ResourceManager.xml"},
         {"ResourceManager.xml: 10 entries"}},
    };
    // The counter gives each case its own output folder, out1, out2 and so on, so that a Types.xml
    // left by one case cannot pass for the output of another.
    int n = 0;
    for (const ResaveCase& c : cases) {
        const fs::path out = scratch / ("out" + std::to_string(++n));
        std::vector<std::string> args = {"db", "resave", "--project", c.project.string(), "--out", out.string()};
        args.insert(args.end(), c.names.begin(), c.names.end());
        const DkitResult first = runDkit(args);
        ASSERT_EQ(first.status, 0) << c.project << first.err;
        EXPECT_EQ(textLines(first.out), c.summary);
        // The output reads back and is written again byte for byte.
        args[3] = out.string();
        // Indexes 3 and 5 are the values after --project and --out. The first output becomes the
        // project, and the new output goes to a subfolder so that both copies remain for the
        // comparison below.
        args[5] = (out / "again").string();
        const DkitResult second = runDkit(args);
        ASSERT_EQ(second.status, 0) << second.err;
        for (const std::string& name : c.names) {
            EXPECT_EQ(readBytes(out / "Data" / name), expectedFile(c.expected / name)) << c.project << " " << name;
            EXPECT_EQ(readBytes(out / "again/Data" / name), readBytes(out / "Data" / name)) << name;
        }
    }
}

// Project and output are the same folder here, so writing defaults over a file that failed to
// parse would lose the user's data. Each file must fail with status 1, name its path and keep its
// bytes.
TEST_F(EditorFormatsTest, FilesThatCannotBeReadAreNotWritten) {
    const fs::path project = scratch / "broken";
    fs::create_directories(project);
    // Works on a copy because --out points back at the project; a wrong write would otherwise
    // damage the fixture itself.
    fs::copy(editorFixture("broken"), project, fs::copy_options::recursive);
    // The catalogue is cut off in the middle of a tag, so it cannot be parsed as XML.
    writeBytes(project / "Data/ResourceManager.xml", "<ResourceManager><BGM");
    for (const std::string name : {"NPCs.xml", "MessageTable.xml", "Types.xml", "FlagList.xml", "ResourceManager.xml"}) {
        const std::string before = readBytes(project / "Data" / name);
        const DkitResult result = runDkit({"db", "resave", "--project", project.string(), "--out", project.string(), name});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.err.find("dkit: " + (project / "Data" / name).string() + " could not be read; not written"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(readBytes(project / "Data" / name), before) << name;
    }
    // Adding a flag must refuse an unreadable list as well, instead of starting a new one that
    // holds only "x". The file should still equal the fixture it was copied from.
    const DkitResult flags = runDkit({"db", "flags", "--project", project.string(), "--out", project.string(), "--new", "x"});
    EXPECT_EQ(flags.status, 1);
    EXPECT_EQ(readBytes(project / "Data/FlagList.xml"), readBytes(editorFixture("broken/Data/FlagList.xml")));
}

TEST_F(EditorFormatsTest, NpcsAsTheDialogSeesThem) {
    const DkitResult result = runDkit({"db", "npcs", "--project", editorFixture("npcs").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(textLines(result.out), textLines(readBytes(editorFixture("npcs/expected/npcs.txt"))));
}

// The first column is the row and the second the flag's number. Lever takes 2, the gap between 1
// and 3, and the next new flag takes 4. A name already in the list, a&b, still gets a row of its
// own.
TEST_F(EditorFormatsTest, FlagsWithNewRows) {
    const DkitResult result = runDkit({"db", "flags", "--project", editorFixture("flags").string(), "--out",
                                       scratch.string(), "--new", "Lever", "--new", "a&b"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(textLines(result.out), (std::vector<std::string>{"000\t0\tKey taken\ttrue", "001\t1\ta&b\tfalse",
                                                           "002\t3\t<x>\tfalse", "003\t2\tLever\tfalse",
                                                           "004\t4\ta&b\tfalse"}));
    EXPECT_EQ(readBytes(scratch / "Data/FlagList.xml"), expectedFile(editorFixture("flags/expected/FlagList.xml")));
}

// Covers the rows of each list, the text for values without a row, and which row ends up selected.
TEST_F(EditorFormatsTest, ChoiceLists) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"skill-types"}, {"0\tSystem", "1\tSkill", "2\tArcane", "3\tWhiteMagic"}},
        {{"item-kinds", "--value", "9", "--value", "5"}, {"9\t??", "5\tMisc. Item"}},
        {{"skill-special-types", "--value", "1", "--value", "2", "--value", "3", "--value", "7", "--value", "8"},
         {"1\tAttack (System)", "2\tRun (System)", "3\tDefend (System)", "7\tSkills: Levitation", "8\t---"}},
        {{"skill-names", "--id", "99", "--value", "99"}, {"99\tNull", "99\t"}},
        {{"enemy-choices", "--previous", "4"}, {"0\t001: Slime", "1\t002: Bat", "2\t003: Rat", "selected 2"}},
        {{"enemy-choices", "--value", "0", "--previous", "-1"}, {"0\t001: Slime", "selected 1"}},
        {{"script-choices", "--previous", "5"}, {"0\tNone", "1\tOpen door", "2\tClose door", "selected 2"}},
        {{"script-choices", "--value", "0", "--previous", "0"}, {"0\tNone", "selected 0"}},
        {{"spell-type-names", "--value", "0", "--value", "-1"}, {"0\tArcane", "-1\tNull"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"db", "choices", "--project", editorFixture("choices").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult result = runDkit(args);
        ASSERT_EQ(result.status, 0) << c.args[0] << result.err;
        EXPECT_EQ(textLines(result.out), c.out) << c.args[0];
    }
    // Another project with its own Types.xml; only the number of rows is checked, and it must be
    // four.
    const DkitResult fiveSpellTypes = runDkit({"db", "choices", "--project", editorFixture("lists").string(), "skill-types"});
    EXPECT_EQ(textLines(fiveSpellTypes.out).size(), 4u);
}

TEST_F(EditorFormatsTest, CodeLinesAndPasteFilter) {
    // Quotes and backslashes are escaped for a string literal. The text ending in a backslash
    // matters most: left single, it would escape the closing quote.
    const DkitResult code = runDkit({"db", "message-code", "Hi \"there\"", "a\\b", "end\\"});
    EXPECT_EQ(textLines(code.out), (std::vector<std::string>{"MessageTable.get(\"Hi \\\"there\\\"\")", "MessageTable.get(\"a\\\\b\")",
                                                         "MessageTable.get(\"end\\\\\")"}));
    EXPECT_EQ(runDkit({"db", "message-code", "--novel", "a\"b"}).out, "novel(\"a\\\"b\");\n");
    const DkitResult filtered = runDkit({"db", "paste-filter", "\\ n", "\\x", "\\  n", "\\\\ n", "\\", ""});
    EXPECT_EQ(filtered.out, "\\n\n\\x\n\\ n\n\\\\ n\n\\\n\n");
}

// Wrong arguments give status 2, apart from the 1 of a file that cannot be read. Nothing here
// creates the projects x and y or a.ogg, so the status has to come from the arguments.
TEST_F(EditorFormatsTest, UsageErrors) {
    const std::vector<std::string> cases[] = {
        {"db", "resave", "--project", "x", "--out", "y", "Other.xml"},
        {"db", "choices", "--project", "x", "monsters"},
        {"db", "choices", "--project", "x", "targets", "--id", "1"},
        {"db", "paste-filter"},
        {"catalogue", "import", "--project", "x", "--kind", "10", "a.ogg"},
        {"catalogue", "import", "--project", "x", "--kind", "1", "--on-clash", "ask", "a.ogg"},
        {"catalogue", "import", "--project", "x", "--kind", "1"},
    };
    for (const auto& args : cases) EXPECT_EQ(runDkit(args).status, 2) << args[1] << " " << args.back();
}

// Runs imports from a source folder S into a project P. The two share the name b.ogg with
// different bytes, which sets up the clash.
class CatalogueImportTest : public EditorFormatsTest {
protected:
    void SetUp() override {
        // Must run first, because project and source are built from the scratch path it sets.
        EditorFormatsTest::SetUp();
        project = scratch / "P";
        source = scratch / "S";
        writeBytes(project / "Audio/BGM/b.ogg", "B1");
        writeBytes(project / "Graphics/Enemies/slimes/green.png", "G");
        // Besides plain music files, the source holds a clash, a file of another type, one in a
        // subfolder, one with a leading dot and one whose name contains a backslash.
        for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"theme.ogg", "T"}, {"a.ogg", "A"}, {"b.ogg", "B2"}, {"b.txt", "t"}, {"sub/c.mp3", "C"},
                 {".hidden.ogg", "H"}, {"x\\y.ogg", "X"}})
            writeBytes(source / name, bytes);
        // The link leads back to its own parent, so a folder import that followed links would go
        // round in it or find the same files again.
        fs::create_directory_symlink(source, source / "loop");
    }

    // Uses the current value of project, so a test can point later imports and entries() at
    // another copy by assigning that member.
    DkitResult import(std::vector<std::string> extra) {
        std::vector<std::string> args = {"catalogue", "import", "--project", project.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runDkit(args);
    }
    // The catalogue's entries of a kind as "ID PATH".
    std::vector<std::string> entries(const std::string& listName) {
        std::vector<std::string> result;
        const std::string bytes = readBytes(project / "Data/ResourceManager.xml");
        std::u16string text;
        // Starts at 2 to pass over the byte order mark, then joins low and high bytes, the reverse
        // of expectedFile.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        const std::string utf8 = toMultiByte(text);
        // The closing tag bounds the scan, so ids of the lists that follow are not counted. If the
        // list is absent, both searches give npos and the result is empty.
        const size_t start = utf8.find("<" + listName), end = utf8.find("</" + listName);
        for (size_t at = utf8.find("id=\"", start); at < end; at = utf8.find("id=\"", at + 1)) {
            // Skips the 4 characters of id=" and the 6 of path=", so id="0" path="a.ogg" gives "0
            // a.ogg". The id has to come before the path in the entry.
            const size_t idEnd = utf8.find('"', at + 4), pathAt = utf8.find("path=\"", at);
            result.push_back(utf8.substr(at + 4, idEnd - at - 4) + " " +
                             utf8.substr(pathAt + 6, utf8.find('"', pathAt + 6) - pathAt - 6));
        }
        return result;
    }

    fs::path project, source;
};

TEST_F(CatalogueImportTest, FilesOfAKind) {
    DkitResult result = import({"--kind", "1", (source / "theme.ogg").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(textLines(result.out), (std::vector<std::string>{"copied theme.ogg", "entry 0 theme.ogg"}));
    EXPECT_EQ(readBytes(project / "Audio/BGM/theme.ogg"), "T");
    // Importing the same file again finds equal bytes in place and an entry already there, so
    // nothing is copied and no second entry is made.
    result = import({"--kind", "1", (source / "theme.ogg").string()});
    EXPECT_EQ(textLines(result.out), (std::vector<std::string>{"same theme.ogg", "listed theme.ogg"}));
    EXPECT_EQ(entries("BackgroundMusicList"), std::vector<std::string>{"0 theme.ogg"});

    // A file already under the kind's folder is not copied; its entry keeps the subfolder in the
    // path. Ids count separately in each list, so this one starts at 0 although the music list has
    // a 0 too.
    result = import({"--kind", "4", (project / "Graphics/Enemies/slimes/green.png").string()});
    EXPECT_EQ(textLines(result.out), (std::vector<std::string>{"inside slimes/green.png", "entry 0 slimes/green.png"}));
    EXPECT_EQ(entries("EnemyImageList"), std::vector<std::string>{"0 slimes/green.png"});

    // Skipped files do not make the run fail. Kind 3 refuses the .ogg that kind 1 accepted, and
    // for x\y.ogg the backslash is the reason given, not the type.
    result = import({"--kind", "3", (source / "a.ogg").string(), (source / "x\\y.ogg").string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(textLines(result.out), (std::vector<std::string>{"skipped " + (source / "a.ogg").string() + ": not a sound file of kind 3",
                                                           "skipped " + (source / "x\\y.ogg").string() +
                                                               ": the name holds a backslash"}));
    // With no file accepted, the kind's folder is not created either.
    EXPECT_FALSE(fs::exists(project / "Audio/SE"));
}

TEST_F(CatalogueImportTest, AFolderWithAClash) {
    const fs::path fresh = scratch / "P2";
    // Copied before the first import, so the replace run below starts from the same untouched
    // state.
    fs::copy(project, fresh, fs::copy_options::recursive);
    DkitResult result = import({"--kind", "1", "--folder", source.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Files come in name order, each entry right after its copy. The clash leaves b.ogg without an
    // entry, so sub/c.mp3 gets id 1. The text file, the dotted file and the link produce no line
    // at all.
    EXPECT_EQ(textLines(result.out),
              (std::vector<std::string>{"copied a.ogg", "entry 0 a.ogg", "clash b.ogg", "copied sub/c.mp3", "entry 1 sub/c.mp3",
                                        "copied theme.ogg", "entry 2 theme.ogg", "skipped " + (source / "x\\y.ogg").string() +
                                                                                  ": the name holds a backslash"}));
    EXPECT_EQ(readBytes(project / "Audio/BGM/b.ogg"), "B1");
    EXPECT_EQ(readBytes(project / "Audio/BGM/sub/c.mp3"), "C");
    EXPECT_EQ(entries("BackgroundMusicList"), (std::vector<std::string>{"0 a.ogg", "1 sub/c.mp3", "2 theme.ogg"}));

    project = fresh;
    result = import({"--kind", "1", "--on-clash", "replace", "--folder", source.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(textLines(result.out)[2], "replaced b.ogg");
    EXPECT_EQ(textLines(result.out)[3], "entry 1 b.ogg");
    EXPECT_EQ(readBytes(project / "Audio/BGM/b.ogg"), "B2");
    EXPECT_EQ(entries("BackgroundMusicList"), (std::vector<std::string>{"0 a.ogg", "1 b.ogg", "2 sub/c.mp3", "3 theme.ogg"}));
}

TEST_F(CatalogueImportTest, AKindFolderThatIsAFile) {
    // SetUp made this a folder holding b.ogg; it has to go before a plain file can take its name.
    fs::remove_all(project / "Audio/BGM");
    writeBytes(project / "Audio/BGM", "not a folder");
    writeBytes(project / "Data/ResourceManager.xml", "<ResourceManager/>");
    const DkitResult result = import({"--kind", "1", (source / "a.ogg").string()});
    // A copy that cannot be made must leave no trace: no progress lines, no entry in the
    // catalogue, which is not even rewritten in the editor's own encoding, and the blocking file
    // kept as it was.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readBytes(project / "Data/ResourceManager.xml"), "<ResourceManager/>");
    EXPECT_EQ(readBytes(project / "Audio/BGM"), "not a folder");
}

}  // namespace
