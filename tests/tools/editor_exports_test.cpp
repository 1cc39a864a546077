// dkit editor export|database-text|html|string-rows|system|item-map|create-project from
// outside, on the editor frame's fixture project with the export's files added.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

// The added newline ties the match to the end of a line, so a longer line that merely begins with
// the text does not count. The start is not tied: the text may begin in the middle of a line.
bool exportHas(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

const char* const kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class DkitEditorExports : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_exports");
        project = folder / "project";
        out = folder / "out";
        fs::create_directories(out);
        // The project has to exist before the lines below replace, remove and add files in it. A
        // failed assertion in SetUp also keeps the test body from running.
        ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
        // My Map goes because the hierarchy written next no longer lists it.
        fs::remove(project / "Project/My Map.map");
        fs::remove(project / "Project/My Map.xml");
        // The first number of a row is how many children follow it: Project holds Town and Cave,
        // and Cave holds B1 and B2. B2 has no files, which gives the export a listed map that it
        // must leave out.
        writeBytes(project / "Project/MapHierarchy.ini",
                   "2 8288 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n");
        // Chosen to mark the limits of script collection: files up to three folders deep, a name
        // that continues after .txt, another extension, and a folder whose own name ends in .txt.
        // Each file contains its own path.
        for (const char* script : {"Game.txt", "a/x.txt", "a/b/y.txt", "a/b/c/z.txt", "old.txt.bak", "readme.md",
                                   "dir.txt/w.txt"}) {
            writeBytes(project / "Scripts" / script, std::string("// ") + script + "\n");
        }
        // The media folders get ordinary files and names starting with a dot; the export has to
        // copy the former and skip the latter.
        writeBytes(project / "Audio/BGM/t.ogg", "ogg");
        writeBytes(project / "Audio/.hidden", "h");
        writeBytes(project / "Graphics/Dungeon/wall.png", "wall");
        writeBytes(project / "Graphics/Dungeon/floor.png", "floor");
        writeBytes(project / "Graphics/.cache/x", "x");
        // The trap's name is T&< once decoded, so a writer that forgets to escape it again shows
        // up in the database text.
        writeBytes(project / "Data/TrapList.xml",
                   std::string(kXml) + "<TrapList>\r\n\t<Trap name=\"T&amp;&lt;\" name2=\"t2\" skillID=\"3\" "
                                       "scriptID=\"4\" target=\"1\" contentsObtainable=\"1\" />\r\n</TrapList>\r\n");
        writeBytes(project / "Data/FlagList.xml", std::string(kXml) + "<FlagList>\r\n\t<Flag id=\"0\" name=\"a\" />\r\n"
                                                  "\t<Flag id=\"1\" name=\"b\" />\r\n\t<Flag id=\"2\" name=\"c\" />\r\n"
                                                  "</FlagList>\r\n");
        // Starts with the second language off; DatabaseText switches it on later to get the second
        // string table.
        setSecondLanguage(false);
        // Covers the awkward string rows: a text that still looks like an entity after decoding, a
        // name used twice, a row without a name, and the key From, which has to win over the
        // editor's own entry.
        writeBytes(project / "Data/StringTable.xml",
                   std::string(kXml) + "<StringTable>\r\n\t<string name=\"lt\">&amp;lt;</string>\r\n"
                                       "\t<string name=\"dup\">1</string>\r\n\t<string name=\"dup\">2</string>\r\n"
                                       "\t<string>nameless</string>\r\n\t<string name=\"From\">Data</string>\r\n"
                                       "</StringTable>\r\n");
        // All three lie loose in Data, but the export copies just the first two; Save.xml stays
        // behind.
        for (const char* name : {"TreasureBoxList.xml", "SpriteList.xml", "Save.xml"})
            writeBytes(project / "Data" / name, std::string(kXml) + "<List></List>\r\n");
        writeBytes(project / "Project2D/Court.map", "court");
        writeBytes(project / "Project2D/Court.xml", "<Map />");
        // A script that exits at once takes the game's place, since the export only has to copy
        // it. It is made executable so that a test can see whether the copy keeps that permission.
        game = folder / "fake";
        writeBytes(game / "game", "#!/bin/sh\nexit 0\n");
        fs::permissions(game / "game", fs::perms::owner_all);
        writeBytes(game / "Game.ini", "[Game]\r\nTitle=Fake\r\n");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Rewrites System.xml as a whole, so settings that a test put there before are lost.
    void setSecondLanguage(bool on) {
        writeBytes(project / "Data/System.xml", std::string(kXml) + "<System>\r\n\t<data title=\"\" supportSecondLanguage=\"" +
                                                    (on ? "1" : "0") + "\" />\r\n</System>\r\n");
    }
    // The extra options come after the standard ones, and a repeated option takes its last value:
    // {"--game-ini", "none"} overrides the path given here. The settings file lies in the scratch
    // folder, outside the project and the target, so tests can check whether it was written.
    DkitResult exportTo(const fs::path& target, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"editor", "export", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string(), "--media", "Audio,Graphics", "--game",
                                         (game / "game").string(), "--game-ini", (game / "Game.ini").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(target.string());
        return runDkit(args);
    }

    fs::path folder, project, out, game;
};

