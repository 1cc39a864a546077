/*
 * Exercises File and listFiles on real files in a scratch folder. File opens regular files alone
 * and reports size, times and contents, while listFiles appends sorted paths down to a given
 * depth.
 */
#include "foundation/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/exception.h"
#include "foundation/list_files.h"
#include "platform/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // Members are initialised in declaration order, so scratch must stay above dir.
    const fs::path dir = scratch.path();
};

TEST_F(FileTest, ReadsRegularFilesOnly) {
    std::ofstream(dir / "f", std::ios::binary) << "hello";
    File file;
    EXPECT_EQ(file.getSize(), 0u);
    size_t got = 0;
    char buffer[16];
    EXPECT_THROW(file.read(buffer, 1, got), Exception);

    ASSERT_TRUE(file.open(dir / "f"));
    EXPECT_EQ(file.getSize(), 5u);
    EXPECT_EQ(file.getPath(), dir / "f");
    // One second of slack allows for creation and modification times that do not agree exactly.
    EXPECT_LE(file.getCreated(), file.getModified() + std::chrono::seconds(1));
    EXPECT_GT(file.getModified().time_since_epoch().count(), 0);
    ASSERT_TRUE(file.read(buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "hello");
    file.close();
    EXPECT_FALSE(file.isOpen());

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(file.open(dir / "fifo"));  // refused at once instead of blocking
    EXPECT_FALSE(file.open(dir));
    EXPECT_FALSE(file.open(dir / "missing"));
    EXPECT_EQ(file.getSize(), 0u);
}

TEST_F(FileTest, ListFilesSortsAndKeepsOutOfSymlinkedFolders) {
    for (const char* folder : {"b", "B/deep", "c"}) fs::create_directories(dir / folder);
    for (const char* name : {"a.txt", "A.txt", "B/x", "B/deep/y", "c/z"})
        std::ofstream(dir / name) << "";
    fs::create_directory_symlink(dir / "c", dir / "link");

    const std::string root = dir.string();
    std::vector<std::string> list;
    listFiles(root, list, 5);
    std::vector<std::string> relative;
    for (const auto& path : list) relative.push_back(path.substr(root.size() + 1));
    // Names sort by byte value, so capitals come first, and a folder stands just before its
    // contents. The link is listed, but no link/z follows it.
    EXPECT_EQ(relative, (std::vector<std::string>{"A.txt", "a.txt", "B", "B/deep", "B/deep/y",
                                                  "B/x", "b", "c", "c/z", "link"}));

    list.clear();
    // Depth 0 lists the folder's own entries without descending: B/deep appears, B/deep/y does
    // not.
    listFiles(root + "/B", list, 0);
    EXPECT_EQ(list, (std::vector<std::string>{root + "/B/deep", root + "/B/x"}));

    list.clear();
    listFiles(root + "/missing", list, 3);
    EXPECT_TRUE(list.empty());
}

}  // namespace
