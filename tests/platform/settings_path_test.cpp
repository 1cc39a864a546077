/*
 * Checks where a program's settings file is placed and how the folders for it are made. The plain
 * lookup prefers the program's own folder and falls back to the configuration folder, while the
 * per-user lookup uses the configuration folder and seeds the file from the program's copy. Cases
 * with scratch folders pass both locations in; those about the running program need the test
 * binary to be called test_platform.
 */
#include "platform/settings_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/program_location.h"
#include "platform/system_info.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

TEST(ProgramLocation, NamesTheRunningProgramFile) {
    const std::string& folder = platform::getApplicationDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(platform::getApplicationName(), "test_platform");
    // Comparing addresses shows that both accessors hand out the same string object, not merely
    // equal text.
    EXPECT_EQ(&platform::getProgramName(), &platform::getApplicationName());
    EXPECT_TRUE(fs::exists(folder + platform::getApplicationName()));
    static_assert(platform::isWindowsNT() && !platform::isWindows9x());
}

TEST(SettingsPath, BesideTheProgramWhenItsFolderIsWritable) {
    ScratchFolder dir;
    // The slash is needed because the expected result is the folder with "Game.ini" appended
    // directly.
    const std::string program = (dir / "bin").string() + "/";
    fs::create_directory(program);
    EXPECT_EQ(platform::locateIniFile(program, "Game", (dir / "config").string()),
              program + "Game.ini");
    // Settling on the program's folder must not create the configuration folder as a side effect.
    EXPECT_FALSE(fs::exists(dir / "config"));
    // A program folder that cannot be written to (here: one that is gone) sends the file to
    // the user's configuration folder.
    EXPECT_EQ(platform::locateIniFile((dir / "gone").string() + "/", "Game", (dir / "config").string()),
              (dir / "config/Game/Game.ini").string());
}

TEST(SettingsPath, UserFileStartsAsACopyOfTheOneBesideTheProgram) {
    ScratchFolder dir;
    const std::string program = (dir / "bin").string() + "/";
    dir.write("bin/Editor.ini", "[IDE]\r\nFontSize=14\r\n");
    const std::string config = (dir / "home/.config").string();
    const std::string path = platform::userIniFile(program, "Editor", config);
    EXPECT_EQ(path, config + "/Editor/Editor.ini");
    EXPECT_EQ(readWholeFile(path), "[IDE]\r\nFontSize=14\r\n");
    struct stat st {};
    ASSERT_EQ(stat((config + "/Editor").c_str(), &st), 0);
    // The mask drops the file type bits. Neither the "Editor" folder nor its parent existed
    // before, so both must have been created for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(config.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An existing user file is never replaced by the program's copy.
    dir.write("bin/Editor.ini", "[IDE]\r\nFontSize=20\r\n");
    platform::userIniFile(program, "Editor", config);
    EXPECT_EQ(readWholeFile(path), "[IDE]\r\nFontSize=14\r\n");
}

TEST(SettingsPath, ComputedOnceForTheRunningProgram) {
    const std::string& path = platform::getIniFilePath();
    EXPECT_EQ(fs::path(path).filename(), "test_platform.ini");
    // The same address on a second call shows that the path is kept, not built again.
    EXPECT_EQ(&path, &platform::getIniFilePath());
}

TEST(SettingsPath, UserSettingsFolderIsMadePrivateOnDemand) {
    const std::string folder = platform::userSettingsFolder();
    EXPECT_EQ(folder, platform::configHomeFolder() + "/test_platform/");
    ScratchFolder dir;
    const std::string lists = (dir / "a/b/Lists").string();
    ASSERT_TRUE(platform::makePrivateFolders(lists));
    struct stat st {};
    ASSERT_EQ(::stat(lists.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
