/*
 * Checks the life of a process's temporary folder: made on first use, private to its process, and
 * removed on request, at exit or on a terminating signal. Since exits and signals can't be tried
 * in the test process itself, forked children make folders and send the paths back through a pipe,
 * and the parent then looks at what is left on disk. The folder and its prefix are process-wide
 * state, so the tests begin by removing any folder an earlier one left.
 */
#include "platform/temp_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    // The parent must give up its own write end, or the read loop below would never see the end of
    // the pipe.
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    // Reads until every writer has closed. Doing this before waitpid() keeps a child with much
    // output from blocking on a full pipe while the parent waits for it.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// Keeps the permission bits plus set-user-id, set-group-id and sticky. A path that can't be
// examined gives 0, which fails a comparison with 0700.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(TempFolder, EachProcessGetsItsOwnPrivateFolder) {
    platform::removeTempFolder();
    // Each child leaves its folder (it ends without exit handlers); the next one removes it as
    // the folder of a process that no longer runs, so each is looked at before the next.
    std::vector<std::string> folders;
    for (int i = 0; i < 2; ++i) {
        const std::string folder = inChild([] { return platform::getTempFolder(); }, true);
        ASSERT_FALSE(folder.empty());
        EXPECT_TRUE(folders.empty() || folder != folders.back());
        folders.push_back(folder);
        EXPECT_EQ(folder.back(), '/');
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
        // The trailing slash makes filename() of the whole path empty, so parent_path() strips it
        // first: "/run/app-1/" becomes "/run/app-1", whose filename is "app-1".
        EXPECT_EQ(fs::path(folder).parent_path().filename().string().rfind(
                      platform::getApplicationName() + "-", 0), 0u) << folder;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime) {
            EXPECT_EQ(folder.rfind(runtime, 0), 0u) << folder;
        }
        // The child skipped its exit handlers, so its folder is cleared here by hand.
        fs::remove_all(folder);
    }
}

TEST(TempFolder, RemovedAtExitButNotByAForkedChild) {
    platform::removeTempFolder();
    const std::string childs = inChild([] { return platform::getTempFolder(); });
    ASSERT_FALSE(childs.empty());
    EXPECT_FALSE(fs::exists(childs));  // the child's exit removed its folder

    // Made before the fork, so the child starts with a copy of this process's memory, including
    // what it knows of the folder, and still must not delete it when it exits.
    const std::string mine = platform::getTempFolder();
    inChild([] { return platform::getTempFolder(); });  // the child makes and removes its own
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_TRUE(platform::removeTempFolder());
}

TEST(TempFolder, RemovalDoesNotFollowLinksAndTheNextUseMakesANewFolder) {
    ScratchFolder outside;
    const fs::path kept = outside.write("keep/me.txt", "x");
    // The prefix is set before the folder is made. Its slash must come out as an underscore,
    // giving "Prefix_With Slash-", so that the name stays a single path component.
    platform::setTempFolderPrefix("Prefix/With Slash");
    platform::removeTempFolder();
    EXPECT_TRUE(platform::createTempFolder());
    // A second request reports false because the folder already exists.
    EXPECT_FALSE(platform::createTempFolder());
    const std::string folder = platform::getTempFolder();
    EXPECT_NE(folder.find("/Prefix_With Slash-"), std::string::npos) << folder;
    // The link leads to a folder outside. Removal has to delete the link itself and leave
    // keep/me.txt alone.
    fs::create_directory_symlink(outside / "keep", fs::path(folder) / "link");
    std::ofstream(fs::path(folder) / "a.map") << "map";

    EXPECT_TRUE(platform::removeTempFolder());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(platform::hasTempFolder());
    const std::string next = platform::getTempFolder();
    EXPECT_TRUE(fs::is_directory(next));
    EXPECT_TRUE(platform::removeTempFolder());
    // The prefix would otherwise carry over into the tests that follow.
    platform::setTempFolderPrefix("");
}

TEST(TempFolder, AFolderADeadProcessLeftIsRemovedWhenTheNextIsMade) {
    platform::removeTempFolder();
    // The child ends without its exit handlers, as a killed or crashed process would.
    const std::string left = inChild([] { return platform::getTempFolder(); }, true);
    ASSERT_TRUE(fs::is_directory(left));
    const std::string mine = platform::getTempFolder();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_TRUE(platform::removeTempFolder());
}

TEST(TempFolder, ATerminatingSignalRemovesTheFolder) {
    platform::removeTempFolder();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        // Called in the child only, so the test process keeps its own signal handling.
        platform::removeTempFolderOnSignals();
        const std::string made = platform::getTempFolder();
        fs::create_directories(made + "sub/deeper");
        std::ofstream(made + "sub/deeper/file") << "x";
        std::ofstream(made + "top") << "y";
        fs::create_directory_symlink("/", made + "link");
        (void)!write(pipeEnds[1], made.data(), made.size());
        // The path has to be sent before the signal is raised, since nothing after that is
        // expected to run.
        close(pipeEnds[1]);
        raise(SIGTERM);
        // Reached only if SIGTERM did not end the process; the parent then sees a normal exit and
        // its WIFSIGNALED check fails.
        _exit(3);
    }
    close(pipeEnds[1]);
    std::string folder;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) folder.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(folder.empty());
    // Cleaning up must not hide the cause of death: the parent still has to see a process ended by
    // SIGTERM.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(fs::exists(folder)) << folder;
    EXPECT_TRUE(fs::is_directory("/"));
}
