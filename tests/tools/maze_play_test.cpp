// dkit game play on the maze fixture project: the town's table of waiting parties, walls, doors,
// shutters and invisible walls, wrap-around, secret doors, encounters, the game-over scene,
// saving after play, the menu commands and the unreadable or unwritable save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace maze_play_test {

namespace {

using Lines = std::vector<std::string>;

// The lines of the shell's words and of exploring's (not `text-missing`, `log` only when asked).
Lines eventLines(const std::string& out, bool withLog = false) {
    // The kinds of line a test compares. Whole lists are compared in many tests, so adding a word
    // here adds lines to their expected results.
    Lines words = {"scene", "message", "menu", "list",      "error", "box",  "ask",  "trace",
                   "instance", "position", "encounter", "camp", "save", "load", "popup"};
    if (withLog) words.push_back("log");
    return transcriptEvents(out, words, true);
}

// The lines from the first one equal to `from` on.
Lines after(const Lines& lines, const std::string& from) {
    // The line equal to `from` is itself left out: for {a, b, c} and b the result is {c}. When it
    // is absent the result is empty, so a comparison with expected lines fails instead of reading
    // past the end.
    const auto at = std::find(lines.begin(), lines.end(), from);
    return Lines(at == lines.end() ? lines.end() : at + 1, lines.end());
}

// The cells of a map's automap record in a save.
std::vector<int> automap(const std::string& save, const std::string& map) {
    // A map without a record gives an empty list, which the callers' check for 400 cells turns
    // into a failure.
    std::vector<int> cells;
    // The closing quote belongs to the search, so a longer name that begins the same does not
    // match.
    const size_t at = save.find("<MapHistory name=\"" + map + "\"");
    if (at == std::string::npos) return cells;
    // 6 is the length of data=" and leads to the first digit. The search starts at the record
    // found, so an earlier record's data is not taken.
    const size_t data = save.find("data=\"", at) + 6;
    std::istringstream in(save.substr(data, save.find('"', data) - data));
    std::string piece;
    while (std::getline(in, piece, ',')) cells.push_back(std::stoi(piece));
    return cells;
}

// Puts a zero byte after each character, the little-endian UTF-16 of ASCII text: "x" becomes 78
// 00. With it a test can find and replace text in the raw bytes of a save without converting the
// file.
std::string utf16OfAscii(const std::string& text) {
    std::string bytes;
    // The braces append two characters; a string literal would end at the zero.
    for (char c : text) bytes += {c, '\0'};
    return bytes;
}

// Each test gets a freshly written project with four waiting parties in its save. Plays within one
// test share that project, so a second play starts from what the first one saved.
class MazePlay : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("maze_play");
        project = folder / "P";
        ASSERT_EQ(runDkit({"maze", "fixtures", project.string()}).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Options carry the frame before the colon: "5:Up" presses Up at frame 5, and the transcript
    // lines of that frame begin with 5. Status 0 is expected even when loading or saving goes
    // wrong inside the game.
    DkitResult play(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"game", "play", "--project", project.string()};
        args.insert(args.end(), options.begin(), options.end());
        DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }
    // Reads the file anew at each call, so it shows the state after the latest play.
    std::string save() { return asciiOfUtf16(readBytes(project / "Data" / "Save.xml")); }

    std::filesystem::path folder;
    std::filesystem::path project;
};

}  // namespace

