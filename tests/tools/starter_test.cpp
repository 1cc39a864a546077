// The starter project from outside: its lists convert with the expected counts and lose nothing,
// its type and marker ids survive the editor's OK, the start-up reads its texts in both
// languages, floors and the courtyard resave unchanged and look as their goldens (the courtyard
// in the game too), music and effects are audible and short, the program files are found
// beside the programs, the tour plays from the title to the ending (a chest naming its item in
// the player's language), and a party that falls ends at the game-over scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <span>
#include <utility>

#include "foundation/xml_parser.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

class Starter : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch = makeScratchFolder("starter");
    fs::path starter = resourcesFolder() / "starter";
};

// The transcript's events (its lines without their frame numbers) hold `expected` in this order,
// other events between; with `faultFree`, no event is an error, a missing text or a box.
void expectEventsInOrder(const std::string& transcript, const std::vector<std::string>& expected, bool faultFree) {
    size_t next = 0;
    for (const std::string& line : linesOf(transcript)) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string event = line.substr(blank + 1);
        if (faultFree) {
            for (const char* fault : {"error", "text-missing", "box"}) EXPECT_NE(event.rfind(fault, 0), 0u) << line;
        }
        if (next < expected.size() && event == expected[next]) ++next;
    }
    EXPECT_EQ(next, expected.size()) << "missed: " << (next < expected.size() ? expected[next] : "") << "\n" << transcript;
}

TEST_F(Starter, ListsConvertWithTheirCountsAndLoseNothing) {
    const fs::path out = scratch / "data";
    const DkitResult convert = runDkit({"db", "convert", (starter / "Data").string(), out.string()});
    ASSERT_EQ(convert.status, 0) << convert.out << convert.err;
    const struct { const char* list; int count; } expected[] = {
        {"Attributes", 6}, {"Actions", 8}, {"Races", 4}, {"States", 9}, {"Skills", 20}, {"Classes", 4},
        {"Enemies", 13},   {"EnemyTables", 4}, {"Items", 21}, {"ItemTables", 4}, {"TileSettings", 1}, {"EventFloor", 16},
        {"TrapList", 4},   {"FlagList", 6}, {"NPCs", 1}, {"CharacterList", 6}, {"Scripts", 1}, {"NovelScripts", 2},
        {"Formulas", 3},   {"TreasureBoxList", 2}, {"Markers", 2}};
    for (const auto& e : expected) {
        const std::string line = std::string(e.list) + ": " + std::to_string(e.count) + " records from ";
        EXPECT_NE(convert.out.find(line), std::string::npos) << line << "\n" << convert.out;
    }
    const DkitResult original = runDkit({"db", "dump", (starter / "Data").string()});
    const DkitResult converted = runDkit({"db", "dump", out.string()});
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(original.out, converted.out);
}

// The ids written in a list of a data file, in file order: the "data" children of its element
// `list` (the encoding the file declares, UTF-8 as written by hand or UTF-16 as the editor saves).
std::vector<int> writtenIds(const fs::path& file, const char16_t* list) {
    XMLParser parser;
    std::vector<int> ids;
    if (!parser.load(file) || !parser.getRootElement()) {
        ADD_FAILURE() << "cannot read " << file;
        return ids;
    }
    const Element* element = parser.findElement(list);
    if (!element) return ids;
    for (const Element* record : element->getChildElements()) ids.push_back(record->getIntAttribute(u"id", -1));
    return ids;
}

