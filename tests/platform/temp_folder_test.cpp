#include "platform/temp_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program_location.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a forked child and returns the line it wrote to the pipe. The child ends with
// exit(0), so its exit handlers run, unless `quick` asks for _exit.
template <typename Body>
std::string inChild(Body body, bool quick = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const std::string line = body();
        (void)!write(pipeEnds[1], line.data(), line.size());
        close(pipeEnds[1]);
        if (quick) _exit(0);
        std::exit(0);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(TempFolder, EachProcessGetsItsOwnPrivateFolder) {
    platform::removeTempFolder();
    const std::string first = inChild([] { return platform::getTempFolder(); }, true);
    const std::string second = inChild([] { return platform::getTempFolder(); }, true);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const std::string& folder : {first, second}) {
        EXPECT_EQ(folder.back(), '/');
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
        EXPECT_EQ(fs::path(folder).parent_path().filename().string().rfind(
                      platform::getApplicationName() + "-", 0), 0u) << folder;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime) {
            EXPECT_EQ(folder.rfind(runtime, 0), 0u) << folder;
        }
        fs::remove_all(folder);
    }
}

TEST(TempFolder, RemovedAtExitButNotByAForkedChild) {
    platform::removeTempFolder();
    const std::string childs = inChild([] { return platform::getTempFolder(); });
    ASSERT_FALSE(childs.empty());
    EXPECT_FALSE(fs::exists(childs));  // the child's exit removed its folder

    const std::string mine = platform::getTempFolder();
    inChild([] { return platform::getTempFolder(); });  // the child makes and removes its own
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_TRUE(platform::removeTempFolder());
}

TEST(TempFolder, RemovalDoesNotFollowLinksAndTheNextUseMakesANewFolder) {
    ScratchFolder outside;
    const fs::path kept = outside.write("keep/me.txt", "x");
    platform::setTempFolderPrefix("Prefix/With Slash");
    platform::removeTempFolder();
    EXPECT_TRUE(platform::createTempFolder());
    EXPECT_FALSE(platform::createTempFolder());
    const std::string folder = platform::getTempFolder();
    EXPECT_NE(folder.find("/Prefix_With Slash-"), std::string::npos) << folder;
    fs::create_directory_symlink(outside / "keep", fs::path(folder) / "link");
    std::ofstream(fs::path(folder) / "a.map") << "map";

    EXPECT_TRUE(platform::removeTempFolder());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(platform::hasTempFolder());
    const std::string next = platform::getTempFolder();
    EXPECT_TRUE(fs::is_directory(next));
    EXPECT_TRUE(platform::removeTempFolder());
    platform::setTempFolderPrefix("");
}
