/*
 * Tests atomic file saving on the real file system: each test saves into a folder of its own, then
 * checks what the saves left there. A save returns an empty optional on success and an error text
 * on failure, so ASSERT_FALSE on a result means that the save worked. Content comes either as a
 * string or from a callback, which is handed a write function and can give up the save by
 * returning an error. Several tests also count the folder's entries, because a forgotten temporary
 * file would show up as one too many. Batches take files through add and addCopy and touch the
 * targets only at commit.
 */
#include "platform/atomic_save.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Counts the process's umask calls: this definition takes the C library's place in the test
// program.
std::atomic<int> umaskCalls{0};
// Goes straight to the kernel, because calling umask by name here would recurse into this
// definition.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace {
// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable
        // string, and the folder's path is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "atomic-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The read-only folder test takes away the write permission; unless it is given back,
        // remove_all cannot delete the folder's entries for an ordinary user.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
};
}  // namespace

TEST_F(AtomicSave, ReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
    const fs::path file = dir / "a.txt";
    ASSERT_FALSE(platform::saveFileAtomically(file, "old"));
    // Under the common umask 022 a new file would get 0644, so 0640 after the second save shows
    // that the mode was taken over from the file being replaced.
    chmod(file.c_str(), 0640);
    ASSERT_FALSE(platform::saveFileAtomically(file, "new content"));
    EXPECT_EQ(slurp(file), "new content");
    struct stat st {};
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicSave, WritesThroughASymlinkToItsTarget) {
    const fs::path real = dir / "real.txt";
    const fs::path link = dir / "link.txt";
    ASSERT_FALSE(platform::saveFileAtomically(real, "1"));
    // The link is relative, so its target has to be found from the link's folder and not from the
    // working directory.
    fs::create_symlink("real.txt", link);
    ASSERT_FALSE(platform::saveFileAtomically(link, "2"));
    // Renaming a new file over the link itself would turn the link into a regular file and leave
    // real.txt at "1".
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), "2");
}

TEST_F(AtomicSave, FailureLeavesTheOldFileIntact) {
    const fs::path file = dir / "keep.txt";
    ASSERT_FALSE(platform::saveFileAtomically(file, "precious"));
    // A file size limit makes the write fail even for root, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Four bytes are less than the 20 of the replacement. With SIGXFSZ ignored, crossing the limit
    // gives the writer an error instead of ending the process. Only the soft limit is lowered,
    // since an ordinary user could not raise the hard one again.
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const auto error = platform::saveFileAtomically(file, "a longer replacement");
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would run under the tiny limit.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("keep.txt"), std::string::npos);
    EXPECT_EQ(slurp(file), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicSave, ReadOnlyFolderLeavesTheOldFileIntact) {
    const fs::path file = dir / "keep.txt";
    ASSERT_FALSE(platform::saveFileAtomically(file, "precious"));
    // Without write permission no entry can be created or renamed in the folder. The execute bit
    // stays, as keep.txt could not be opened for the final check without it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool failed = platform::saveFileAtomically(file, "lost?").has_value();
    // Root writes into read-only folders; everyone else must get the error.
    EXPECT_EQ(failed, geteuid() != 0);
    EXPECT_EQ(slurp(file), failed ? "precious" : "lost?");
}

TEST_F(AtomicSave, MissingFolderIsAnError) {
    EXPECT_TRUE(platform::saveFileAtomically(dir / "no" / "such" / "file", "x"));
}