// Every text of the starter's lists that the game shows has its second-language field: a record
// naming itself (or its short name, unidentified name, description or novel text) in Japanese
// names itself in English too. Without the field the English game showed the Japanese text (the
// class and race short names of the party table). The lists whose names only the author sees
// are not checked.
TEST_F(Starter, EveryShownTextHasItsSecondLanguage) {
    const std::set<std::string> authorsOnly = {"AutoTileList.xml", "EnemyTables.xml", "EventFloor.xml", "FlagList.xml",
                                               "ItemTables.xml", "MessageTable.xml", "ResourceManager.xml", "SpriteList.xml",
                                               "StringTable.xml", "StringTable2.xml", "System.xml", "TileSetting.xml"};
    const std::u16string fields[] = {u"name", u"shortName", u"uncertainName", u"description", u"text", u"title"};
    int checked = 0;
    for (const auto& [name, path] : filesBelow(starter / "Data")) {
        if (path.extension() != ".xml" || authorsOnly.count(name)) continue;
        XMLParser parser;
        ASSERT_TRUE(parser.load(path) && parser.getRootElement()) << name;
        std::vector<const Element*> pending = {parser.getRootElement()};
        while (!pending.empty()) {
            const Element* element = pending.back();
            pending.pop_back();
            for (const Element* child : element->getChildElements()) pending.push_back(child);
            for (const std::u16string& field : fields) {
                const std::u16string first = element->getAttribute(field, u"");
                if (first.empty()) continue;
                ++checked;
                EXPECT_NE(element->getAttribute(field + u"2", u""), u"")
                    << name << ": " << std::string(field.begin(), field.end()) << "2 of record "
                    << element->getIntAttribute(u"id", -1);
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// The types and markers dialogs, a record renamed and OK pressed on a copy, write back the ids the
// files hold: the starter numbers these lists from 1 as their loaders do (numbered from 0, the
// first id was renumbered on load and the editor's OK wrote the new numbers, so items naming a
// weapon type found another or none). The project check sees no renumbered id either.
TEST_F(Starter, TypeAndMarkerIdsSurviveTheEditorsOk) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const struct { const char* file; const char16_t* list; } lists[] = {
        {"Data/Types.xml", u"WeaponTypes"}, {"Data/Types.xml", u"SpellTypes"}, {"Data/Markers.xml", u"Markers"}};
    std::vector<std::vector<int>> before;
    for (const auto& l : lists) before.push_back(writtenIds(project / l.file, l.list));
    // A renamed record makes OK write the list (an untouched one is not written at all).
    for (const char* what : {"types", "markers"}) {
        const DkitResult ok = runDkit({"editor", "dialog", "--project", project.string(), "--settings",
                                       (scratch / "editor.ini").string(), what, "set:name=Renamed", "ok"});
        ASSERT_EQ(ok.status, 0) << what << ": " << ok.err;
        EXPECT_NE(ok.out.find("saved Data/"), std::string::npos) << ok.out;
    }
    for (size_t i = 0; i < std::size(lists); ++i) {
        EXPECT_FALSE(before[i].empty()) << lists[i].file;
        EXPECT_EQ(writtenIds(project / lists[i].file, lists[i].list), before[i]) << lists[i].file;
    }
    const DkitResult check = runDkit({"project", "check", "--project", project.string()});
    EXPECT_EQ(check.out.find("ids: "), std::string::npos) << check.out;
}

// Every event kind of the starter that leaves its events' place to them opens the editor's event
// dialog (a kind without the flag greys out Edit for its events; the sign's kind keeps it off, as
// a kind without the dialog puts its events where the kind says: on the wall), and an OK in Tile
// Settings keeps every kind as it was read.
TEST_F(Starter, EventKindsOpenTheEventDialogAndSurviveTheTileSettingsOk) {
    const fs::path project = copyFolder(starter, scratch, "event-kinds");
    const auto kindLines = [&](const char* step) {
        const DkitResult run = runDkit({"editor", "tile-settings", "--project", project.string(), "--step", step});
        EXPECT_EQ(run.status, 0) << step << ": " << run.err;
        const std::string out = run.out;
        const size_t kinds = out.find("kinds ");
        return kinds == std::string::npos ? std::vector<std::string>() : textLines(out.substr(kinds));
    };
    const std::vector<std::string> before = kindLines("cancel");
    ASSERT_GT(before.size(), 1u);
    for (size_t i = 1; i < before.size(); ++i) {
        // index, name, texture, sprite, then the flags: the seventh is the event dialog's.
        std::string rest = before[i];
        for (int field = 0; field < 4 && rest.find('\t') != std::string::npos; ++field) rest = rest.substr(rest.find('\t') + 1);
        ASSERT_GE(rest.size(), 10u) << before[i];
        const bool placedByTheKind = rest[9] != '0';  // the display position after the flags
        EXPECT_EQ(rest[6], placedByTheKind ? '0' : '1') << "event dialog: " << before[i];
    }
    kindLines("ok");
    EXPECT_EQ(kindLines("cancel"), before);
}

TEST_F(Starter, StartUpReadsTheTownTextsInBothLanguages) {
    // The town's texts come from the program's string tables, copied beside the programs.
    const struct { const char* language; const char* tavern; const char* maze; } cases[] = {
        {"0", "Tavern: 酒場", "Goto Maze: 迷宮へ"}, {"1", "Tavern: Tavern", "Goto Maze: Enter the Maze"}};
    for (const auto& c : cases) {
        const DkitResult run = runDkit({"rules", "startup", starter.string(), "--language", c.language, "--key", "Tavern",
                                        "--key", "Goto Maze"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("CharacterList: 6 records from CharacterList.xml"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.tavern), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.maze), std::string::npos) << run.out;
    }
}

TEST_F(Starter, FloorsAndTheCourtyardResaveUnchanged) {
    for (const char* floor : {"B1", "B2", "B3"}) {
        const fs::path base = scratch / floor;
        const DkitResult resave = runDkit({"floor", "resave", "--project", starter.string(),
                                           std::string("Project/") + floor + ".map", base.string()});
        ASSERT_EQ(resave.status, 0) << resave.err;
        EXPECT_EQ(readBytes(base.string() + ".map"), readBytes(starter / "Project" / (std::string(floor) + ".map"))) << floor;
        EXPECT_EQ(readBytes(base.string() + ".xml"), readBytes(starter / "Project" / (std::string(floor) + ".xml"))) << floor;
    }
    // A 2D map is saved to a stored path inside its project: resave a copy's courtyard beside it.
    const fs::path project = copyFolder(starter, scratch, "starter");
    const DkitResult resave = runDkit({"map2d", "resave", "--project", project.string(), "Project2D/Garden.map", "Out/Garden"});
    ASSERT_EQ(resave.status, 0) << resave.err;
    EXPECT_EQ(readBytes(project / "Out/Garden.map"), readBytes(starter / "Project2D/Garden.map"));
    EXPECT_EQ(readBytes(project / "Out/Garden.xml"), readBytes(starter / "Project2D/Garden.xml"));
}

TEST_F(Starter, FloorViewsMatchTheirGoldens) {
    const fs::path golden = fixturePath("starter") / "golden";
    struct Shot {
        std::string name;
        std::vector<std::string> args;
    };
    const std::vector<Shot> shots = {
        {"b1-arrival.png", {"floor", "view", "--project", starter.string(), "Project/B1.map", "", "--x", "7", "--y", "14", "--facing", "north"}},
        // The door ahead shows its planks whole: the wall's mortar lines stop at the door.
        {"b1-door.png", {"floor", "view", "--project", starter.string(), "Project/B1.map", "", "--x", "7", "--y", "13", "--facing", "north"}},
        // The chest in the east room stands on the floor of its cell.
        {"b1-chest.png", {"floor", "view", "--project", starter.string(), "Project/B1.map", "", "--x", "13", "--y", "5", "--facing", "north"}},
        {"b1.png", {"floor", "export", "--project", starter.string(), "Project/B1.map", ""}},
        {"b2.png", {"floor", "export", "--project", starter.string(), "Project/B2.map", ""}},
        {"b3.png", {"floor", "export", "--project", starter.string(), "Project/B3.map", ""}},
        // The courtyard's pond shows its bank on every side, against the grass and the path.
        {"garden.png", {"map2d", "render", "--project", starter.string(), "Project2D/Garden.map", ""}},
        // Its gate and sign are events of kinds whose sprite draws nothing: the tiles under them show.
        {"garden-gate.png", {"map2d", "view", "--project", starter.string(), "Project2D/Garden.map", "", "--at", "3,6"}},
    };
    for (Shot shot : shots) {
        const fs::path out = scratch / shot.name;
        for (std::string& arg : shot.args)
            if (arg.empty()) arg = out.string();
        const DkitResult made = runDkit(shot.args);
        ASSERT_EQ(made.status, 0) << shot.name << ": " << made.err;
        const DkitResult same = runDkit({"picture", "compare", "--tolerance", "8", out.string(), (golden / shot.name).string()});
        EXPECT_EQ(same.status, 0) << shot.name << ": " << same.out << same.err;
    }
}

// The peak of a 16-bit PCM WAV file in dBFS and its length in seconds.
std::pair<double, double> peakAndLength(const std::string& wav) {
    size_t at = 12;
    int channels = 1, rate = 1;
    while (at + 8 <= wav.size()) {
        const std::string id = wav.substr(at, 4);
        const uint32_t size = static_cast<uint8_t>(wav[at + 4]) | static_cast<uint8_t>(wav[at + 5]) << 8 |
                              static_cast<uint8_t>(wav[at + 6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(wav[at + 7])) << 24;
        if (id == "fmt ") {
            channels = static_cast<uint8_t>(wav[at + 10]);
            rate = static_cast<uint8_t>(wav[at + 12]) | static_cast<uint8_t>(wav[at + 13]) << 8 | static_cast<uint8_t>(wav[at + 14]) << 16;
        } else if (id == "data") {
            int peak = 0;
            const size_t end = std::min(wav.size(), at + 8 + size);
            for (size_t i = at + 8; i + 1 < end; i += 2)
                peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8))));
            const double frames = static_cast<double>(size) / 2 / channels;
            return {peak == 0 ? -200.0 : 20 * std::log10(peak / 32768.0), frames / rate};
        }
        at += 8 + size + (size % 2);
    }
    return {-200.0, 0};
}

TEST_F(Starter, MusicAndEffectsAreAudibleAndEffectsShort) {
    std::vector<std::string> sources;
    for (const auto& [name, path] : filesBelow(starter / "Audio/BGM")) sources.push_back("bgm " + fs::path(name).stem().string() + " 1");
    sources.push_back("bgs cave 1");
    for (const std::string& source : sources) {
        const fs::path out = scratch / "render.wav";
        const DkitResult render = runDkit({"audio", "render", "--project", starter.string(), "--seconds", "8", "--synth", "fluid", "--at", "0", source, out.string()});
        ASSERT_EQ(render.status, 0) << source << ": " << render.err;
        const double peak = peakAndLength(readBytes(out)).first;
        EXPECT_GE(peak, -24.0) << source;
        EXPECT_LE(peak, -0.5) << source;
    }
    for (const auto& [name, path] : filesBelow(starter / "Audio/SE")) {
        const auto [peak, seconds] = peakAndLength(readBytes(path));
        EXPECT_GE(peak, -24.0) << name;
        EXPECT_LE(peak, -0.5) << name;
        EXPECT_LE(seconds, 0.8) << name;
    }
    const DkitResult boss = runDkit({"audio", "info", (starter / "Audio/BGM/boss.ogg").string()});
    EXPECT_NE(boss.out.find(", loop 44100 + 132300"), std::string::npos) << boss.out;
}

