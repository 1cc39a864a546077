// Movie paths from project data and scripts: files of the project only, and the ".dat" twin
// when the game runs from its packed data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/runtime_settings.h"
#include "media/picture_io.h"
#include "media/video/video_paths.h"

namespace {

// Each test gets a fresh folder tree. outside.mkv is a real file beside the project, so refusing a
// path that leads to it proves the path was rejected, not that the file was missing.
class MoviePaths : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("kit_movie_paths_" + std::to_string(::getpid()));
        project = root / "project";
        std::filesystem::create_directories(project / "Movie");
        touch(project / "Movie" / "Intro.mkv");
        touch(project / "Movie" / "packed.dat");
        touch(root / "outside.mkv");
        picture_io::setProjectFolder(project);
    }
    void TearDown() override {
        // Archive mode and the project folder outlive the fixture, so both are put back here;
        // otherwise the mode set by one test would change what the next one resolves.
        RuntimeSettings::getInstance().setArchiveMode(false);
        picture_io::setProjectFolder(std::filesystem::current_path());
        std::filesystem::remove_all(root);
    }
    static void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

    std::filesystem::path root;
    std::filesystem::path project;
};

TEST_F(MoviePaths, OnlyFilesOfTheProject) {
    std::string reason;
    const auto intro = video::resolveMovie(u"movie\\intro.mkv", reason);  // any case, backslashes
    ASSERT_TRUE(intro.has_value()) << reason;
    // canonical() resolves symbolic links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(std::filesystem::canonical(*intro), std::filesystem::canonical(project / "Movie" / "Intro.mkv"));

    const std::u16string refused[] = {u"http://127.0.0.1/a.mp4", u"../outside.mkv", u"Movie/../../outside.mkv",
                                      u"/etc/passwd", u"C:\\Movie\\Intro.mkv", u"file:Movie/Intro.mkv",
                                      u"Movie/missing.mkv", u""};
    for (const std::u16string& path : refused) {
        // Cleared on each pass, or the text left by the previous path would satisfy the check
        // below.
        reason.clear();
        EXPECT_FALSE(video::resolveMovie(path, reason).has_value()) << std::string(path.begin(), path.end());
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(MoviePaths, ArchiveModeUsesTheDatTwin) {
    std::string reason;
    // Only packed.dat exists, so this refusal shows that the twin is not used outside archive
    // mode.
    EXPECT_FALSE(video::resolveMovie(u"Movie/packed.mkv", reason).has_value());
    RuntimeSettings::getInstance().setArchiveMode(true);
    const auto packed = video::resolveMovie(u"Movie/packed.mkv", reason);
    ASSERT_TRUE(packed.has_value()) << reason;
    EXPECT_EQ(packed->filename(), "packed.dat");
    // The file itself wins when it exists; no twin, no file.
    EXPECT_EQ(video::resolveMovie(u"Movie/Intro.mkv", reason)->filename(), "Intro.mkv");
    EXPECT_FALSE(video::resolveMovie(u"Movie/none.mkv", reason).has_value());
    EXPECT_FALSE(video::resolveMovie(u"../outside.mkv", reason).has_value());
}

}  // namespace