TEST_F(MazePlay, DoorsAndSavingAfterPlay) {
    const std::string shot = (folder / "maze.png").string();
    // Return at 3 takes the first row, Aldo's party at (10, 10) facing north. Up at 5 runs into
    // the door and Z at 7 goes through it to (10, 9). Down at 9 turns the party round on the spot,
    // and Up at 11 is stopped by the same door from behind. Command 100 then saves.
    const DkitResult result = play({"--frames", "13", "--key", "3:Return", "--key", "5:Up", "--key", "7:Z", "--key", "9:Down",
                                    "--key", "11:Up", "--command", "13:100", "--shot", "4:" + shot});
    EXPECT_EQ(eventLines(result.out),
              (Lines{"0 load 0", "1 scene Title", "2 scene Town",
                     "2 list 0\\tAldo\\t(10, 10) First Floor       |1\\tBea\\t(19, 03) First Floor       |2\\tDora\\t(01, 01) "
                     "Second Floor      |3\\tCid\\t(05, 05) Second Floor      ",
                     "3 trace town ends", "3 scene Maze", "3 position B1F.map 10 10 N", "3 camp", "3 trace onCamp/",
                     "5 trace onOutch", "7 position B1F.map 10 9 N", "9 position B1F.map 10 9 S", "11 trace onOutch", "13 save 0",
                     "13 box セーブしました。"}));
    const std::string text = save();
    EXPECT_NE(text.find("timePlayed=\"3600176\""), std::string::npos);
    // Direction 4 is the S of the transcript; north is stored as 1.
    EXPECT_NE(text.find("<Party id=\"0\" location=\"B1F.map\" x=\"10\" y=\"9\" direction=\"4\" active=\"1\""), std::string::npos);
    // The cells run row by row, 20 to a row, so index = y * 20 + x. The two cells visited are (10,
    // 9) at 9 * 20 + 10 = 190 and (10, 10) at 210; the rest must stay 0.
    const std::vector<int> cells = automap(text, "B1F.map");
    ASSERT_EQ(cells.size(), 400u);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], i == 190 || i == 210 ? 1 : 0) << i;
    // The town's status window asked for a party without members: the empty party 4.
    EXPECT_NE(text.find("<Party id=\"4\" location=\"\" x=\"0\" y=\"0\" direction=\"1\" active=\"0\" "
                        "characterIDs=\"-1,-1,-1,-1,-1,-1\" />"),
              std::string::npos);
    const DkitResult same = runDkit({"picture", "compare", fixturePath("game/golden/maze-b1f.png").string(), shot, "--tolerance", "8"});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST_F(MazePlay, ThePartyAsCards) {
    const std::filesystem::path ini = folder / "i" / "game.ini";
    // The folder must exist before the ini can be written into it.
    std::filesystem::create_directories(ini.parent_path());
    writeBytes(ini, "[Window]\r\nPartyStyle=1\r\n");
    const std::string shot = (folder / "cards.png").string();
    // Return at 3 and the picture at 4 repeat DoorsAndSavingAfterPlay, so the view is of the same
    // place and PartyStyle=1 is what the other golden is for.
    play({"--frames", "4", "--key", "3:Return", "--ini", ini.string(), "--shot", "4:" + shot});
    const DkitResult same =
        runDkit({"picture", "compare", fixturePath("game/golden/maze-b1f-cards.png").string(), shot, "--tolerance", "8"});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST_F(MazePlay, WallsShuttersAndInvisibleWalls) {
    // Tries the four sides of (10, 10) in turn: north is a door, east an invisible wall with a
    // trace of its own, south a wall, west a shutter. A turn reports the same cell with a new
    // direction, a blocked step reports no position. The shutter lets the party through to (9,
    // 10), but after the turn at 19 the way back is closed, so it opens from one side only.
    const DkitResult result = play({"--frames", "22", "--key", "3:Return", "--key", "5:Up", "--key", "7:Right", "--key", "9:Up",
                                    "--key", "11:Right", "--key", "13:Up", "--key", "15:Right", "--key", "17:Up", "--key",
                                    "19:Down", "--key", "21:Up"});
    EXPECT_EQ(after(eventLines(result.out), "3 trace onCamp/"),
              (Lines{"5 trace onOutch", "7 position B1F.map 10 10 E", "9 trace onCollisionWithInvisibleWall",
                     "11 position B1F.map 10 10 S", "13 trace onOutch", "15 position B1F.map 10 10 W",
                     "17 position B1F.map 9 10 W", "17 trace onShutter", "19 position B1F.map 9 10 E", "21 trace onOutch"}));
}

TEST_F(MazePlay, WrapAroundAndAFoundSecretDoorStaysFound) {
    // Down and Return choose the second row, Bea's party at (19, 3). Its step east at 7 leaves the
    // 20 columns and arrives at column 0. After the turn north, A searches and finds the door. The
    // Z at 13, right after the message, moves nobody; the one at 15 goes through.
    const DkitResult first = play({"--frames", "17", "--key", "3:Down", "--key", "5:Return", "--key", "7:Up", "--key", "9:Left",
                                   "--key", "11:A", "--key", "13:Z", "--key", "15:Z", "--command", "17:100"});
    EXPECT_EQ(after(eventLines(first.out), "5 trace onCamp/"),
              (Lines{"7 position B1F.map 0 3 E", "9 position B1F.map 0 3 N", "11 message 隠し扉を見つけた!",
                     "15 position B1F.map 0 2 N", "17 save 0", "17 box セーブしました。"}));
    const std::string text = save();
    const std::vector<int> cells = automap(text, "B1F.map");
    // Fatal, because the lines below index the list directly.
    ASSERT_EQ(cells.size(), 400u);
    // By y * 20 + x these are (0, 2) behind the door, (0, 3) where it was found, and (19, 3) where
    // the party started. The found door shows as 3 in place of the plain 1.
    EXPECT_EQ(cells[40], 1);
    EXPECT_EQ(cells[60], 3);
    EXPECT_EQ(cells[79], 1);
    EXPECT_NE(text.find("<Party id=\"1\" location=\"B1F.map\" x=\"0\" y=\"2\" direction=\"1\" active=\"1\""), std::string::npos);

    // The second play begins from the save just written. It turns south and goes through with Z,
    // with no search by A before it: the door is known from the save.
    const DkitResult second = play({"--frames", "9", "--key", "3:Down", "--key", "5:Return", "--key", "7:Down", "--key", "9:Z"});
    const Lines lines = eventLines(second.out);
    for (const char* expected : {"5 position B1F.map 0 2 N", "7 position B1F.map 0 2 S", "9 position B1F.map 0 3 S"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << second.out;
}

TEST_F(MazePlay, AWaitingPartyBesideThePlayerGivesItsMembers) {
    // Bea's party waits one cell east of Aldo's.
    std::string bytes = readBytes(project / "Data" / "Save.xml");
    // The old place of Bea's party, written as the save writes it. The new text is one character
    // longer, which the XML does not mind.
    const std::string from = utf16OfAscii("x=\"19\" y=\"3\"");
    const size_t at = bytes.find(from);
    // Must be fatal: replace at npos would throw.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), utf16OfAscii("x=\"11\" y=\"10\""));
    writeBytes(project / "Data" / "Save.xml", bytes);

    // Aldo's party faces north and Bea's waits to the east, so A finds a party without facing it.
    // Z takes the one entry of the menu. The Up at 9 meets the door again, which shows that play
    // goes on after the menu.
    const DkitResult result = play({"--frames", "11", "--key", "3:Return", "--key", "5:A", "--key", "7:Z", "--key", "9:Up",
                                    "--command", "11:100"});
    EXPECT_EQ(after(eventLines(result.out), "3 trace onCamp/"),
              (Lines{"5 menu Bea", "9 trace onOutch", "11 save 0", "11 box セーブしました。"}));
    const std::string text = save();
    // Bea has moved into the second place of party 0, and her own record below must name the same
    // party. Both sides of the link are checked, since the save stores them separately.
    EXPECT_NE(text.find("<Party id=\"0\" location=\"B1F.map\" x=\"10\" y=\"10\" direction=\"1\" active=\"1\" "
                        "characterIDs=\"0,1,-1,-1,-1,-1\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Character name=\"Bea\" race=\"0\" class=\"0\" alignment=\"0\" gold=\"0\" exp=\"0\" level=\"1\" "
                        "HP=\"10\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"0\""),
              std::string::npos);
}

TEST_F(MazePlay, EncountersCountStepsAndTurns) {
    // An encounter comes with every second move here: the steps at 9 and 11 bring the first, the
    // turn at 13 and the step at 15 the second, so a turn counts like a step. B at 17 brings one
    // at once, with no move before it.
    const DkitResult result = play({"--frames", "17", "--key", "3:Down", "--key", "5:Down", "--key", "7:Return", "--key", "9:Up",
                                    "--key", "11:Up", "--key", "13:Right", "--key", "15:Up", "--key", "17:B"});
    EXPECT_EQ(after(eventLines(result.out), "7 scene Maze"),
              (Lines{"7 position B2F.map 1 1 E", "7 camp", "7 trace onCamp/", "9 position B2F.map 2 1 E",
                     "11 position B2F.map 3 1 E", "11 encounter 1", "11 trace onEncounter 1//", "13 position B2F.map 3 1 S",
                     "15 position B2F.map 3 2 S", "15 encounter 1", "15 trace onEncounter 1//", "17 encounter 1",
                     "17 trace onEncounter 1//"}));
}

TEST_F(MazePlay, AWipedOutPartyEndsTheGame) {
    // Three times Down reaches the fourth row, Cid's party. The maze scene starts, but gives way
    // to the game-over scene one frame later.
    const DkitResult result = play({"--frames", "10", "--key", "3:Down", "--key", "5:Down", "--key", "7:Down", "--key", "9:Return"});
    const Lines lines = eventLines(result.out);
    EXPECT_EQ(after(lines, "9 trace town ends"), (Lines{"9 scene Maze", "10 scene GameOver", "10 trace gameover"}));
    // Searched in the whole output: the party never takes a place in the maze.
    EXPECT_EQ(result.out.find(" position "), std::string::npos);
}

TEST_F(MazePlay, AnUnreadableSaveIsKeptAsideBeforeTheNextSave) {
    writeBytes(project / "Data" / "Save.xml", "<Save");
    // The play starts as if there were no save, then command 100 writes one over the broken file's
    // name.
    const DkitResult result = play({"--frames", "3", "--command", "2:100"});
    // With log lines, as the notice about the kept file is one.
    const Lines lines = eventLines(result.out, true);
    for (const char* expected : {"0 load 0 none", "2 log WARN: Data/Save.xml could not be read; kept as Data/Save.xml.bak", "2 save 0"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << result.out;
    EXPECT_EQ(readBytes(project / "Data" / "Save.xml.bak"), "<Save");
    const std::string written = readBytes(project / "Data" / "Save.xml");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // Reading the new save and writing it again must give the same bytes, so what the play wrote
    // is complete and already in the form dkit uses.
    const DkitResult resave = runDkit({"save", "resave", "--project", project.string(), (project / "Data" / "Save.xml").string(),
                                       (folder / "o.xml").string()});
    EXPECT_EQ(resave.status, 0) << resave.err;
    EXPECT_EQ(readBytes(folder / "o.xml"), written);
}

TEST_F(MazePlay, ASaveThatCannotBeWrittenSaysSo) {
    // A folder under the save's name can be neither read as a file nor written as one. The file
    // has to go first, since create_directory does not replace it.
    std::filesystem::remove(project / "Data" / "Save.xml");
    std::filesystem::create_directory(project / "Data" / "Save.xml");
    const DkitResult result = play({"--frames", "3", "--command", "2:100"});
    const Lines lines = eventLines(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0 load 0 none"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 save 0 failed"), lines.end()) << result.out;
    // The text after the colon is the reason for the failure and is left open.
    EXPECT_NE(result.out.find("2 box Couldn't save Data/Save.xml: "), std::string::npos);
    // The folder must still be there: a failed save may not clear the way by removing it.
    EXPECT_TRUE(std::filesystem::is_directory(project / "Data" / "Save.xml"));
}

TEST_F(MazePlay, ATestPlayMapEntersTheMazeWithTheActiveOrFirstParty) {
    const std::string map = (project / "Project" / "B2F.map").string();
    // At frame 2 a second start of the game hands its map path to the play already running. The
    // title gives way to the maze without a town scene between.
    const DkitResult result = play({"--frames", "3", "--second-start", "2:" + map});
    // The party stands at (10, 10) facing north, the place of Aldo's party in the save, but on
    // B2F.map in place of the B1F.map saved there.
    EXPECT_EQ(after(eventLines(result.out, true), "1 scene Title"),
              (Lines{"2 instance " + map, "2 log INFO: map path " + map, "2 scene Maze", "2 position B2F.map 10 10 N", "2 camp",
                     "2 trace onCamp/"}))
        << result.out;
}

TEST(MazeCommands, TheFrameRateEntriesSetTheirRates) {
    const auto folder = makeScratchFolder("maze_commands");
    const std::pair<const char*, const char*> cases[] = {{"3:7", "FPS=96"}, {"3:8", "FPS=128"}, {"3:9", "FPS=999"}};
    for (const auto& [command, expected] : cases) {
        // "3:7" gives 7.ini. A file of its own for each command keeps one rate from being taken
        // for another's.
        const std::string ini = (folder / (std::string(command).substr(2) + ".ini")).string();
        const DkitResult result = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames", "3",
                                           "--command", command, "--ini", ini});
        EXPECT_EQ(result.status, 0) << result.err;
        // The line end is part of the search, so a longer number beginning with the same digits
        // does not pass.
        EXPECT_NE(readBytes(ini).find(std::string(expected) + "\r\n"), std::string::npos) << command;
    }
    // This project has no save and no town script: the load reports none, the town scene still
    // starts, and a box names the script that could not run.
    const DkitResult town = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames", "3",
                                     "--command", "3:101"});
    const Lines lines = eventLines(town.out);
    // The pop-up's Load asks first, as Reset does; the play's answer is the default, Yes.
    EXPECT_EQ(after(lines, "1 trace title"),
              (Lines{"3 ask 最後のセーブをロードしますか? それからの冒険は失われます。", "3 load 0 none", "3 scene Town",
                     "3 box Couldn't run the Scripts/Town.txt"}));
    std::filesystem::remove_all(folder);
}