TEST_F(Starter, TheProgramFilesAreFoundBesideThePrograms) {
    const char* bin = std::getenv("KIT_BIN_DIR");
    const fs::path programs = bin ? bin : "build/bin";
    // Every program of the build depends on the copy, so a plain build makes it.
    const DkitResult hint = runDkit({"text", "hint", (programs / "Resources/BuiltinClass.xml").string(), "msg"});
    ASSERT_EQ(hint.status, 0) << hint.err;
    EXPECT_EQ(linesOf(hint.out).at(0), "msg (text: String, x: int, y: int, width: int, height: int) : void");
    const DkitResult font = runDkit({"ini", "get", (programs / "Game.ini").string(), "Font", "Name"});
    EXPECT_EQ(font.out, "IPAMincho\n");
    for (const char* file : {"Languages/English.xml", "Languages/Japanese.xml", "Resources/StringTable.xml",
                             "Resources/StringTable2.xml", "Resources/MainTool.bmp", "Resources/Settings.xml"})
        EXPECT_TRUE(fs::exists(programs / file)) << file;
}

// A game whose program folder and project hold no string table of the kit shows the keys and
// says so once, naming the file; with the table beside the program it says nothing.
TEST_F(Starter, AGameWithoutTheKitsStringTableSaysSo) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const char* bin = std::getenv("KIT_BIN_DIR");
    const std::string programs = bin ? bin : "build/bin";
    const std::string warning = "WARN: The string table Resources/StringTable.xml was found neither";
    for (const bool shipped : {true, false}) {
        const fs::path folder = shipped ? fs::path(programs) : scratch / "bare-bin";
        fs::create_directories(folder);
        ::setenv("KIT_BIN_DIR", folder.c_str(), 1);
        const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "30", "--key", "20:Return",
                                         "--ini", (scratch / "game.ini").string()});
        ::setenv("KIT_BIN_DIR", programs.c_str(), 1);
        ASSERT_EQ(play.status, 0) << play.err;
        const size_t first = play.err.find(warning);
        EXPECT_EQ(first != std::string::npos, !shipped) << play.err;
        if (first != std::string::npos) {
            EXPECT_EQ(play.err.find(warning, first + 1), std::string::npos) << play.err;
        }
        EXPECT_EQ(play.out.find(" text-missing Tavern") != std::string::npos, !shipped) << play.out;
    }
}

// The walkthrough from the title into B1 plays the starter through `dkit game play`: the title
// menu's first entry, the town's tavern, all six characters into the party, out of the tavern,
// the town's "Goto Maze", and the save written there. The kit's program files go into the copy,
// so that the texts are the same whether or not the build has copied them beside the programs.
TEST_F(Starter, WalkthroughFromTheTitleIntoTheMaze) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "130",
                                     "--ini", (scratch / "game.ini").string(), "--command", "130:100"};
    addKeysAndShots(args, {"20:Return", "30:Return", "40:Return", "50:Return", "55:Return", "60:Return", "65:Return",
                           "70:Return", "75:Return", "90:X", "100:Down", "104:Down", "108:Down", "112:Down", "116:Down",
                           "125:Return"});
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    const std::vector<std::string> expected = {"scene Title", "scene Town", "menu 仲間に加える|仲間から外す|調べる|所持金を分ける|立ち去る",
                                               "menu 仲間に加える|仲間から外す|調べる|所持金を分ける|立ち去る", "scene Maze",
                                               "position B1.map 7 14 N", "save 0", "box セーブしました。"};
    size_t next = 0;
    int rosterRows = 0;
    for (const std::string& line : linesOf(play.out)) {
        EXPECT_EQ(line.find(" error "), std::string::npos) << line;
        // The one box is the pop-up menu's Save confirming itself.
        if (line.find(" box ") != std::string::npos) {
            EXPECT_EQ(line, "130 box セーブしました。");
        }
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string event = line.substr(blank + 1);
        if (event.rfind("list ", 0) == 0 && rosterRows == 0) rosterRows = int(std::count(event.begin(), event.end(), '|')) + 1;
        if (next < expected.size() && event == expected[next]) ++next;
    }
    EXPECT_EQ(next, expected.size()) << play.out;
    EXPECT_EQ(rosterRows, 6) << play.out;
    // UTF-16 text as ASCII: the party of six stands on B1 and is the active one.
    std::string save;
    const std::string bytes = readBytes(project / "Data/Save.xml");
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) save += bytes[i + 1] == 0 ? bytes[i] : '?';
    EXPECT_NE(save.find("location=\"B1.map\" x=\"7\" y=\"14\" direction=\"1\" active=\"1\" characterIDs=\"0,1,2,3,4,5\""),
              std::string::npos)
        << save;
}

// The party walks from B1 through the east door into the courtyard: the game draws its path,
// flowers and wall as the editor's view does (the game animates the ground layer's tiles 0 to
// 3 as water, and the courtyard uses none of them), the same in every frame of the animation,
// without the map's corner read-out (a debug aid). Then the party walks a step into the
// courtyard and back out through its gate, onto B1.
TEST_F(Starter, TheGameDrawsTheCourtyardsTiles) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "600",
                                     "--ini", (scratch / "game.ini").string()};
    addKeysAndShots(args, {"20:Return", "30:Return", "40:Return", "50:Return", "55:Return", "60:Return", "65:Return",
                           "70:Return", "75:Return", "90:X", "100:Down", "104:Down", "108:Down", "112:Down", "116:Down",
                           "125:Return", "160:Return", "190:Up", "220:Right", "250:Up", "280:Up", "310:Up", "340:Return",
                           "470-480:Right", "510-560:Left"});
    // Half a second apart: two frames of the water's cycle.
    const char* frames[] = {"420", "455"};
    for (const char* frame : frames) {
        args.push_back("--shot");
        args.push_back(std::string(frame) + ":" + (scratch / (std::string(frame) + ".png")).string());
    }
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("position Garden.map 1 6 E"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("position B1.map 9 13"), std::string::npos) << "the courtyard kept the party\n" << play.out;
    const fs::path golden = fixturePath("starter") / "golden" / "garden-game.png";
    for (const char* frame : frames) {
        const DkitResult same = runDkit({"picture", "compare", "--tolerance", "8",
                                         (scratch / (std::string(frame) + ".png")).string(), golden.string()});
        EXPECT_EQ(same.status, 0) << frame << ": " << same.out << same.err;
    }
}

// One Return on the title opens the town and nothing more, when the player holds it (the town's
// menu must not take it for a new press), when the frame after the press comes late (a busy
// machine: the release is read 400 ms after the press) and when the key is pressed and released
// before the frame reads the keys (a quick tap on a busy machine was lost).
TEST_F(Starter, OneKeyPressActsOnceOnABusyMachine) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const std::vector<std::string> cases[] = {
        {"--key", "20-50:Return"},
        {"--key", "20-21:Return", "--delay", "21:400"},
        {"--tap", "20:Return"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "70",
                                         "--ini", (scratch / "game.ini").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const DkitResult play = runDkit(args);
        ASSERT_EQ(play.status, 0) << play.err;
        EXPECT_NE(play.out.find(" scene Town\n"), std::string::npos) << extra[1] << "\n" << play.out;
        EXPECT_EQ(play.out.find("仲間に加える"), std::string::npos) << extra[1] << ": the tavern opened\n" << play.out;
    }
}