// Follows one export through all its results: the report, the order and content of the archive,
// the copied game and media, the files that stay loose, and the remembered target.
TEST_F(DkitEditorExports, ExportWritesTheArchiveTheMediaAndTheLooseFiles) {
    const DkitResult result = exportTo(out);
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    // A listed map without a file is reported and skipped; the export as a whole still succeeds.
    EXPECT_TRUE(exportHas(result.out, "left out map B2: no file"));
    EXPECT_TRUE(exportHas(result.out, "exported " + out.string()));
    const DkitResult list = runDkit({"gres", "list", "--stored", (out / "Data/GameData.gamedata").string()});
    ASSERT_EQ(list.status, 0) << list.err;
    std::string names;
    // Takes one line at a time up to its newline and keeps the four-letter type and the text after
    // the last tab, which is the entry's name. What lies between them is dropped, so the
    // comparison depends on order, type and name only.
    for (size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = list.out.substr(start, end - start);
        names += line.substr(0, 4) + " " + line.substr(line.rfind('\t') + 1) + "\n";
    }
    // Maps come in hierarchy order, each .map before its .xml, and the data lists share the single
    // DATABASE entry. Among the scripts a folder's subfolders come before its own files.
    // old.txt.bak is included although .txt is not its ending, while readme.md and the file three
    // folders down, a/b/c/z.txt, are not.
    EXPECT_EQ(names,
              "TEXT Game.ini\nFILE Dungeon/Town.map\nTEXT Dungeon/Town.xml\nFILE Dungeon/B1.map\nTEXT Dungeon/B1.xml\n"
              "TEXT Dungeon/MapHierarchy.ini\nTEXT DATABASE\nTEXT Scripts/a/b/y.txt\nTEXT Scripts/a/x.txt\n"
              "TEXT Scripts/dir.txt/w.txt\nTEXT Scripts/Game.txt\nTEXT Scripts/old.txt.bak\n");
    const fs::path extracted = folder / "extracted";
    ASSERT_EQ(runDkit({"gres", "extract", (out / "Data/GameData.gamedata").string(), extracted.string()}).status, 0);
    EXPECT_EQ(readBytes(extracted / "Game.ini"), "[Game]\r\nTitle=Fake\r\n");
    EXPECT_EQ(readBytes(extracted / "Dungeon/B1.map"), readBytes(project / "Project/B1.map"));
    // The hierarchy is stored with plain newlines although the project's file has carriage
    // returns, and it still lists B2, whose files were left out. Game.ini above keeps its bytes as
    // they were.
    EXPECT_EQ(readBytes(extracted / "Dungeon/MapHierarchy.ini"),
              "2 8288 Project\n0 4096 Town\n2 12384 Cave\n0 4098 B1\n0 4096 B2\n");
    EXPECT_EQ(readBytes(out / "game"), readBytes(game / "game"));
    // Masking with owner_exec and comparing with none asks for this one bit, whatever the other
    // permissions are.
    EXPECT_TRUE((fs::status(out / "game").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(readBytes(out / "Audio/BGM/t.ogg"), "ogg");
    EXPECT_EQ(readBytes(out / "Graphics/Dungeon/wall.png"), "wall");
    // Names starting with a dot and the save must not be exported at all; the three data lists are
    // missing here because they went into the archive.
    for (const char* absent : {"Audio/.hidden", "Graphics/.cache", "Data/Save.xml", "Data/TrapList.xml",
                               "Data/System.xml", "Data/StringTable.xml"}) {
        EXPECT_FALSE(fs::exists(out / absent)) << absent;
    }
    for (const char* present : {"Data/TreasureBoxList.xml", "Data/SpriteList.xml", "Project2D/Court.map",
                                "Project2D/Court.xml"}) {
        EXPECT_TRUE(fs::exists(out / present)) << present;
    }
    // A successful export stores its target in the settings; RefusalsWriteNothing checks that a
    // refused one does not.
    EXPECT_NE(readBytes(folder / "editor.ini").find("GameDataExport=" + out.string()), std::string::npos);

    // Without the game's settings file the archive starts with the first map.
    const DkitResult none = exportTo(folder / "out", {"--game-ini", "none"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.substr(0, none.out.find('\n')), "entry FILE Dungeon/Town.map");
}

// With --dat the pictures get the extension .dat while the audio keeps its own.
TEST_F(DkitEditorExports, DatRenamingReplacesOlderCopiesAndRefusesCollisions) {
    ASSERT_EQ(exportTo(out, {"--dat"}).status, 0);
    EXPECT_EQ(readBytes(out / "Graphics/Dungeon/wall.dat"), "wall");
    EXPECT_TRUE(fs::exists(out / "Graphics/Dungeon/floor.dat"));
    EXPECT_TRUE(fs::exists(out / "Audio/BGM/t.ogg"));
    // Changes the source after the first export; the second run has to replace the wall.dat that
    // is already there, not keep it.
    writeBytes(project / "Graphics/Dungeon/wall.png", "newer wall");
    ASSERT_EQ(exportTo(out, {"--dat"}).status, 0);
    EXPECT_EQ(readBytes(out / "Graphics/Dungeon/wall.dat"), "newer wall");

    // wall.png and wall.bmp would both become wall.dat. The export must name both files and stop.
    writeBytes(project / "Graphics/Dungeon/wall.bmp", "bmp");
    // A new, empty target is needed here, because out already holds two exports and could not show
    // that nothing was written.
    const fs::path fresh = folder / "fresh";
    fs::create_directories(fresh);
    const DkitResult collision = exportTo(fresh, {"--dat"});
    EXPECT_EQ(collision.status, 1);
    EXPECT_NE(collision.err.find("wall.png"), std::string::npos) << collision.err;
    EXPECT_NE(collision.err.find("wall.bmp"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(fresh));
}

// Goes through the refusals one after another, repairing the previous cause before setting up the
// next, so that each export can fail for one reason only.
TEST_F(DkitEditorExports, RefusalsWriteNothing) {
    fs::create_directories(project / "Graphics/out");
    // The link's path lies outside the project but leads to it, so comparing the paths as text
    // would not be enough to refuse it.
    fs::create_symlink(project, folder / "link");
    // The first three targets are the project itself or lead into it, and the last does not exist.
    // Either message is accepted for each of them.
    for (const fs::path& target : {project, project / "Graphics/out", folder / "link", folder / "missing"}) {
        const DkitResult result = exportTo(target);
        EXPECT_EQ(result.status, 1) << target;
        EXPECT_TRUE(result.err.find("inside the project") != std::string::npos ||
                    result.err.find("This directory is not found.") != std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(fs::exists(project / "game"));
    EXPECT_FALSE(fs::exists(project / "Graphics/out/Data"));
    // A refused target must not be remembered, so the settings file may not even have been
    // created.
    EXPECT_FALSE(fs::exists(folder / "editor.ini"));

    // Project and Folder are both folder rows, which leaves a hierarchy without a map to export.
    writeBytes(project / "Project/MapHierarchy.ini", "1 8288 Project\r\n0 8288 Folder\r\n");
    EXPECT_EQ(exportTo(out).err, "dkit: There is no map that can be output\n");
    EXPECT_FALSE(fs::exists(folder / "editor.ini"));

    // Puts one map back; otherwise the next export would still stop at the missing maps.
    writeBytes(project / "Project/MapHierarchy.ini", "1 8288 Project\r\n0 4096 Town\r\n");
    // Without the kit's Game.ini the exported game would start without its settings and texts.
    fs::remove(game / "Game.ini");
    // Here the command line names a Game.ini that does not exist, which is refused. The value
    // "none", used in the first export test, is accepted and simply leaves the entry out.
    const DkitResult withoutIni = exportTo(out);
    EXPECT_EQ(withoutIni.status, 1);
    EXPECT_EQ(withoutIni.err, "dkit: " + (game / "Game.ini").string() + " was not found; nothing was exported.\n");
    EXPECT_TRUE(fs::is_empty(out));

    writeBytes(game / "Game.ini", "[Game]\r\nTitle=Fake\r\n");
    // The text ends inside an attribute, so the list cannot be parsed. The export must notice this
    // before it writes its first file.
    writeBytes(project / "Data/Items.xml", std::string(kXml) + "<Items>\r\n\t<data id=\"0\" name=\"cut");
    const DkitResult unread = exportTo(out);
    EXPECT_EQ(unread.status, 1);
    EXPECT_NE(unread.err.find("could not be read; nothing was exported."), std::string::npos) << unread.err;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(DkitEditorExports, TheExportedStarterProjectReachesTheTitle) {
    // Works on a copy, so the shared starter project in the resources is not changed.
    const fs::path copy = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "starter");
    const DkitResult exported = runDkit({"editor", "export", "--project", copy.string(), "--media", "Audio,Graphics",
                                        out.string()});
    ASSERT_EQ(exported.status, 0) << exported.err << exported.out;
    // The run ends as soon as the title scene appears and has 600 frames to get there.
    const DkitResult play = runDkit({"game", "play", "--project", out.string(), "--frames", "600", "--until-scene", "Title"});
    EXPECT_EQ(play.status, 0) << play.err << play.out;
    EXPECT_NE(play.out.find(" scene Title\n"), std::string::npos) << play.out;
    // Status 0 alone does not settle it: a run may reach the title and still have reported an
    // error on the way.
    EXPECT_EQ(play.out.find("error"), std::string::npos) << play.out;

    // The training grounds delete the six characters (each question answered Yes, one row up
    // from its default No); Delete on the empty roster then offers the reset, which takes the game
    // data from the archive again (the export has no loose lists): the tavern lists the six once more.
    std::vector<std::string> args = {"game", "play", "--project", out.string(), "--frames", "800"};
    std::vector<std::string> keys = {"Return", "Down", "Down", "Down", "Down", "Return", "Down", "Down", "Return"};
    // One round per character: Return asks for the deletion, Up moves from No to Yes, and Return
    // confirms.
    for (int i = 0; i < 6; ++i) keys.insert(keys.end(), {"Return", "Up", "Return"});
    keys.insert(keys.end(), {"Return", "Up", "Return", "Return", "Return", "Return"});
    // Spaces the keys 20 frames apart. There are 9 + 18 + 6 = 33 of them, so the last falls on
    // frame 30 + 20 * 32 = 670, inside the 800 frames of the run. Adding keys may call for more
    // frames.
    for (size_t i = 0; i < keys.size(); ++i) args.insert(args.end(), {"--key", std::to_string(30 + 20 * i) + ":" + keys[i]});
    const DkitResult reset = runDkit(args);
    ASSERT_EQ(reset.status, 0) << reset.err;
    // Reduces the transcript to the roster, scene and list events, so the searches below are not
    // disturbed by other output.
    const std::vector<std::string> events = transcriptEvents(reset.out, {"roster", "scene", "list"}, false);
    const auto resetAt = std::find(events.begin(), events.end(), "roster reset");
    ASSERT_NE(resetAt, events.end()) << reset.out;
    // The search starts at the reset, so a list shown before the characters were deleted cannot be
    // mistaken for the restored one.
    const auto roster = std::find_if(resetAt, events.end(), [](const std::string& line) { return line.rfind("list ", 0) == 0; });
    ASSERT_NE(roster, events.end()) << reset.out;
    // Names are separated by a bar, so six names have five bars.
    EXPECT_EQ(std::count(roster->begin(), roster->end(), '|'), 5) << *roster;
}

// An exported game plays as the project it came from: the starter's party (formed at its
// tavern, as a player does) fights each enemy from both forms, loose lists and the archive,
// and with the same seed and keys both show the same battle.
TEST_F(DkitEditorExports, TheExportedStarterFightsAsTheLooseOne) {
    const fs::path loose = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "starter");
    // Plays the starter with fixed keys at fixed frames. The last key falls on frame 125 and the
    // command on frame 130, so changes in timing mean that the whole script has to be checked
    // again.
    std::vector<std::string> walk = {"game", "play", "--project", loose.string(), "--seed", "1", "--frames", "130",
                                     "--command", "130:100"};
    for (const char* key : {"20:Return", "30:Return", "40:Return", "50:Return", "55:Return", "60:Return", "65:Return",
                            "70:Return", "75:Return", "90:X", "100:Down", "104:Down", "108:Down", "112:Down",
                            "116:Down", "125:Return"})
        walk.insert(walk.end(), {"--key", key});
    ASSERT_EQ(runDkit(walk).status, 0);
    // Both battles take their party from this save; without it the rest of the test has nothing to
    // compare.
    ASSERT_TRUE(fs::exists(loose / "Data/Save.xml"));
    ASSERT_EQ(runDkit({"editor", "export", "--project", loose.string(), out.string()}).status, 0);
    ASSERT_TRUE(fs::exists(out / "Data/GameData.gamedata"));
    ASSERT_FALSE(fs::exists(out / "Data/Enemies.xml")) << "the lists are read from the archive";
    // The export leaves the save out, so it is copied by hand to give both forms the same party.
    // copy_file throws if the target exists, so this line also relies on the export not having
    // written one.
    fs::copy_file(loose / "Data/Save.xml", out / "Data/Save.xml");
    // The group number serves as the seed too, so each enemy group is fought with a different
    // seed, but with the same one in both forms.
    for (const char* group : {"0", "1", "2", "3"}) {
        auto battle = [&](const fs::path& project) {
            return runDkit({"game", "battle", "--project", project.string(), "--group", group, "--party", "0", "--seed",
                            group, "--max-frames", "120"});
        };
        const DkitResult fromLists = battle(loose);
        const DkitResult fromArchive = battle(out);
        // Makes sure that a battle took place; two runs failing in the same way would also have
        // equal output.
        EXPECT_NE(fromLists.out.find(" battle begin\n"), std::string::npos) << fromLists.err << fromLists.out;
        EXPECT_EQ(fromArchive.out, fromLists.out) << "group " << group;
    }
}

// Checks the text from the outside in: its frame, the order of its sections, the number of records
// in them, and finally the effect of the second language.
TEST_F(DkitEditorExports, DatabaseText) {
    const fs::path text = folder / "database.txt";
    const DkitResult result = runDkit({"editor", "database-text", "--project", project.string(), text.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string bytes = readBytes(text);
    EXPECT_EQ(bytes.rfind("<Database>\r\n<CharacterList>\r\n", 0), 0u);
    // </Database> has 11 characters and the line end 2, which makes 13.
    EXPECT_EQ(bytes.substr(bytes.size() - 13), "</Database>\r\n");
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    size_t at = 0;
    // Each search starts where the previous tag was found, so the loop proves the order of the
    // sections as well as their presence.
    for (const char* tag : {"<Races>", "<Attributes>", "<States>", "<Classes>", "<Skills>", "<Items>", "<Enemies>",
                            "<ItemTables>", "<Actions>", "<EnemyTables>", "<TrapList>", "<Types>", "<WeaponTypes>",
                            "<SpellTypes>", "<FlagList>", "<Scripts>", "<NovelScripts>", "<Formulas>", "<NPCs>",
                            "<System>", "<MessageTable>", "<EventFloor>", "<ResourceManager>", "<VersionControls>",
                            "<StringTable>"}) {
        const size_t next = bytes.find(tag, at);
        ASSERT_NE(next, std::string::npos) << tag;
        at = next;
    }
    // After the loop, at points to the string table. With the second language off there must not
    // be another one behind it.
    EXPECT_EQ(bytes.find("<StringTable>", at + 1), std::string::npos);
    EXPECT_NE(bytes.find("</TrapList>\r\n\r\n<Types>"), std::string::npos);
    EXPECT_NE(bytes.find("<TrapList>\r\n\t<Trap name=\"T&amp;&lt;\" name2=\"t2\" skillID=\"3\" scriptID=\"4\" "
                         "target=\"1\" contentsObtainable=\"1\" />\r\n"),
              std::string::npos);
    // Counts the lines between a section's tags that begin with a tab. A failed find returns npos,
    // the largest value, so it ends the loop, and a section that is absent altogether counts as 0.
    auto records = [&](const std::string& tag) {
        const size_t start = bytes.find("<" + tag + ">\r\n"), end = bytes.find("</" + tag + ">", start);
        int count = 0;
        for (size_t line = bytes.find("\r\n\t", start); line < end; line = bytes.find("\r\n\t", line + 1)) ++count;
        return count;
    };
    // The project's own TrapList.xml holds a single trap, yet at least 16 rows are expected, so
    // short lists are filled up in the text. FlagList is not filled up: its three flags stay
    // three.
    const std::pair<const char*, int> minimums[] = {{"Races", 64},       {"Attributes", 16}, {"States", 16},
                                                   {"Classes", 16},     {"Skills", 255},    {"Items", 255},
                                                   {"Enemies", 255},    {"Actions", 255},   {"ItemTables", 64},
                                                   {"EnemyTables", 64}, {"TrapList", 16},   {"EventFloor", 16},
                                                   {"NPCs", 1},         {"System", 1}};
    for (const auto& [tag, minimum] : minimums) EXPECT_GE(records(tag), minimum) << tag;
    EXPECT_EQ(records("FlagList"), 3);
    // The project's entry wins over the editor's; the editor's own keys stay.
    EXPECT_NE(bytes.find("name=\"From\">Data<"), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Resources only\">yes<"), std::string::npos);
    // A second run must give the same bytes, so nothing that varies between runs may get into the
    // text.
    ASSERT_EQ(runDkit({"editor", "database-text", "--project", project.string(), (folder / "again.txt").string()}).status, 0);
    EXPECT_EQ(readBytes(folder / "again.txt"), bytes);

    setSecondLanguage(true);
    ASSERT_EQ(runDkit({"editor", "database-text", "--project", project.string(), text.string()}).status, 0);
    const std::string second = readBytes(text);
    // Looks for a second string table by starting one character after the first. It has to carry
    // its own text for From.
    EXPECT_NE(second.find("<StringTable>", second.find("<StringTable>") + 1), std::string::npos);
    EXPECT_NE(second.find("name=\"From\">Data2<"), std::string::npos);
}

// Reads the rows, saves them, reads the saved file and saves it again; neither the rows nor the
// bytes may change on the second pass.
TEST_F(DkitEditorExports, StringRowsKeepTheirTextsThroughASave) {
    const DkitResult rows = runDkit({"editor", "string-rows", "--project", project.string()});
    ASSERT_EQ(rows.status, 0) << rows.err;
    // The file's &amp;lt; is decoded exactly once and shows as &lt;. Rows are told apart by their
    // number, so the two named dup and the one without a name all survive.
    EXPECT_EQ(rows.out, "000\tlt\t&lt;\n001\tdup\t1\n002\tdup\t2\n003\t\tnameless\n004\tFrom\tData\n");
    // Saved under a Data folder, so that folder/saved can itself be opened as a project below.
    const fs::path saved = folder / "saved/Data/StringTable.xml";
    fs::create_directories(saved.parent_path());
    ASSERT_EQ(runDkit({"editor", "string-rows", "--project", project.string(), "--save", saved.string()}).status, 0);
    const std::string first = readBytes(saved);
    EXPECT_EQ(runDkit({"editor", "string-rows", "--project", (folder / "saved").string()}).out, rows.out);
    ASSERT_EQ(runDkit({"editor", "string-rows", "--project", (folder / "saved").string(), "--save", saved.string()}).status, 0);
    // Catches escaping that grows with each save, such as &lt; turning into &amp;lt; and then into
    // &amp;amp;lt;.
    EXPECT_EQ(readBytes(saved), first);
}

TEST_F(DkitEditorExports, SystemSettings) {
    // Without the file the first call has to start from the default values, which its output then
    // shows.
    fs::remove(project / "Data/System.xml");
    // Passes each setting as its own --set, so several can be changed in one run.
    auto system = [&](std::vector<std::string> sets) {
        std::vector<std::string> args = {"editor", "system", "--project", project.string()};
        for (const std::string& set : sets) args.insert(args.end(), {"--set", set});
        return runDkit(args);
    };
    const DkitResult first = system({"title=T", "sellingPriceFormula=3"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "<data title=\"T\" version=\"\" itemLimit=\"8\" autoSaveFlags=\"0\" supportSecondLanguage=\"0\" "
                         "defaultVisibleDistance=\"1\" sellingPriceFormulaId=\"3\" />\n");
    // A formula of -1 stands for none: the attribute is left out, not written as -1.
    EXPECT_EQ(system({"sellingPriceFormula=-1"}).out.find("sellingPriceFormulaId"), std::string::npos);
    writeBytes(project / "Data/System.xml",
               std::string(kXml) + "<System>\r\n\t<data title=\"x\" autoSaveFlags=\"6\" />\r\n</System>\r\n");
    // Auto save is one bit among several: setting it turns 6 (110 in binary) into 7 (111) and
    // keeps the other two. Values out of range are corrected without an error: an item limit of 40
    // becomes 16, and a visible distance of 0 becomes 1.
    const DkitResult bits = system({"autoSave=1", "itemLimit=40", "visibleDistance=0"});
    EXPECT_NE(bits.out.find("itemLimit=\"16\" autoSaveFlags=\"7\""), std::string::npos) << bits.out;
    EXPECT_NE(bits.out.find("defaultVisibleDistance=\"1\""), std::string::npos);
    const std::string broken = std::string(kXml) + "<Other></Other>\r\n";
    writeBytes(project / "Data/System.xml", broken);
    // The file is well formed but has the wrong root element. The command must fail and leave the
    // bytes alone, not replace them with defaults.
    EXPECT_EQ(system({"title=U"}).status, 1);
    EXPECT_EQ(readBytes(project / "Data/System.xml"), broken);
}

// Items are matched by name between the old game's archive and the project.
TEST_F(DkitEditorExports, ItemMapFromAnOlderGame) {
    const fs::path old = folder / "old";
    writeBytes(old / "Items.xml", std::string(kXml) + "<Items>\r\n\t<data id=\"0\" name=\"Sword\" />\r\n"
                                                      "\t<data id=\"1\" name=\"Shield\" />\r\n"
                                                      "\t<data id=\"2\" name=\"Herb\" />\r\n</Items>\r\n");
    ASSERT_EQ(runDkit({"db", "pack", old.string(), (folder / "old.gamedata").string()}).status, 0);
    writeBytes(project / "Data/Items.xml", std::string(kXml) + "<Items>\r\n\t<data id=\"0\" name=\"Sword\" />\r\n"
                                                               "\t<data id=\"1\" name=\"Herb\" />\r\n"
                                                               "\t<data id=\"2\" name=\"Shield\" />\r\n</Items>\r\n");
    const DkitResult rows = runDkit({"editor", "item-map", "--project", project.string(), (folder / "old.gamedata").string()});
    ASSERT_EQ(rows.status, 0) << rows.err;
    // Each row holds the old id, the new id and the name. Shield moved from 1 to 2 and Herb from 2
    // to 1; Sword kept id 0 and is therefore not listed.
    EXPECT_EQ(rows.out, "1\t2\tShield\n2\t1\tHerb\n");

    fs::remove(old / "Items.xml");
    // Gives the archive some other list to hold, so it is a valid archive without items. That
    // yields an empty map, whereas a file that is not an archive, tested last, is an error.
    writeBytes(old / "FlagList.xml", std::string(kXml) + "<FlagList></FlagList>\r\n");
    ASSERT_EQ(runDkit({"db", "pack", old.string(), (folder / "no-items.gamedata").string()}).status, 0);
    EXPECT_EQ(runDkit({"editor", "item-map", "--project", project.string(), (folder / "no-items.gamedata").string()}).out, "");
    writeBytes(folder / "junk.gamedata", "not an archive");
    EXPECT_EQ(runDkit({"editor", "item-map", "--project", project.string(), (folder / "junk.gamedata").string()}).status, 1);
}

TEST_F(DkitEditorExports, CreateProjectCopiesTheStarterOrRefuses) {
    const fs::path parent = folder / "new";
    fs::create_directories(parent / "full");
    writeBytes(parent / "full/x", "x");
    // An empty name, the parent folder, a path with a separator, and a folder that already has
    // content.
    for (const char* name : {"", "..", "a/b", "full"}) {
        EXPECT_EQ(runDkit({"editor", "create-project", "--path", parent.string(), "--name", name}).status, 1) << name;
    }
    // full must still be the only entry in the parent, so none of the refused names left a folder
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), 1);
    const DkitResult made = runDkit({"editor", "create-project", "--path", parent.string(), "--name", "Quest"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(parent / "Quest/Data"));
}

// Collects six bits per character and emits a byte as soon as eight are there. For "TW" the digits
// are 19 and 22, value is 19 * 64 + 22 = 1238 with 12 bits, and shifting right by 4 gives 77, the
// letter M.
std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (const char c : text) {
        const size_t digit = alphabet.find(c);
        // The first character outside the alphabet ends the data, be it the padding or the quote
        // that closes the attribute. Callers can therefore pass the rest of a page without finding
        // the end of the picture first.
        if (digit == std::string::npos) break;
        // Bits already emitted stay in value and are pushed out at the top over time. That is well
        // defined for an unsigned type, and the mask below keeps them out of the result.
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The page's picture of B1 is drawn in the colours the map editor shows B1 in: its floor2D
// picture's first tile (E0E0E0) and the inverse for the numbers.
TEST_F(DkitEditorExports, MapPageDrawsTheFloorInTheMapEditorsColours) {
    const fs::path page = folder / "page.html";
    ASSERT_EQ(runDkit({"editor", "html", "--project", project.string(), "B1", page.string()}).status, 0);
    const std::string html = readBytes(page);
    const std::string marker = "<img src='data:image/png;base64,";
    const size_t start = html.find(marker);
    ASSERT_NE(start, std::string::npos);
    // Passes everything after the marker; decodeBase64 stops at the quote behind the picture.
    writeBytes(folder / "page.png", decodeBase64(html.substr(start + marker.size())));
    const fs::path expected = folder / "expected.png";
    // Draws the expected picture with another command instead of using a stored one. The text
    // colour is the inverse of the background: FF - E0 = 1F for each channel. The comparison below
    // allows no tolerance.
    ASSERT_EQ(runDkit({"floor", "export", (project / "Project/B1.map").string(), expected.string(), "--background",
                       "#e0e0e0", "--text", "#1f1f1f", "--project", project.string()})
                  .status,
              0);
    const DkitResult compared = runDkit({"picture", "compare", expected.string(), (folder / "page.png").string()});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
}

// Covers a page for a single map, a page for a folder with a custom template, and the requests
// that must fail without leaving a file.
TEST_F(DkitEditorExports, MapPage) {
    const fs::path page = folder / "page.html";
    const DkitResult one = runDkit({"editor", "html", "--project", project.string(), "B1", page.string()});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::string html = readBytes(page);
    EXPECT_EQ(html.rfind("<html>\r\n<head>\r\n", 0), 0u);
    // The list for choosing a map belongs to pages for a folder; a page for one map has none.
    EXPECT_EQ(html.find("<select"), std::string::npos);
    const std::string start = "<body>\r\n<div id='maze0' class='maze-container'>\r\n<div class='maze-image'>\r\n"
                              "<img src='data:image/png;base64,";
    EXPECT_NE(html.find(start), std::string::npos);
    EXPECT_NE(html.find("showWarp(this, 64, 96);"), std::string::npos);
    // Map texts have to be escaped for HTML, in names as well as in the script shown as code
    // below, or they would break the markup.
    EXPECT_NE(html.find(" ) Tom &amp; &quot;Jerry&quot; &lt;1&gt;</div>"), std::string::npos);
    EXPECT_NE(html.find("<code class='js'>if (a &lt; b &amp;&amp; c &gt; &#39;d&#39;)"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 18), "</body>\r\n</html>\r\n");
    // Each event's number is where its area starts in the body (the body is ASCII here).
    const size_t body = html.find("<body>\r\n") + 8;
    int areas = 0;
    for (size_t at = html.find("<a class='area'"); at != std::string::npos; at = html.find("<a class='area'", at + 1)) {
        // The searched text is 16 characters long, up to and including the word event, so id
        // points at the first digit of the number.
        const size_t id = html.find("showEvent(\"event", at) + 16;
        EXPECT_EQ(html.substr(id, html.find('"', id) - id), std::to_string(at - body));
        ++areas;
    }
    // The loop above checks nothing if it finds no area, so a minimum is required here.
    EXPECT_GT(areas, 2);

    // Gives B2 the files it lacked by copying B1's, so the whole tree can be exported as three
    // maps.
    writeBytes(project / "Project/B2.map", readBytes(project / "Project/B1.map"));
    writeBytes(project / "Project/B2.xml", readBytes(project / "Project/B1.xml"));
    // The template uses %title% twice, so replacing only its first occurrence would be noticed.
    writeBytes(folder / "Settings.xml", "<Settings><Export type='html' id='maze'><![CDATA[%title%|%title%|%output%]]>"
                                        "</Export></Settings>");
    ASSERT_EQ(runDkit({"editor", "html", "--project", project.string(), "--template", (folder / "Settings.xml").string(),
                       "Project", page.string()})
                  .status,
              0);
    const std::string folderPage = readBytes(page);
    EXPECT_EQ(folderPage.rfind("Project|Project|<div class='maze-select-container'>", 0), 0u);
    // The numbers follow the hierarchy and count maps only: Cave lies between Town and B1 but
    // takes none, so B1 is maze1.
    for (const char* option : {"<option value='maze0'>Town</option>", "<option value='maze1'>B1</option>",
                               "<option value='maze2'>B2</option>", "<div id='maze2' class='maze-container'>"}) {
        EXPECT_NE(folderPage.find(option), std::string::npos) << option;
    }

    fs::remove(project / "Project/B2.map");
    // Removes the earlier page; otherwise its presence below would say nothing about the failed
    // run.
    fs::remove(page);
    // Cave contains B1, which can be read, and B2, whose map is now gone. One unreadable map is
    // enough to stop the whole page.
    const DkitResult missing = runDkit({"editor", "html", "--project", project.string(), "Cave", page.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Couldn't open "), std::string::npos);
    EXPECT_NE(missing.err.find("B2.map"), std::string::npos);
    EXPECT_FALSE(fs::exists(page));
    EXPECT_EQ(runDkit({"editor", "html", "--project", project.string(), "Nothing", page.string()}).err,
              "dkit: No output map selected\n");
}

}  // namespace

namespace {

// The dialogs are only opened and drawn, so one project serves all of the pictures.
TEST(DkitEditorExportShots, DialogsMatchTheirGoldens) {
    const fs::path folder = makeScratchFolder("editor_export_shots");
    const fs::path project = folder / "project";
    ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    // Each name is both the value for --open and part of the golden's file name, so a new dialog
    // needs a picture named to match.
    for (const char* name : {"export", "system", "string-table", "string-table-2", "version-control", "create-project",
                             "html-template"}) {
        const std::string golden = std::string("dialog-") + name + ".png";
        const std::string out = (folder / golden).string();
        const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--open", name, out});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        // The tolerance lets slight differences in drawing pass; the output of the comparison is
        // added to the message on failure.
        const DkitResult compared =
            runDkit({"picture", "compare", fixturePath("editor/golden/" + golden).string(), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
    }
    fs::remove_all(folder);
}

}  // namespace
