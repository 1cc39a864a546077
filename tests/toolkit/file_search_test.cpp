/*
 * Runs the recursive file search on temporary folders and compares the whole result list, so the
 * paths relative to the root and their order are checked as well as the matching.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "toolkit/file_search.h"

namespace file_search_test {
namespace {

namespace fs = std::filesystem;
using toolkit::searchFiles;

void touchFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(FileSearch, ExtensionsMatchAsCaseSensitiveSubstrings) {
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    for (const char* name : {"a.png", "b.PNG.png", "c.PNG", "noext", "d.txt"}) touchFile(root / name);
    struct Case {
        std::vector<std::string> extensions;
        std::vector<std::string> expected;
    };
    // "png" finds b.PNG.png by its last part but not c.PNG, as case counts. "." leaves out only
    // noext, and an empty string matches everything. With "txt" before "png" the result is still
    // in name order.
    const Case cases[] = {
        {{"png"}, {"a.png", "b.PNG.png"}},
        {{"."}, {"a.png", "b.PNG.png", "c.PNG", "d.txt"}},
        {{""}, {"a.png", "b.PNG.png", "c.PNG", "d.txt", "noext"}},
        {{"txt", "png"}, {"a.png", "b.PNG.png", "d.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> result;
        searchFiles(result, root.string(), c.extensions);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(FileSearch, NestedFoldersMissingRootsAndLinkLoops) {
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    touchFile(root / "x/y/z.ogg");
    touchFile(root / "x/a.ogg");
    // A search that followed this link would come back to the root and list x/a.ogg again under
    // longer paths. The link to a file, in contrast, is listed under its own name.
    fs::create_directory_symlink(root, root / "x/y/loop");  // back up the tree
    fs::create_symlink(root / "x/a.ogg", root / "x/link.ogg");
    std::vector<std::string> result;
    searchFiles(result, root.string(), {"ogg"});
    EXPECT_EQ(result, (std::vector<std::string>{"x/a.ogg", "x/link.ogg", "x/y/z.ogg"}));

    result.clear();
    // Neither a missing root nor an empty one may add a name or raise an error, even with the
    // pattern that matches everything.
    searchFiles(result, (root / "missing").string(), {""});
    fs::create_directory(root / "empty");
    searchFiles(result, (root / "empty").string(), {""});
    EXPECT_TRUE(result.empty());
}

}  // namespace
}  // namespace file_search_test