TEST(MazeCommands, ThePopUpMenuOfALooseProjectInAWindow) {
    // The menu is written as one line: | between entries, - for a separator, braces round a
    // submenu, * before a checked entry and ~ before a greyed one.
    const DkitResult result = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames", "2",
                                       "--popup", "2"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Lines lines = eventLines(result.out);
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    // The kit's Japanese texts: the project plays in its first language.
    EXPECT_EQ(lines.back(),
              "2 popup トレース表示|Game.log ファイルに出力|常に手前に表示|-|フルスクリーン\\tF5|ウィンドウサイズ{*縦横比を保つ|-|"
              "320 x 240 (QVGA)|512 x 384|640 x 480 (VGA)|1024 x 768 (XGA)|~1600 x 1200 (UXGA)|~2048 x 1536 (QXGA)|"
              "画面の大きさに合わせる (640 x 480)}|FPS{30|60|90|120|MAX}|-|パーティ表示{標準|*クラシック}|戦闘表示{*標準|クラシック}|-|"
              "言語を切り替える|-|セーブ(&S)|ロード(&L)|-|データベースを読み直す|Return to Castle|-|設定...|"
              "スクリプトエディタを開く...");
}

// In 16:9 only the full-HD size is greyed on a monitor smaller than it; 1280 x 720 is not.
TEST(MazeCommands, TheWideSizesOfThePopUpMenu) {
    const auto folder = makeScratchFolder("maze_wide_sizes");
    const std::string ini = (folder / "game.ini").string();
    // This size makes the menu offer the 16:9 list, and its last entry repeats it as the game's
    // own size.
    writeBytes(ini, "[GameSettings]\r\nResolution=854x480\r\n");
    const DkitResult result = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames", "2",
                                       "--ini", ini, "--popup", "2"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Lines lines = eventLines(result.out);
    ASSERT_FALSE(lines.empty());
    // The leading | and the closing brace pin the list at both ends, so no size can slip in before
    // 854 x 480 or after the last entry.
    EXPECT_NE(lines.back().find("|854 x 480 (FWVGA)|1280 x 720 (HD)|1366 x 768 (WXGA)|~1920 x 1080 (FHD)|"
                                "画面の大きさに合わせる (854 x 480)}"),
              std::string::npos)
        << lines.back();
    std::filesystem::remove_all(folder);
}