// The walkthrough in the kit's first language, with the kit's program files found from the
// project folder: the title, the town, the tavern with all six characters, "Goto Maze" and the
// arrival message, with no error and no missing text; nothing is saved; the three pictures
// match their goldens.
TEST_F(Starter, WalkthroughInTheKitsLanguageShowsItsTexts) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "1500",
                                     "--ini", (scratch / "game.ini").string()};
    const Shot shots[] = {{"50", "title.png"}, {"110", "town.png"}, {"1400", "b1-walkthrough.png"}};
    addKeysAndShots(args,
                    {"60:Return", "120:Return", "180:Return", "240:Return", "270:Return", "300:Return", "330:Return",
                     "360:Return", "390:Return", "450:X", "510:Down", "530:Down", "550:Down", "570:Down", "590:Down",
                     "620:Return"},
                    shots, scratch);
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out,
                        {"scene Title", "menu 冒険に出る|物語を読む|終了する", "scene Town",
                         "menu 酒場|宿屋|商店|寺院|訓練場|迷宮へ|冒険を再開|ゲームを終える",
                         "menu 仲間に加える|仲間から外す|調べる|所持金を分ける|立ち去る",
                         "menu 酒場|宿屋|商店|寺院|訓練場|迷宮へ|冒険を再開|ゲームを終える", "scene Maze",
                         "message 古い地下道に降り立った。"},
                        true);
    EXPECT_FALSE(fs::exists(project / "Data/Save.xml"));
    expectShotsMatchGoldens(shots, scratch);
}

// Switch Language with the title's menu open: the menu is built again in the new language (it
// kept the old one), and Return on it still sets out to the town.
TEST_F(Starter, TheTitleMenuFollowsSwitchLanguage) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--seed", "1", "--frames", "90",
                                     "--ini", (scratch / "game.ini").string(), "--command", "30:250", "--key", "70:Return"});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"menu 冒険に出る|物語を読む|終了する", "menu Set out on the adventure|Read the story|Quit",
                                   "scene Town",
                                   "menu Tavern|Inn|Shop|Temple|Training Grounds|Enter the Maze|Restart Adventure|Leave Game"},
                        true);
}

// "Leave Game" in town leads back to the title, whose "Quit" closes the game as the window's close
// box does (the title offered no way out but the close box).
TEST_F(Starter, TheTitleQuitsTheGameAfterLeaveGame) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const Leg legs[] = {{"Return", 1, 40}, {"Up", 1, 20}, {"Return", 1, 40}, {"Down", 2, 20}, {"Return", 1, 20}};
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "300",
                                     "--ini", (scratch / "game.ini").string()};
    addKeysAndShots(args, keyFrames(legs));
    const DkitResult play = runDkit(args);
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("the game ended at frame 160"), std::string::npos) << play.err;
    expectEventsInOrder(play.out, {"scene Town", "scene Title", "menu 冒険に出る|物語を読む|終了する"}, true);
}

// The tour from the title to B1's locked door, which the bronze key opens.
const Leg kToTheLockedDoor[] = {
    {"Return", 3, 10}, {"Return", 6, 5}, {nullptr, 10}, {"X", 1, 10}, {"Down", 5, 4}, {nullptr, 5},  // the party of six
    {"Return", 2, 30},                                                 // "Goto Maze"; the arrival message
    {"Up", 2, 10}, {"Return", 1, 10}, {"Up", 7, 10}, {"Right", 1, 10}, {"Up", 3, 10},  // north, then east to (10, 4)
    {"A", 1, 30}, {"Return", 2, 30}, {"Up", 2, 20},                    // search: the secret door; into the hidden room
    {"Return", 2, 40},                                                 // open the chest: the bronze key
    {"Down", 1, 20}, {"Up", 1, 20}, {"Return", 1, 20}, {"Up", 6, 20},  // back west along the corridor
    {"Return", 1, 30}, {nullptr, 60}, {"Return", 1, 30},               // the locked door opens
};