TEST_F(AtomicSave, PiecewiseContentOrAbandonedSave) {
    const fs::path file = dir / "pieces.bin";
    ASSERT_FALSE(platform::saveFileAtomically(file, "old"));
    const auto error = platform::saveFileAtomically(
        file, [](const platform::AtomicWrite& write) -> std::optional<std::string> {
            // Part of the new content is already written when the callback gives up, so the save
            // has to discard it and hand the callback's text back unchanged.
            write("half");
            return "source vanished";
        });
    EXPECT_EQ(error, "source vanished");
    EXPECT_EQ(slurp(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ASSERT_FALSE(platform::saveFileAtomically(
        file, [](const platform::AtomicWrite& write) -> std::optional<std::string> {
            // An empty piece must count as a successful write, neither as a failure nor as the end
            // of the content.
            if (!write("one ") || !write("") || !write("two")) return "write failed";
            return std::nullopt;
        }));
    EXPECT_EQ(slurp(file), "one two");
}

TEST_F(AtomicSave, ATargetThatIsNotARegularFileIsNotReplaced) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    // A rename would replace the pipe with a regular file without complaint, so the refusal has to
    // come from a check of the target's type.
    for (const fs::path& target : {fifo, folder}) {
        const auto error = platform::saveFileAtomically(target, "data");
        ASSERT_TRUE(error) << target;
        EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(AtomicSave, ANewFileFollowsTheUmaskWithoutTheSaveEverSettingIt) {
    // Setting the umask, even for a moment, lets files other threads create meanwhile ignore it.
    const mode_t previous = umask(027);
    // Reset after the test's own call, which is counted too; for the same reason the count is
    // checked before the old mask is restored.
    umaskCalls = 0;
    const fs::path target = dir / "saved";
    ASSERT_FALSE(platform::saveFileAtomically(target, "x"));
    EXPECT_EQ(umaskCalls, 0);
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // Read and write for everyone, 0666, without the bits of 027 leaves 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A save killed while writing leaves its temporary file; the next save of the same file removes
// it, and leaves other files' temporaries and names that only look alike.
TEST_F(AtomicSave, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    const fs::path file = dir / "a.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::saveFileAtomically(file, [](const platform::AtomicWrite& write) -> std::optional<std::string> {
            write("half");
            // SIGKILL cannot be caught, so no destructor or other cleanup runs in the child and
            // the half-written temporary file stays behind.
            kill(getpid(), SIGKILL);
            return std::nullopt;
        });
        // Reached only if the save returns without the kill. _exit keeps the child from running on
        // into the parent's checks, and the normal exit then fails the WIFSIGNALED assertion.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) leftovers.push_back(entry.path());
    // The one entry is the temporary file; a.txt itself must not exist yet.
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_TRUE(platform::isAtomicSaveTemporary(leftovers[0].filename().string()));

    // In order: the temporary of another file, a suffix of five characters instead of six, a
    // suffix with a character that is not a letter or digit, and a name without the leading dot.
    const char* kept[] = {".b.txt.tmp-Ab12Cd", ".a.txt.tmp-Ab12C", ".a.txt.tmp-Ab1$Cd", "a.txt.tmp-Ab12Cd"};
    for (const char* name : kept) std::ofstream(dir / name) << "x";
    ASSERT_FALSE(platform::saveFileAtomically(file, "whole"));
    EXPECT_FALSE(fs::exists(leftovers[0]));
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(slurp(file), "whole");
}

// A save running meanwhile (here: one whose content is still being produced) keeps its
// temporary file and completes.
TEST_F(AtomicSave, ASaveInProgressKeepsItsTemporaryFile) {
    const fs::path file = dir / "a.txt";
    bool innerSaved = false;
    const auto outer = platform::saveFileAtomically(
        file, [&](const platform::AtomicWrite& write) -> std::optional<std::string> {
            write("outer");
            // The inner save runs from start to end while the outer one's temporary exists, so it
            // must tell a temporary still in use from one left by a dead save, even within one
            // process.
            innerSaved = !platform::saveFileAtomically(file, "inner");
            return std::nullopt;
        });
    EXPECT_FALSE(outer) << *outer;
    EXPECT_TRUE(innerSaved);
    // The outer save finishes last, so its content replaces "inner".
    EXPECT_EQ(slurp(file), "outer");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A batch replaces nothing until its commit; the commit replaces each file whole (modes kept,
// no temporary file left), a file that could not be written is reported at `add` and leaves its
// target alone, and a batch dropped without commit leaves the folder as it was.
TEST_F(AtomicSave, ABatchReplacesItsFilesOnlyAtItsCommit) {
    const auto text = [](std::string content) {
        // The string is captured by value, so the callback stays usable after this call has
        // returned.
        return [content](const platform::AtomicWrite& write) -> std::optional<std::string> {
            write(content);
            return std::nullopt;
        };
    };
    ASSERT_FALSE(platform::saveFileAtomically(dir / "kept.txt", "old"));
    chmod((dir / "kept.txt").c_str(), 0600);
    fs::create_directory(dir / "sub");
    {
        platform::AtomicSaveBatch dropped;
        ASSERT_FALSE(dropped.add(dir / "kept.txt", text("never")));
    }
    EXPECT_EQ(slurp(dir / "kept.txt"), "old");
    // The two entries are kept.txt and the folder sub.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    platform::AtomicSaveBatch batch;
    ASSERT_FALSE(batch.add(dir / "kept.txt", text("new")));
    ASSERT_FALSE(batch.add(dir / "sub" / "b.txt", text("b")));
    EXPECT_EQ(batch.add(dir / "sub" / "c.txt", [](const platform::AtomicWrite&) -> std::optional<std::string> {
        return std::string("the source could not be read");
    }), std::optional<std::string>("the source could not be read"));
    EXPECT_TRUE(batch.add(dir / "missing" / "d.txt", text("d")).has_value());
    EXPECT_EQ(slurp(dir / "kept.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "sub" / "b.txt"));

    const std::vector<std::optional<std::string>> results = batch.commit();
    // Only the two accepted files get a result; c.txt and d.txt already failed at add.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_EQ(slurp(dir / "kept.txt"), "new");
    EXPECT_EQ(slurp(dir / "sub" / "b.txt"), "b");
    struct stat st {};
    stat((dir / "kept.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
}

// A copied file keeps its bytes; a link as source is refused unless links are followed; a
// missing source names itself.
TEST_F(AtomicSave, ABatchCopiesFilesAndRefusesLinksWhenAsked) {
    std::string big(300000, 'x');
    // The letters depend on the position and repeat every 182 bytes (7 times 26), so a block
    // copied to the wrong offset shows up unless it is off by a multiple of 182.
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_FALSE(platform::saveFileAtomically(dir / "source.bin", big));
    fs::create_symlink(dir / "source.bin", dir / "link.bin");
    platform::AtomicSaveBatch batch;
    // The last argument says whether a link as source is followed; for a regular file, false
    // changes nothing.
    ASSERT_FALSE(batch.addCopy(dir / "source.bin", dir / "copy.bin", false));
    ASSERT_FALSE(batch.addCopy(dir / "link.bin", dir / "followed.bin", true));
    EXPECT_TRUE(batch.addCopy(dir / "link.bin", dir / "refused.bin", false).has_value());
    const std::optional<std::string> missing = batch.addCopy(dir / "missing.bin", dir / "none.bin", true);
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("missing.bin"), std::string::npos) << *missing;
    const auto results = batch.commit();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(slurp(dir / "copy.bin"), big);
    EXPECT_EQ(slurp(dir / "followed.bin"), big);
    EXPECT_FALSE(fs::exists(dir / "refused.bin"));
    EXPECT_FALSE(fs::exists(dir / "none.bin"));
}