TEST(MazeCommands, LanguageCommandsSwitchOnlyOneWayAndTheMenuNamesTheShortcut) {
    const auto folder = makeScratchFolder("maze_language");
    const auto project = folder / "L";
    // A copy, because the title's script is replaced below and the shared fixture must stay as it
    // is.
    std::filesystem::copy(fixturePath("game/shell/title"), project, std::filesystem::copy_options::recursive);
    writeBytes(project / "Scripts" / "Game.txt",
               "while (true) { trace(\"primary \" + System.isLanguagePrimary()); waitFrame(); }\r\n");
    const std::string ini = (folder / "game.ini").string();
    writeBytes(ini, "[Shortcuts]\r\nSwitchLanguage=Ctrl+L\r\n");
    // 251 only leaves the second language, 252 only enters it.
    const DkitResult result = runDkit({"game", "play", "--project", project.string(), "--frames", "9", "--ini", ini, "--command",
                                       "2:251", "--command", "4:252", "--command", "6:252", "--command", "8:251", "--popup", "9"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only a real switch starts the title again (its menu is built in the new language), and the
    // title's script then traces at once.
    Lines traces;
    for (const std::string& line : eventLines(result.out))
        if (line.find(" trace ") != std::string::npos || line.find(" scene ") != std::string::npos) traces.push_back(line);
    // The script's loop traces on every second frame: 1 and 3, then 4, 6 and 8 after the restart
    // at 4. At frame 8 the old script still traces once, already with the new language, before the
    // title starts again and its fresh script traces too.
    EXPECT_EQ(traces, (Lines{"1 scene Title", "1 trace primary true", "3 trace primary true", "4 scene Title",
                             "4 trace primary false", "6 trace primary false", "8 trace primary true", "8 scene Title",
                             "8 trace primary true"}))
        << result.out;
    // The key set under [Shortcuts] stands behind the entry's text, after a tab written as a
    // backslash and a t.
    EXPECT_NE(result.out.find("|言語を切り替える\\tCtrl+L|-|セーブ(&S)|"), std::string::npos) << result.out;
    std::filesystem::remove_all(folder);
}

TEST(MazeTavern, FormingThePartyAndEnteringTheMaze) {
    const auto folder = makeScratchFolder("maze_tavern");
    const auto project = folder / "P";
    ASSERT_EQ(runDkit({"maze", "fixtures", project.string(), "--tavern"}).status, 0);
    const std::string shot = (folder / "tavern.png").string();
    // The first Return opens the list for adding members; the picks up to 11 take Aldo, Bea and
    // Dora and leave Cid. X at 13 goes back to the menu. Three times Down reaches its fourth
    // entry, which shares out the gold, and one more reaches the last, which leaves for the maze.
    // The picture at 22 is taken just after the sharing.
    const DkitResult result =
        runDkit({"game", "play", "--project", project.string(), "--frames", "27", "--key", "3:Return", "--key", "5:Return",
                 "--key", "7:Return", "--key", "9:Down", "--key", "11:Return", "--key", "13:X", "--key", "15:Down", "--key",
                 "17:Down", "--key", "19:Down", "--key", "21:Return", "--key", "23:Down", "--key", "25:Return", "--command",
                 "27:100", "--shot", "22:" + shot});
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines lines = eventLines(result.out);
    const std::string menu = "menu 仲間に加える|仲間から外す|調べる|所持金を分ける|立ち去る";
    // The menu is expected twice, on arrival and again after X closes the list.
    for (const std::string& expected : Lines{"0 load 0 none", "2 scene Town", "2 " + menu, "13 " + menu, "25 trace after tavern",
                                             "25 scene Maze", "25 trace onEnterMaze", "27 save 0"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << result.out;
    const auto list = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("3 list ", 0) == 0; });
    ASSERT_NE(list, lines.end()) << result.out;
    std::vector<std::string> firstCells;
    // 7 is the length of "3 list ", the prefix just matched. Rows are split at |, and a row's name
    // ends at the first written-out tab, two characters in the transcript.
    std::istringstream rows(list->substr(7));
    for (std::string row; std::getline(rows, row, '|');) firstCells.push_back(row.substr(0, row.find("\\t")));
    EXPECT_EQ(firstCells, (std::vector<std::string>{"Aldo", "Bea", "Cid", "Dora"}));

    const std::string save = asciiOfUtf16(readBytes(project / "Data" / "Save.xml"));
    // The three members hold 5 + 3 + 3 = 11 gold after sharing: 11 / 3 is 3 each, and the
    // remainder of 2 goes to the first, Aldo. Cid stays outside with his 7.
    const std::pair<const char*, const char*> characters[] = {{"Aldo", "gold=\"5\""}, {"Bea", "gold=\"3\""}, {"Cid", "gold=\"7\""},
                                                              {"Dora", "gold=\"3\""}};
    // In step with `characters`, entry by entry; -1 means no party.
    const char* parties[] = {"party=\"0\"", "party=\"0\"", "party=\"-1\"", "party=\"0\""};
    for (size_t i = 0; i < 4; ++i) {
        const size_t at = save.find(std::string("<Character name=\"") + characters[i].first + "\"");
        ASSERT_NE(at, std::string::npos) << characters[i].first;
        // Cut at the line's end, so the next character's attributes cannot satisfy the checks.
        const std::string line = save.substr(at, save.find('\n', at) - at);
        EXPECT_NE(line.find(characters[i].second), std::string::npos) << line;
        EXPECT_NE(line.find(parties[i]), std::string::npos) << line;
    }
    // The list is matched from its opening to its closing tag, so a second party would fail it.
    // Dora's 3 follows 0 and 1 without a gap for Cid.
    EXPECT_NE(save.find("<PartyList>\r\n\t<Party id=\"0\" location=\"\" x=\"0\" y=\"0\" direction=\"1\" active=\"1\" "
                        "characterIDs=\"0,1,3,-1,-1,-1\" />\r\n</PartyList>"),
              std::string::npos)
        << save;
    const DkitResult same =
        runDkit({"picture", "compare", fixturePath("game/golden/tavern.png").string(), shot, "--tolerance", "8"});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    std::filesystem::remove_all(folder);
}

// Saves that are not the player's save file: a link to another program's XML outside the
// project, documents that parse but hold no save, a read-only save and numbers out of range.
// None is written over; the player is told at start; what is not a save is kept aside.
TEST_F(MazePlay, HostileSavesAreNeitherTakenNorWrittenOver) {
    const std::filesystem::path savePath = project / "Data" / "Save.xml";
    const std::string saved = readBytes(savePath);
    const std::filesystem::path other = folder / "other.xml";
    struct Case {
        const char* name;
        // Run after the good save has been put back, so it starts from a known file and has only
        // its own damage to do.
        std::function<void()> spoil;
        const char* startBox;  // "" when the save loads
        bool saves;
        std::string keptAside;  // the bytes expected in Save.xml.bak ("" for none)
    };
    std::string hugeTime = saved;
    {
        const std::string attribute = utf16OfAscii("timePlayed=\"");
        const size_t at = hugeTime.find(attribute) + attribute.size();
        const size_t end = hugeTime.find(utf16OfAscii("\""), at);
        // The largest signed 64-bit number: playing time added to it would overflow. The play must
        // still load this save and write one.
        hugeTime.replace(at, end - at, utf16OfAscii("9223372036854775807"));
    }
    // A link or a read-only file stops the save and is left as it is. A document that parses but
    // is no save is kept aside and then replaced, so there `saves` is true.
    const Case cases[] = {
        {"a link out of the project", [&] {
             writeBytes(other, "<?xml version=\"1.0\"?>\n<Settings><Window left=\"3\"/></Settings>\n");
             std::filesystem::remove(savePath);
             std::filesystem::create_symlink(other, savePath);
         }, "leads outside the project folder", false, ""},
        {"another document", [&] { writeBytes(savePath, "<Foo/>"); }, "could not be read", true, "<Foo/>"},
        {"a save without sections", [&] { writeBytes(savePath, "<Save versionName=\"\" timePlayed=\"5\"/>"); },
         "could not be read", true, "<Save versionName=\"\" timePlayed=\"5\"/>"},
        {"a read-only save", [&] { std::filesystem::permissions(savePath, std::filesystem::perms::owner_read); }, "", false, ""},
        {"the longest play time", [&] { writeBytes(savePath, hugeTime); }, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing comes before writing: the first case leaves a link here, and writing through it
        // would change the other program's file. It also gives the next case a file with ordinary
        // permissions.
        std::filesystem::remove(savePath);
        // A copy left by an earlier case could pass for this one's.
        std::filesystem::remove(project / "Data" / "Save.xml.bak");
        writeBytes(savePath, saved);
        c.spoil();
        // Read after the damage is done, because the first case writes this file itself. What
        // counts is that the play leaves it alone.
        const std::string otherBefore = readBytes(other);
        const std::string before = readBytes(savePath);
        const DkitResult result = play({"--frames", "3", "--command", "2:100"});
        const Lines lines = eventLines(result.out);
        // An empty text means the save loads, and no box is looked for.
        if (*c.startBox) {
            EXPECT_NE(result.out.find(c.startBox), std::string::npos) << result.out;
        }
        const bool savedNow = std::find(lines.begin(), lines.end(), "2 save 0") != lines.end();
        EXPECT_EQ(savedNow, c.saves) << result.out;
        EXPECT_EQ(readBytes(other), otherBefore);
        // Where a save is written the bytes are bound to differ, so they are compared only when it
        // was refused.
        if (!c.saves) {
            EXPECT_EQ(readBytes(savePath), before);
        }
        if (!c.keptAside.empty()) {
            EXPECT_EQ(readBytes(project / "Data" / "Save.xml.bak"), c.keptAside);
        }
        // Gives the owner back what the read-only case took; `add` leaves the other permission
        // bits alone.
        std::filesystem::permissions(savePath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
}

}  // namespace maze_play_test