// The tour of docs/starter.md with the tavern's six characters, from the title to the ending:
// B1's secret door, the chest with the bronze key and the locked door it opens, B2's dark hall,
// chest, shutter and fountain, B3's half doors, the Hall of Bones and the Crypt Lord. The fights
// are fought by Return alone (the front row attacks, the back row defends); each chest after a
// fight is left alone (the cultist's after asking who would inspect it). No error and no missing
// text on the way; the ending's novel is shown. Back at the title and in town, the party that won
// waits where it stood: Enter the Maze says that no party is there to go and offers the town's
// menu again (the town ended without one, leaving a black view), and Restart Adventure takes the
// party back. A save made there and loaded keeps the Hall of Bones won: walking back through its
// door meets no fight.
TEST_F(Starter, TheTourPlaysFromTheTitleToTheEnding) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    std::vector<Leg> legs(std::begin(kToTheLockedDoor), std::end(kToTheLockedDoor));
    legs.insert(legs.end(), {
        {"Right", 1, 20}, {"Up", 2, 20}, {"Left", 1, 20}, {"Up", 1, 30}, {nullptr, 40}, {"Return", 1, 60},  // stairs down
        {"Left", 1, 20}, {"Up", 9, 20}, {"Return", 1, 30},                 // B2: east through the dark hall and the door
        {"Left", 1, 20}, {"Up", 1, 20}, {"Right", 1, 20}, {"Return", 1, 60}, {"Return", 1, 40},  // the damp chest
        {"Right", 1, 20}, {"Up", 1, 20}, {"Right", 1, 20}, {"Return", 1, 30}, {"Up", 3, 20},  // back into the dark
        {"Left", 1, 20}, {"Up", 5, 20}, {"Return", 1, 30}, {"Up", 1, 20},  // south through the shutter
        {"Right", 1, 20}, {"Up", 6, 20}, {nullptr, 40},                    // west: a cultist on the third step
        {"Return", 33, 15}, {nullptr, 20},                                 // the fight
        {"Return", 1, 20}, {"X", 1, 20}, {"Up", 1, 15}, {"Return", 1, 30},  // its chest: inspect, cancel, leave
        {"Up", 3, 20}, {"Left", 1, 20}, {"Up", 1, 20}, {"Return", 1, 40}, {nullptr, 20},  // onto the fountain
        {"Return", 1, 40}, {"Return", 2, 20},                              // drink: every wound heals
        {"Left", 1, 20}, {"Up", 1, 20}, {"Right", 1, 20}, {"Up", 3, 20}, {"Left", 1, 20}, {"Up", 4, 20},  // past the pit
        {"Return", 42, 15}, {nullptr, 20}, {"Up", 1, 15}, {"Return", 1, 30},  // a giant spider; leave its chest
        {"Up", 7, 20}, {nullptr, 30}, {"Return", 2, 60},                   // the stairs down
        {"Up", 1, 20}, {"Left", 1, 20}, {"Up", 2, 20}, {"Return", 1, 30},  // B3: the first half door
        {"Up", 3, 20}, {"Right", 1, 20}, {"Up", 1, 20}, {"Return", 1, 30}, // the second one, into the Hall of Bones
        {"Return", 44, 15}, {nullptr, 20}, {"Up", 1, 15}, {"Return", 1, 30},  // its gargoyles; leave their chest
        {"Up", 3, 20}, {"Right", 1, 20}, {"Up", 1, 20}, {"Return", 1, 30}, {"Up", 3, 20},  // west to the guardian
        {nullptr, 30}, {"Return", 2, 20},                                  // "The Crypt Lord rises"
        {"Return", 40, 15}, {nullptr, 35}, {"Up", 1, 15}, {"Return", 1, 30},  // the boss; leave his chest
        {nullptr, 60}, {"Return", 1, 60}, {"Return", 1, 60},               // the ending's first two pages
        {nullptr, 135}, {"Return", 1, 100}, {"Return", 1, 200},            // its last page; the title: set out
        {"Down", 5, 20}, {"Return", 2, 30},                                // Enter the Maze: no party goes
        {"Down", 1, 20}, {"Return", 1, 30}, {"Return", 1, 30},             // Restart Adventure: the party
    });
    // The camp that the restart opens has saved the game; loaded again (the town) and restarted,
    // the party walks back from the throne and through the Hall of Bones' north door, where its
    // won fight does not come back (the hall's room returns with every load of the floor).
    const int loaded = framesOf(legs) + 60;
    legs.insert(legs.end(), {
        {nullptr, 80}, {"Down", 6, 20}, {"Return", 2, 30}, {nullptr, 30},  // Restart Adventure again
        {"X", 1, 30}, {"Return", 1, 30},                                   // close the camp; "The throne stands empty"
        {"Down", 1, 20}, {"Up", 3, 20}, {"Return", 1, 30}, {"Up", 1, 20},  // east through the door
        {"Left", 1, 20}, {"Up", 3, 20}, {nullptr, 30},                     // north to the hall's door
        {"Down", 1, 20}, {"Up", 1, 20}, {"Down", 1, 20}, {"Up", 1, 20}, {nullptr, 60},  // out and in again
    });
    // The chest one cell ahead in the hidden room stands clear of the party table. One Return on
    // "Inspect" asks who inspects: the same press must not also pick the member. B2's fountain
    // and its stairs down show on their floors one cell ahead, the stairs in front of the wall
    // behind them.
    const Shot shots[] = {{"430", "b1-chest-ahead.png"}, {"2452", "chest-inspect.png"}, {"2630", "b2-fountain-ahead.png"},
                          {"3825", "b2-stairs-ahead.png"}, {"5880", "ending.png"}, {"6040", "ending-last.png"}};
    struct Language {
        const char* ini;
        std::span<const Shot> shots;
        std::vector<std::string> expected;
    };
    const Language languages[] = {
        {"", shots,
         {"scene Maze", "message 隠し扉を見つけた!", "message 青銅の鍵を見つけた。", "message 青銅の鍵で扉を開けた。",
          "position B2.map 2 3 S", "battle end 1:VICTORY", "message 泉の水を飲んだ。傷がすっかり癒えた。",
          "position B3.map 1 2 S", "message 骨の玉座から墓所の王が立ち上がった!", "enemies 墓所の王 x1",
          "battle end 1:VICTORY", "scene Ending", "message 墓所の王は塵に還った。", "message おしまい。", "scene Title",
          "scene Town", "message まず酒場で仲間を集めよう。", "menu 酒場|宿屋|商店|寺院|訓練場|迷宮へ|冒険を再開|ゲームを終える",
          "scene Maze", "position B3.map 2 8 W", "save 0", "load 0", "scene Town",
          "message 玉座にはもう誰もいない。", "position B3.map 7 5 N", "position B3.map 7 6 S", "position B3.map 7 5 N"}},
        {"[Language]\r\nindex=1\r\n", {},
         {"scene Maze", "message Found a secret door!", "message You found the bronze key.",
          "message The bronze key turns in the lock.", "position B2.map 2 3 S", "battle end 1:VICTORY",
          "message You drink from the fountain. Your wounds close.", "position B3.map 1 2 S", "message The Crypt Lord rises from his throne of bones!", "enemies The Crypt Lord x1",
          "battle end 1:VICTORY", "scene Ending", "message The Crypt Lord has crumbled to dust.", "message The end.",
          "scene Title", "scene Town", "message Gather a party at the tavern first.",
          "menu Tavern|Inn|Shop|Temple|Training Grounds|Enter the Maze|Restart Adventure|Leave Game", "scene Maze",
          "position B3.map 2 8 W", "save 0", "load 0", "scene Town",
          "message The throne stands empty.", "position B3.map 7 5 N", "position B3.map 7 6 S", "position B3.map 7 5 N"}},
    };
    for (const Language& language : languages) {
        writeBytes(scratch / "game.ini", language.ini);
        fs::remove(project / "Data/Save.xml");
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames",
                                         std::to_string(framesOf(legs)), "--ini", (scratch / "game.ini").string(),
                                         "--command", std::to_string(loaded) + ":101"};
        addKeysAndShots(args, keyFrames(legs), language.shots, scratch);
        const DkitResult play = runDkit(args);
        ASSERT_EQ(play.status, 0) << play.err;
        expectEventsInOrder(play.out, language.expected, true);
        EXPECT_EQ(play.out.find("battle begin", play.out.find(std::to_string(loaded) + " load 0")), std::string::npos) << play.out;
        // The starter's scripts read no member a value does not hold (Town's party count, the
        // fountain's members).
        EXPECT_EQ(play.err.find("reads a member"), std::string::npos) << play.err;
        expectShotsMatchGoldens(language.shots, scratch);
    }
}

// In the second language the hidden room's chest names its key in English, as the project's
// string tables give it (a box passes its item's first-language name), and the rest of B1's
// texts follow the language. On the way the tavern's list and the party table show each
// member's alignment and class as written, "G-Fig" (made full-width as the Japanese "Ｇ－戦"
// is, the Latin letters stood one to a wide cell, "Ｇ－Ｆ ｉ ｇ").
TEST_F(Starter, TheChestNamesItsItemInThePlayersLanguage) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    writeBytes(scratch / "game.ini", "[Language]\r\nindex=1\r\n");
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "820",
                                     "--ini", (scratch / "game.ini").string()};
    const Shot shots[] = {{"58", "tavern-list-en.png"}};
    addKeysAndShots(args, keyFrames(kToTheLockedDoor), shots, scratch);
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    const std::vector<std::string> expected = {"list Gard\\tL:  1　G-Fig　Hum　O.K.|Bruna\\tL:  1　N-Fig　Dwf　O.K.|"
                                               "Pip\\tL:  1　N-Thf　Gno　O.K.|Sera\\tL:  1　G-Pri　Hum　O.K.|"
                                               "Lian\\tL:  1　G-Mag　Elf　O.K.|Nico\\tL:  1　N-Mag　Gno　O.K.",
                                               "message You climb down into the old undercroft.", "message Found a secret door!",
                                               "message You found the bronze key.", "message The bronze key turns in the lock."};
    expectEventsInOrder(play.out, expected, true);
    expectShotsMatchGoldens(shots, scratch);
}

