// What the game switches on at its start, seen in the game as shipped on a copy of the starter:
// the main window that a script's WinAPI functions find, read and retitle, the sounds of the
// sprite animations on the effect channel, and the windows' sounds on the process's channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

class GameStartUp : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch = makeScratchFolder("game-start-up");
    fs::path project = copyFolder(resourcesFolder() / "starter", scratch, "starter");
};

// The title script first looks for the window by the title it opens with (the program's name
// until the frame counter's first second), retitles it and reads the title back; another title
// finds nothing.
TEST_F(GameStartUp, ATitleScriptFindsReadsAndRetitlesTheWindow) {
    const fs::path title = project / "Scripts/Game.txt";
    writeBytes(title,
               "var h = WinAPI.findHandleByTitle(\"dkit\");\n"
               "trace(\"found \" + (h != 0) + \", another \" + WinAPI.findHandleByTitle(\"Quarnix\"));\n"
               "WinAPI.SetWindowText(h, \"Retitled by the script\");\n"
               "trace(\"now \" + WinAPI.GetWindowText(h));\n"
               "trace(\"found again \" + (h != 0 && WinAPI.findHandleByTitle(\"Retitled by the script\") == h));\n" +
                   readBytes(title));
    const DkitResult played = runDkit({"game", "play", "--project", project.string(), "--frames", "2"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(transcriptEvents(played.out, {"trace"}, false),
              (std::vector<std::string>{"trace found true, another 0", "trace now Retitled by the script",
                                        "trace found again true"}))
        << played.out;
}

// The hero in the courtyard (the map of the command line; the camp it opens on is closed at
// frame 10): its walk to the south, the way it faces, sounds when it first runs at frame 11;
// facing south again changes nothing, turning north starts the walk north and its sound, and
// turning back south resumes that walk without a new start.
TEST_F(GameStartUp, EachWalkSoundsWhenItStarts) {
    const fs::path sprites = project / "Data/SpriteList.xml";
    replaceFirst(sprites, "<Animation action=\"walk\" direction=\"South\">",
                 "<Animation action=\"walk\" direction=\"South\" sound=\"footstep\">");
    replaceFirst(sprites, "<Animation action=\"walk\" direction=\"North\">",
                 "<Animation action=\"walk\" direction=\"North\" sound=\"door\">");
    const DkitResult played =
        runDkit({"game", "play", "--project", project.string(), "--map", (project / "Project2D/Garden.map").string(),
                 "--frames", "200", "--key", "10:X", "--key", "60-64:Down", "--key", "120-124:Up", "--key", "180-184:Down"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(transcriptEvents(played.out, {"sound"}, true),
              (std::vector<std::string>{"11 sound footstep", "120 sound door"}))
        << played.out;
}

// The title menu's cursor sound reaches the effect channel: with a cursor sound that is no
// WAV file, a move of the cursor has the channel log the file it cannot play (the game's log,
// switched on by the settings, is UTF-16; its ASCII lines are read without the zero bytes).
TEST_F(GameStartUp, TheTitleMenusCursorSoundReachesTheEffectChannel) {
    writeBytes(project / "Audio/SE/cursor_move.wav", "RIFF and no more");
    writeBytes(scratch / "game.ini", "[Logger]\r\nOutputType=1\r\n");
    const DkitResult played = runDkit({"game", "play", "--project", project.string(), "--frames", "30", "--ini",
                                       (scratch / "game.ini").string(), "--key", "20:Down"});
    ASSERT_EQ(played.status, 0) << played.err;
    std::string log = readBytes(scratch / "Game.log");
    log.erase(std::remove(log.begin(), log.end(), '\0'), log.end());
    EXPECT_NE(log.find("ERROR: cannot play Audio/SE/cursor_move.wav: not a RIFF/WAVE file"), std::string::npos) << log;
}

}  // namespace
