// dkit toolkit folder-chooser from outside: what the real dialog shows, the highlighted or typed
// folder as the result, the root, Cancel, no filter, and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh tree: a holds the folder b and the file file.txt, so the chooser has one
// subfolder to pick and one path that is not a folder.
class DkitFolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("folder_chooser");
        fs::create_directories(folder / "a" / "b");
        writeBytes(folder / "a" / "file.txt", "x");
        // canonical() needs an existing path, so it comes after the folders are made. It resolves
        // symbolic links, which keeps the expected result lines right when the scratch path goes
        // through one.
        a = fs::canonical(folder / "a");
    }
    void TearDown() override { fs::remove_all(folder); }
    // Takes args by value, so putting the command words in front does not alter the caller's list.
    DkitResult choose(std::vector<std::string> args) {
        args.insert(args.begin(), {"toolkit", "folder-chooser"});
        return runDkit(args);
    }
    fs::path folder;
    fs::path a;
};

TEST_F(DkitFolderChooser, PrintsWhatItShowsAndTakesTheChosenFolder) {
    const std::string shown = "title Select a Folder\naccept Select Folder\nlabel Folder name\ntypes hidden\n"
                              "folder-box a\nok enabled\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Entering b prints the folder box and button state again before the result, while selecting
    // or typing b goes straight to the result. With --no-filter the description is not printed at
    // all.
    const Case cases[] = {
        {{a.string()}, shown + "result " + a.string() + "\n"},
        {{a.string(), "--enter", "b"}, shown + "folder-box b\nok enabled\nresult " + (a / "b").string() + "\n"},
        {{a.string(), "--select", "b"}, shown + "result " + (a / "b").string() + "\n"},
        {{a.string(), "--type", "b"}, shown + "result " + (a / "b").string() + "\n"},
        {{a.string(), "--type", folder.string()}, shown + "result " + fs::canonical(folder).string() + "\n"},
        {{a.string(), "--cancel"}, shown + "cancelled\n"},
        {{a.string(), "--no-filter"}, "cancelled\n"},
    };
    for (const Case& c : cases) {
        const DkitResult result = choose(c.args);
        EXPECT_EQ(result.status, 0) << c.args.back() << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
}

TEST_F(DkitFolderChooser, TheRootIsOneEmptyEntryAndBadInputIsRefused) {
    const DkitResult root = choose({"/"});
    EXPECT_EQ(root.status, 0);
    EXPECT_NE(root.out.find("folder-box \nok enabled\n"), std::string::npos) << root.out;
    EXPECT_NE(root.out.find("result /\n"), std::string::npos) << root.out;
    // A file given as the start folder is a failure with status 1; a wrong command line gives 2.
    EXPECT_EQ(choose({(a / "file.txt").string()}).status, 1);
    EXPECT_EQ(choose({a.string(), "--bogus"}).status, 2);
    EXPECT_EQ(choose({}).status, 2);
}

}  // namespace