// B1's notices as the player meets them on the way to the stairs room: the secret door's notice
// is a box as high as its one line (it filled a third of the screen, under the party table),
// and the party table stands inside the maze view's frame (it reached below and beside it).
// Without the bronze key the locked door sends the party back before it speaks, so that the
// view under its message shows the closed door and not the room behind it.
TEST_F(Starter, TheUndercroftsNoticesShowWhatHappened) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into the maze
        {"Up", 2, 10}, {"Return", 1, 10}, {"Up", 7, 10}, {"Right", 1, 10}, {"Up", 3, 10},      // east to (10, 4)
        {"A", 1, 30}, {"Return", 1, 30},                                                      // the secret door
        {"Down", 1, 20}, {"Up", 6, 20}, {"Return", 1, 40},                                    // the locked door
    };
    const Shot shots[] = {{"590", "secret-door.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 820, {}, "1", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    expectShotsMatchGoldens(shots, scratch);
    EXPECT_NE(play.out.find(" message 扉には鍵がかかっている。\n"), std::string::npos) << play.out;
    EXPECT_EQ(play.out.find(" position B1.map 3 4 "), std::string::npos) << "behind the locked door\n" << play.out;
}

// The town's facilities in turn, with no missing text: a first-level member rests at the inn
// without levelling up (each class's table began with 0, the experience of level 1, so every new
// character rose to level 2 for nothing), the shop's weapons show their damage line, and the
// training grounds take a name and list the races by their names (names typed and races were
// looked up in the string table as keys). The town's menu comes back with its cursor on the
// place just left (it went back to the tavern after each), so each step goes on from there.
TEST_F(Starter, TheTownsFacilitiesShowTheirTexts) {
    const Leg legs[] = {
        {"Down", 1, 20}, {"Return", 4, 20}, {"X", 1, 20},                          // the inn: Gard rests
        {"Down", 1, 20}, {nullptr, 20}, {"Return", 4, 20}, {"X", 4, 20},           // the shop's weapons
        {nullptr, 40}, {"Return", 2, 20}, {"Down", 1, 20}, {"Return", 1, 20},      // what Gard could sell
        {"X", 3, 20},
        {"Down", 2, 20}, {nullptr, 40}, {"Return", 4, 20}, {"End", 1, 20}, {"Return", 1, 20},  // a new character
    };
    // The sell list's prices (half the price) stand whole at the list's right edge.
    const Shot shots[] = {{"655", "shop-sell.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 1000, {}, "1", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out,
                        {"open inn", "message ようこそ。どなたがお休みになりますか?", "message ガルドは眠っている。", "rest 0 14 14", "message 次のレベルまで60の経験値が必要だ。",
                         "close inn", "open shop", "close shop", "open shop", "close shop", "open create-character",
                         "input 新しい名前を入力", "input-end ああ", "menu 人間|エルフ|ドワーフ|ノーム"},
                        true);
    EXPECT_EQ(play.out.find(" levelup "), std::string::npos) << play.out;
    expectShotsMatchGoldens(shots, scratch);
}

// Before the tavern has formed a party, the inn, the shop, the temple and "Goto Maze" each tell
// the player to form one there first, and none of them opens (the shop asked who would enter
// and showed an empty party table).
TEST_F(Starter, TheFacilitiesAskForAPartyFirst) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    std::vector<Leg> legs = {{"Return", 1, 20}};  // the title's first entry: the town
    for (int steps : {1, 1, 1, 2}) legs.insert(legs.end(), {{"Down", steps, 20}, {"Return", 1, 30}, {"Return", 1, 30}});
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "560",
                                     "--ini", (scratch / "game.ini").string()};
    addKeysAndShots(args, keyFrames(legs));
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string menu = "menu 酒場|宿屋|商店|寺院|訓練場|迷宮へ|冒険を再開|ゲームを終える";
    const std::string form = "message まず酒場で仲間を集めよう。";
    expectEventsInOrder(play.out, {menu, form, menu, form, menu, form, menu, form, menu}, true);
    for (const char* opened : {" open inn", " open shop", " open temple", " scene Maze"})
        EXPECT_EQ(play.out.find(opened), std::string::npos) << opened << "\n" << play.out;
}

// The game given a map file, as the editor's test play starts it, opens on that floor with the
// party of the save: the tavern's six, saved on arrival in B1, start on B2 at their cell.
TEST_F(Starter, TheGameStartsOnTheMapItIsGiven) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    const std::string ini = (scratch / "game.ini").string();
    const Leg legs[] = {{"Return", 3, 20}, {"Return", 6, 20}, {nullptr, 10}, {"X", 1, 20},  // the tavern's six
                        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}};  // into the maze
    std::vector<std::string> formed = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "420",
                                       "--ini", ini, "--command", "400:100"};  // the menu's Save
    addKeysAndShots(formed, keyFrames(legs));
    const DkitResult saved = runDkit(formed);
    ASSERT_EQ(saved.status, 0) << saved.err;
    expectEventsInOrder(saved.out, {"scene Maze", "position B1.map 7 14 N", "save 0"}, false);  // Save says so in a box
    const DkitResult started = runDkit({"game", "play", "--project", project.string(), "--map",
                                        (project / "Project/B2.map").string(), "--frames", "30", "--ini", ini});
    ASSERT_EQ(started.status, 0) << started.err;
    expectEventsInOrder(started.out, {"load 0", "scene Maze", "position B2.map 7 14 N"}, true);
    EXPECT_EQ(started.out.find(" scene Title"), std::string::npos) << started.out;
}

// A party that breaks off its adventure in the camp waits in the maze; "Restart Adventure"
// lists it (its column titles whole on the table's top edge, clear of the screen's edge) and
// takes it back there. The camp's spell window names its filter and targets, and a member's
// sheet its commands, in the player's language; the sheet's menu stands over its item list.
TEST_F(Starter, ABrokenOffAdventureIsRestarted) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into the maze
        {"X", 1, 20}, {"Return", 2, 20}, {"X", 2, 20},                                        // the camp's spells
        {"Down", 1, 20}, {"Return", 2, 20}, {"X", 2, 20},                                     // Gard's sheet
        {"Down", 3, 20}, {"Return", 1, 20}, {nullptr, 20},                                    // break off: the town
        {"Down", 6, 20}, {"Return", 2, 20}, {nullptr, 40},                                    // restart: the maze again
    };
    const Shot shots[] = {{"585", "camp-status-sheet.png"}, {"860", "restart-adventure.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 900, {}, "1", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    expectShotsMatchGoldens(shots, scratch);
    expectEventsInOrder(play.out,
                        {"scene Maze", "open FieldMagicWindow", "close FieldMagicWindow", "open PlayerStatusWindow",
                         "menu アイテムを使う|アイテムを渡す|装備|整理する|呪文を調べる|所持金を集める|アイテムを捨てる",
                         "scene Town", "scene Maze",
                         "position B1.map 7 14 N"},
                        true);
}

// In the camp the priest's Heal and the thief's potion heal the wounded fighter: the starter's
// healing skills named no parameter (so they changed nothing) and every spell lacked its success
// rate (so each failed) and its cost; the casters' points lay at spell level 0, which no spell uses.
// The potion is used up (with no breaking rate it stayed in the pack for ever).
TEST_F(Starter, TheCampsSpellAndPotionHeal) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into the maze
        {"X", 1, 20}, {"Return", 1, 20}, {"Down", 1, 20}, {"Return", 3, 20}, {nullptr, 20},   // Sera heals Gard
        {"X", 2, 20}, {"Down", 1, 20}, {"Return", 1, 20}, {"Down", 2, 20}, {"Return", 2, 20},  // Pip's sheet
        {"Down", 2, 20}, {"Return", 2, 20}, {nullptr, 30},                                    // his potion, on Gard
        {"Return", 3, 20},                                                                    // the messages
    };
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 900, [](const fs::path& project) {
        replaceFirst(project / "Data/CharacterList.xml", "level=\"1\" HP=\"14\"", "level=\"1\" HP=\"5\"");
    }});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out,
                        {"rows 灯り|癒し|解毒|地図", "message ガルドの傷が7回復した。", "message ピップは 傷薬を使った。",
                         "message ガルドの傷がすっかり癒えた!", "message  傷薬は壊れた!", "rows *ダガー|*革の鎧"},
                        true);
}

