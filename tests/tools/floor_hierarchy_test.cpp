// dkit floor hierarchy over the checked-in hierarchy files: the tree as the editor loads it,
// the game's map list, and the bytes the editor writes back.
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Reads from the checked-in folder, so these paths serve as input; what a test writes goes to its
// scratch folder.
std::string file(const std::string& name) { return (fixturePath("map/hierarchy") / name).string(); }

class FloorHierarchy : public ::testing::Test {
protected:
    void SetUp() override { folder = makeScratchFolder("floor_hierarchy"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(FloorHierarchy, LoadsGameListsAndResaves) {
    // A line holds the number of direct children, a state and a name, parents before children.
    // Project has 2, Town and Cave, and Cave has 2, B1 and B2.
    const std::string example = "2 8288 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n";
    // A case names a file and what it must give as a tree, as a game list and as rewritten bytes.
    struct Case {
        std::string name;
        Lines tree;
        Lines game;           // of the file itself; empty: not checked
        std::string resaved;  // "=": the input byte for byte
    };
    // The same content as printed: the child counts are turned into a depth, 0 for the root, and
    // followed by the state, the kind and the name.
    const Lines exampleTree{"0 8288 folder Project", "1 4096 map Town", "1 12384 folder Cave", "2 4098 map B1",
                            "2 4096 map B2"};
    // Files with LF ends or a byte order mark come back with CR LF and without the mark, and wrong
    // child counts come back corrected. In extra.ini the game still lists B, which is outside the
    // tree, so the rewritten file no longer has it.
    const Case cases[] = {
        {"example.ini", exampleTree, {"Town", "B1", "B2"}, example},
        {"example-lf.ini", exampleTree, {"Town", "B1", "B2"}, example},
        {"two.ini", {"0 8192 folder Project", "1 4096 map A"}, {}, "="},
        {"blanks.ini", {"0 8192 folder Project", "1 4096 map My  Map "}, {}, "="},
        {"japanese.ini", {"0 8192 folder Project", "1 4096 map 地下一階"}, {}, "="},
        {"unsafe.ini", {"0 8192 folder Project", "1 4096 bad-map ../../x", "1 4096 bad-map a\\b", "1 4096 map ok"}, {}, "="},
        {"state0.ini",
         {"0 8192 folder Project", "1 4096 map A", "1 8192 folder F", "2 4096 map B"},
         {"Project", "A", "B"},
         "2 8192 Project\r\n0 4096 A\r\n1 8192 F\r\n0 4096 B\r\n"},
        {"short.ini", {"0 8192 folder Project", "1 4096 map A"}, {}, "1 8192 Project\r\n0 4096 A\r\n"},
        {"extra.ini", {"0 8192 folder Project", "1 4096 map A"}, {"A", "B"}, "1 8192 Project\r\n0 4096 A\r\n"},
        {"broken.ini",
         {"0 8288 folder Project", "1 12384 folder Cave", "2 4096 map B1", "1 4096 map B2"},
         {},
         "2 8288 Project\r\n1 12384 Cave\r\n0 4096 B1\r\n0 4096 B2\r\n"},
        {"hidden.ini",
         {"0 12384 folder Project", "1 12384 folder Cave", "2 4098 map B1"},
         {},
         "1 12384 Project\r\n1 12384 Cave\r\n0 4098 B1\r\n"},
        {"utf8-bom.ini", {"0 8192 folder Project", "1 4096 map A"}, {}, "1 8192 Project\r\n0 4096 A\r\n"},
        {"odd.ini",
         {"0 8192 folder Project", "1 8192 folder Odd", "1 8192 folder Big"},
         {},
         "2 8192 Project\r\n0 8192 Odd\r\n0 8192 Big\r\n"},
    };
    for (const Case& c : cases) {
        // Puts the file's name on each failure below, as the checks do not name it themselves.
        SCOPED_TRACE(c.name);
        const DkitResult tree = runDkit({"floor", "hierarchy", file(c.name)});
        ASSERT_EQ(tree.status, 0) << tree.err;
        EXPECT_EQ(textLines(tree.out), c.tree);
        if (!c.game.empty()) {
            EXPECT_EQ(textLines(runDkit({"floor", "hierarchy", "--game", file(c.name)}).out), c.game);
        }

        const fs::path out = folder / "out.ini";
        ASSERT_EQ(runDkit({"floor", "hierarchy", "--resave", out.string(), file(c.name)}).status, 0);
        const std::string bytes = readBytes(out);
        // "=" is for files already in the written form; blanks.ini is one, so double and trailing
        // blanks in a name must survive.
        EXPECT_EQ(bytes, c.resaved == "=" ? readBytes(file(c.name)) : c.resaved);

        // The game lists exactly the editor's map items of the written file, and a second
        // resave changes nothing.
        Lines maps;
        // Works out the expected game list from the tree. A bad-map entry counts as a map here,
        // because the game lists it too.
        for (const std::string& line : c.tree) {
            std::istringstream fields(line);
            std::string depth, state, kind;
            fields >> depth >> state >> kind;
            // The name is cut out by position, as reading it with >> would lose its blanks. For "1
            // 4096 map Town" that is 1 + 4 + 3 characters and 3 separators, so it starts at 11.
            if (kind != "folder") maps.push_back(line.substr(depth.size() + state.size() + kind.size() + 3));
        }
        EXPECT_EQ(textLines(runDkit({"floor", "hierarchy", "--game", out.string()}).out), maps);
        // Reading gives the root the closed-folder picture again, which only hidden.ini's
        // revealed selection had changed.
        const fs::path again = folder / "again.ini";
        // Reads the file just written and writes it to another name, so both versions can be
        // compared.
        ASSERT_EQ(runDkit({"floor", "hierarchy", "--resave", again.string(), out.string()}).status, 0);
        if (c.name != "hidden.ini") {
            EXPECT_EQ(readBytes(again), bytes);
        }
    }
}

TEST_F(FloorHierarchy, FilesWithoutATreeOrNamesCp932CannotHoldFail) {
    const fs::path out = folder / "out.ini";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The first arguments vary between a plain read and a resave; the error repeats the input path
    // as it was given, in front of the reason.
    const Case cases[] = {
        {{file("empty.ini")}, file("empty.ini") + ": no map list in the file"},
        {{file("garbage.ini")}, file("garbage.ini") + ": no map list in the file"},
        {{file("deep.ini")}, file("deep.ini") + ": folders nested deeper than 256 levels"},
        {{"--resave", out.string(), file("dragon.ini")}, file("dragon.ini") + ": \"🐉\" cannot be stored in code page 932"},
        {{(folder / "none.ini").string()}, (folder / "none.ini").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"floor", "hierarchy"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 1) << c.error;
        // The whole of standard error is compared, so the failure must be told in exactly one
        // line.
        EXPECT_EQ(result.err, "dkit: " + c.error + "\n");
    }
    // Of the cases above the dragon.ini one names this output, and its refused name must not leave
    // a partly written file behind.
    EXPECT_FALSE(fs::exists(out));
    // The same file reads without trouble; the name is a problem for writing alone. The
    // parentheses around the list keep the macro from splitting it at its comma.
    EXPECT_EQ(textLines(runDkit({"floor", "hierarchy", file("dragon.ini")}).out),
              (Lines{"0 8192 folder Project", "1 4096 map 🐉"}));
}

}  // namespace