// The old miner stands in his room west of B1's corridor, upright before a party that comes in
// through the door (drawn on his cell's floor he lay flat, and one step away only his head showed
// above the party table): the party cannot walk onto his cell, and Return facing him from the
// next cell meets him (he was reached only from his own cell, facing east); his menu shows every
// text in the player's language, in both languages, and so does his
// leaving when B leaves him (its text was missing, and it showed "[npc]" as written). Then the
// automap's list shows the floor's English name whole in the list's own face (it was drawn in a
// smaller one to fit beside the map).
TEST_F(Starter, TheOldMinerIsMetFacingHim) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into the maze
        {"Up", 2, 20}, {"Return", 1, 20}, {"Up", 3, 20}, {"Left", 1, 20}, {"Up", 4, 20},      // west to his door
        {"Return", 1, 20}, {"Up", 1, 20}, {"Return", 1, 40}, {"Return", 5, 30},               // in; a step; meet him
        {"X", 1, 30}, {nullptr, 50}, {"M", 1, 30},                                            // leave him; the automap
    };
    const Shot japanese[] = {{"665", "miner-ahead.png"}};
    const Shot english[] = {{"900", "miner-leaves-en.png"}, {"985", "automap-en.png"}};
    const struct { const char* language; const char* menu; std::span<const Shot> shots; } cases[] = {
        {"0", "menu 話す|戦う|金を渡す|物を渡す|買い物|売る|所持金を集める|立ち去る", japanese},
        {"1", "menu Talk|Fight|Give Gold|Give Item|Buy Item|Sell Item|Pool Gold|Leave alone", english},
    };
    for (const auto& c : cases) {
        const fs::path folder = scratch / c.language;
        fs::create_directories(folder);
        writeBytes(folder / "game.ini", std::string("[Language]\r\nindex=") + c.language + "\r\n");
        const DkitResult play = playFromTheTavern(folder, starter, {legs, 1000, {}, "1", c.shots});
        ASSERT_EQ(play.status, 0) << play.err;
        expectEventsInOrder(play.out, {"position B1.map 3 8 W", "open npc 0", c.menu, "close npc -1:LEAVE", "open MapHistoryPane"},
                            true);
        EXPECT_EQ(play.out.find("position B1.map 2 8"), std::string::npos) << play.out;
        expectShotsMatchGoldens(c.shots, folder);
    }
}

// The mage's Flame in a fight at the foot of the stairs: the magic window shows her two points of
// the first level, and the spell burns the rats (12 damage to the first, which falls).
TEST_F(Starter, FlameBurnsTheRats) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {"Return", 8, 20},   // into the maze: rats; their first blows
        {"Down", 1, 20}, {"Return", 4, 20}, {nullptr, 10},       // the front row fights, Sera defends; Lian's Flame
        {"Return", 4, 30},                                       // Nico defends; the turn's messages
    };
    const Shot shots[] = {{"740", "flame.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 760, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");", "battle(\"Giant Rat\");");
    }, "2", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"battle begin", "grid 2|0|0|0|0|0|0|0|0|0|0|0|0|0", "rows 炎の矢|眠りの霧|灯り"}, true);
    expectShotsMatchGoldens(shots, scratch);
}

// The frame number of the first transcript line at or after `from` whose event is `event`; -1.
int frameOf(const std::string& transcript, const std::string& event, int from = 0) {
    for (const std::string& line : linesOf(transcript)) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || line.substr(blank + 1).rfind(event, 0) != 0) continue;
        const int frame = std::atoi(line.c_str());
        if (frame >= from) return frame;
    }
    return -1;
}

// The priest's Heal in a fight asks whom it heals: the party table waits for its own press (the
// press that chose the spell reached the table too, and the first member was healed at once,
// while Flame waited for its target and the camp's Heal asked).
TEST_F(Starter, HealInAFightAsksWhom) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {"Return", 4, 20},  // into the maze: rats; their first blows
        {"Return", 3, 20}, {"Down", 2, 20}, {"Return", 3, 20},  // the front row fights; Sera: Spell, Heal
        {nullptr, 40}, {"Down", 1, 20}, {"Return", 1, 20},      // her target: Bruna
    };
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 700, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");", "battle(\"Giant Rat\");");
    }, "2"});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"command セラ", "rows 癒し|解毒|~地図", "list 癒し|解毒|地図", "close MagicWindow",
                                   "command リアン"},
                        true);
    const int asked = frameOf(play.out, "list ガルド\\tＧ－戦");
    ASSERT_GT(asked, 0) << play.out;
    EXPECT_GE(frameOf(play.out, "close MagicWindow", asked), asked + 60) << "healed before a member was picked\n" << play.out;
}

// B3's ghost takes no level from a party of level 1 (a drained member of level 1 dies and goes
// down the death chain to lost, for good: a ghost that drained lost three of six in one fight).
// The chest after the fight lists the party: nobody is lost.
TEST_F(Starter, TheGhostLeavesAFirstPartyWhole) {
    const Leg legs[] = {{"Down", 5, 20}, {"Return", 1, 20}, {"Return", 60, 15}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 1300, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");", "battle(\"Ghost\");");
    }});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"battle begin", "enemies 亡霊 x1", "chest begin"}, true);
    EXPECT_EQ(play.out.find("消失"), std::string::npos) << play.out;
}

// The Hall of Bones fights at the cell inside its north door: a party standing in the hall walks
// in it freely, meets the guards at the door, runs (stepping back into the hall) and walks on
// without a fight, and meets them again at the door. (A room over the whole hall fought on every
// step in it until its fight was won, and again after every load of the floor.)
TEST_F(Starter, TheHallOfBonesFightsAtItsDoor) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30},                  // into the hall, facing south
        {"Up", 1, 30}, {"Down", 1, 30}, {"Up", 2, 30},                      // a step; back north to the door
        {"Return", 1, 30}, {nullptr, 20}, {"Up", 1, 20}, {"Return", 1, 20},  // the gargoyles: run
        {nullptr, 60}, {"Down", 1, 30}, {"Up", 1, 30}, {"Down", 1, 30}, {"Up", 2, 30},  // in the hall; the door
    };
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 900, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Maze.txt", "setLocation(\"B1.map\", 7, 14, 1);\n    say(\"maze.b1\");",
                     "setLocation(\"B3.map\", 7, 6, 4);");
    }, "2"});
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::string> events = transcriptEvents(play.out, {"position", "battle"}, false);
    const std::vector<std::string> expected = {
        "position B3.map 7 6 S", "position B3.map 7 7 S", "position B3.map 7 7 N", "position B3.map 7 6 N",
        "position B3.map 7 5 N", "battle begin",          "position B3.map 7 6 N", "battle end 2:ESCAPE",
        "position B3.map 7 6 S", "position B3.map 7 7 S", "position B3.map 7 7 N", "position B3.map 7 6 N",
        "position B3.map 7 5 N", "battle begin"};
    if (events.size() > expected.size()) events.resize(expected.size());
    EXPECT_EQ(events, expected) << play.out;
}

// A poisoned member who loses his last hit points on a step is told of (he died without a word).
TEST_F(Starter, APoisonedMemberWhoFallsWalkingIsToldOf) {
    const Leg legs[] = {{"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30}, {"Up", 1, 30}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 480, [](const fs::path& project) {
        replaceFirst(project / "Data/CharacterList.xml", "level=\"1\" HP=\"14\"", "level=\"1\" HP=\"2\" status=\"64\"");
    }});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"position B1.map 7 13 N", "message ガルドは死んだ!"}, true);
}

// Character names follow the player's language: switched in play (Switch Language in town), and
// in a save begun in the other language. Each time the camp's member list names the party (the
// names stayed in the language the game began in).
TEST_F(Starter, CharacterNamesFollowTheLanguage) {
    const Leg toTheCamp[] = {{nullptr, 20}, {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20},
                             {nullptr, 30}, {"X", 1, 20}, {"Down", 1, 20}, {"Return", 1, 20}};
    const DkitResult switched = playFromTheTavern(scratch, starter, {toTheCamp, 560, {}, "1", {}, {"--command", "240:250"}});
    ASSERT_EQ(switched.status, 0) << switched.err;
    expectEventsInOrder(switched.out, {"menu Spell|Inspect|Equip|Reorder|Quit Adventure", "menu Gard|Bruna|Pip|Sera|Lian|Nico"},
                        true);

    const struct { const char* saved; const char* loaded; const char* members; } cases[] = {
        {"0", "1", "menu Gard|Bruna|Pip|Sera|Lian|Nico"},
        {"1", "0", "menu ガルド|ブルーナ|ピップ|セラ|リアン|ニコ"},
    };
    for (const auto& c : cases) {
        const fs::path folder = scratch / (std::string("saved-") + c.saved);
        fs::create_directories(folder);
        writeBytes(folder / "game.ini", std::string("[Language]\r\nindex=") + c.saved + "\r\n");
        const Leg toTheMaze[] = {{"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}};
        const DkitResult saved = playFromTheTavern(folder, starter, {toTheMaze, 420, {}, "1", {}, {"--command", "400:100"}});
        ASSERT_EQ(saved.status, 0) << saved.err;
        writeBytes(folder / "game.ini", std::string("[Language]\r\nindex=") + c.loaded + "\r\n");
        const fs::path project = folder / "starter";
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--map",
                                         (project / "Project/B1.map").string(), "--frames", "100",
                                         "--ini", (folder / "game.ini").string()};
        addKeysAndShots(args, keyFrames(std::span<const Leg>(toTheCamp + 7, 2)));  // the camp is open: Inspect
        const DkitResult loaded = runDkit(args);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        expectEventsInOrder(loaded.out, {"load 0", c.members}, false);
    }
}

// The text as UTF-16LE bytes (the maps' companion files are UTF-16).
std::string utf16le(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

// Two events on B1's way north: a ghost at (7, 13) that shows only while flag 1 is set and
// clears it, and a switch at (7, 12) that sets it once. Walking north the ghost is not there
// (the flag was 0 when the floor loaded); the switch makes it appear at once, it runs once and
// is gone when the party comes back.
TEST_F(Starter, EventsFollowTheirFlags) {
    const Leg legs[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into the maze
        {"Up", 2, 20},                                                                        // past the ghost
        {"Down", 1, 20}, {"Up", 1, 20}, {"Down", 1, 20}, {"Up", 1, 20}, {"Down", 1, 20}, {"Up", 1, 20},  // back and forth
    };
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 700, [](const fs::path& project) {
        auto make = [](const std::string& name, int y, int flag, const std::string& script) {
            return "<Event name=\"" + name + "\" name2=\"\" x=\"7\" y=\"" + std::to_string(y) +
                   "\" direction=\"0\" type=\"0\" move=\"0\" trigger=\"0\" hitbox=\"0\" priority=\"0\" conditions=\"" +
                   std::to_string(flag) + "\">" + script + "</Event>\r\n";
        };
        const std::string added =
            make("Ghost", 13, 1, "trace(&quot;ghost&quot;); setFlag(1, 0);") +
            make("Switch", 12, -1, "trace(&quot;switch&quot;); if (!getFlag(0)) { setFlag(0, 1); setFlag(1, 1); }");
        replaceFirst(project / "Project/B1.xml", utf16le("<Event name=\"Sign\""), utf16le(added + "<Event name=\"Sign\""));
    }});
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(transcriptEvents(play.out, {"trace"}, false), (std::vector<std::string>{"trace switch", "trace ghost", "trace switch"}))
        << play.out;
}

// The town picks a member from the party table: a choice that starts in the frame whose B
// cancelled the town's menu waits for the player, Down and Return pick the second row; B
// cancels the next choice. The notice shown after each choice leaves the window tree when its
// time is up.
TEST_F(Starter, TheTownPicksAPartyMember) {
    const Leg legs[] = {{"X", 1, 20}, {"Down", 1, 20}, {"Return", 1, 20}, {"X", 2, 20}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 360, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Town.txt", "    if (choice >= 0) place = choice;\n",
                     "    if (choice >= 0) place = choice;\n"
                     "    if (choice == -1) {\n"
                     "        var who = PartyStatusWindow.choosePlayerCharacter();\n"
                     "        trace(typeof who == \"int\" ? \"nobody\" : who.getName());\n"
                     "        Window.alert(\"Noted\", 100);\n"
                     "        waitFrame(10);\n"
                     "    }\n");
    }});
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"trace ブルーナ", "close AlertWindow", "trace nobody", "close AlertWindow"}, true);
    EXPECT_EQ(transcriptEvents(play.out, {"trace"}, false).size(), 2u) << play.out;
}

// The settings window from the town: its labels and values are the kit's texts in the player's
// language (they were shown as their English keys).
TEST_F(Starter, TheSettingsWindowShowsItsTexts) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    const Leg legs[] = {{"Return", 1, 40}, {"Menu", 1, 30}, {"Down", 2, 20}, {"Return", 1, 30}, {"X", 2, 20}};
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "240",
                                     "--ini", (scratch / "game.ini").string()};
    addKeysAndShots(args, keyFrames(legs));
    const DkitResult play = runDkit(args);
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"scene Town", "open settings 20 20 600 232", "setting saved", "close settings"}, true);
}

// The copy with the program's resources meets a far stronger Crypt Lord as it enters the maze
// and falls; change edits the copy's files before the play.
DkitResult playTheFallenParty(const fs::path& project, const std::function<void(const fs::path&)>& change = {}) {
    for (const char* folder : {"Languages", "Resources"})
        fs::copy(resourcesFolder() / folder, project / folder, fs::copy_options::recursive);
    replaceFirst(project / "Data/Enemies.xml", "attackDice=\"1,6,1\" emergeCountDice=\"0,0,1\" hpDice=\"1,8,4\"",
                 "attackDice=\"3,6,9\" emergeCountDice=\"0,0,1\" hpDice=\"9,8,90\"");
    replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");", "battle(\"The Crypt Lord\");");
    if (change) change(project);
    const Leg legs[] = {{"Return", 3, 10}, {"Return", 6, 5}, {nullptr, 10}, {"X", 1, 10}, {"Down", 5, 4}, {nullptr, 5},
                        {"Return", 1, 30}, {"Return", 113, 15}};
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "1840",
                                     "--ini", (project.parent_path() / "game.ini").string()};
    addKeysAndShots(args, keyFrames(legs));
    return runDkit(args);
}

// A party that falls in a fight ends at the game-over scene: its dead members no longer count as
// able to move (the battle went round its turns for ever once every member was dead). The Crypt
// Lord, made far stronger, meets the party as it enters the maze.
TEST_F(Starter, AFallenPartyEndsAtTheGameOverScene) {
    const DkitResult play = playTheFallenParty(copyFolder(starter, scratch, "starter"));
    ASSERT_EQ(play.status, 0) << play.err;
    expectEventsInOrder(play.out, {"battle begin", "battle end 0:LOSE", "scene GameOver", "message パーティは全滅した……"},
                        false);
}

// The play reports a battle text that the kit looks up as a key and no table gives, even one
// that begins with a variable, and nothing else of a fight in which the members die.
TEST_F(Starter, AMissingBattleTextIsReportedButNoStateMessage) {
    const DkitResult play = playTheFallenParty(copyFolder(starter, scratch, "starter"), [](const fs::path& project) {
        replaceFirst(project / "Resources/StringTable.xml", "<string name=\"[name] attacks [target]\">",
                     "<string name=\"gone\">");
    });
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::string> missing;
    for (const std::string& line : linesOf(play.out)) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos && line.compare(blank + 1, 12, "text-missing") == 0) missing.push_back(line.substr(blank + 1));
    }
    EXPECT_EQ(missing, std::vector<std::string>{"text-missing [name] attacks [target]"}) << play.out;
}

}  // namespace
