// dkit editor text from outside: fixtures opened in a real offscreen editor, keys, pastes,
// drags and commands fed to it, and what it then holds, saves and shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"

namespace {

// Names are taken relative to editor/text, so the picture test can reach its reference images as
// well by passing "golden/" and a file name.
std::string fixture(const std::string& name) { return fixturePath("editor/text/" + name).string(); }

// Puts "editor text" in front of the given arguments, so an empty list runs the bare command. The
// list is taken by value because the insertion changes it.
DkitResult editorText(std::vector<std::string> args) {
    args.insert(args.begin(), {"editor", "text"});
    return runDkit(args);
}

TEST(DkitEditorText, KeysPastesDragsAndCommands) {
    // args starts with a file or --new, followed by options and steps; lines names what the output
    // must contain, in no checked order. Doubled backslashes pass through C++ as written-out
    // escapes such as \r. Indexes count a CR LF pair as two: the line in indent.txt is two tabs
    // and eight characters, so Return at its end gives 10 + 2 + 3 tabs = 15, column 4 of row 2. In
    // the block file, Tab puts one character before each of three lines and the selection ends at
    // 10; Shift+Tab takes it back to 7.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{fixture("lines.txt")},
         {"selection 0 0", "status UTF-8(BOM). 0x6f. Row 1. Col 1. Idx 0. CRLF", "modified 0 undo 0 redo 0"}},
        {{fixture("lines.txt"), "key:Ctrl+End"}, {"status UTF-8(BOM). 0000. Row 3. Col 6. Idx 15. CRLF"}},
        {{fixture("indent.txt"), "key:Ctrl+End", "key:Return", "--print-text"},
         {"text \\t\\tif (a) {\\r\\n\\t\\t\\t", "selection 15 15",
          "status UTF-8(BOM). 0000. Row 2. Col 4. Idx 15. CRLF", "modified 1 undo 1 redo 0"}},
        {{fixture("indent.txt"), "key:Home", "key:Right", "key:Return", "--print-text"},
         {"text \\t\\r\\n\\t\\tif (a) {"}},
        {{fixture("lf.txt"), "key:End", "key:Return", "--print-text"},
         {"text a\\n\\nb", "status UTF-8(BOM). 0x0a. Row 2. Col 1. Idx 2. LF"}},
        {{fixture("block_cr.txt"), "key:Ctrl+A", "key:Tab", "--print-text"},
         {"text \\t\\ta\\r\\tb\\r\\t\\tc", "selection 0 10"}},
        {{fixture("block_cr.txt"), "key:Ctrl+A", "key:Tab", "key:Shift+Tab", "--print-text"},
         {"text \\ta\\rb\\r\\tc", "selection 0 7"}},
        {{fixture("brace.txt"), "key:Ctrl+End", "type:}", "--print-text"}, {"text x\\r\\n\\t}"}},
        {{fixture("pairs.txt"), "key:Ctrl+End", "key:BackSpace*3", "--print-text"},
         {"text a", "modified 1 undo 3 redo 0"}},
        {{fixture("pairs.txt"), "key:Ctrl+Home", "key:Right", "key:Delete", "--print-text"}, {"text ab𠮷"}},
        {{fixture("lines.txt"), "key:Down", "key:Ctrl+C", "--print-clipboard"},
         {"selection 5 10", "clipboard two\\r\\n"}},
        {{"--new", "key:Ctrl+7+Shift+O", "key:Ctrl+7+O", "key:Ctrl+Alt+T", "--print-text"},
         {"text Óó™", "status Unicode. 0000. Row 1. Col 4. Idx 3. CRLF"}},
        {{"--new", "type:Foo_Bar Äx", "key:Ctrl+A", "key:Ctrl+U", "--print-text"},
         {"text foo_bar Äx", "selection 0 10"}},
        {{"--new", "type:a\\uD842\\uDFB7", "key:Ctrl+A", "key:Ctrl+Equal", "--print-text"}, {"text b𠮷"}},
        {{"--new", "paste:a\\nb", "--print-text"}, {"text a\\r\\nb"}},
        // A text set as a whole (an event's or a record's script) keeps its LF line ends.
        {{"--new", "set:a\\nb", "key:Ctrl+End", "key:Return", "--print-text"},
         {"text a\\nb\\n", "status Unicode. 0000. Row 3. Col 1. Idx 4. LF"}},
        {{fixture("lf.txt"), "key:Ctrl+End", "paste:x\\ny", "--print-text"}, {"text a\\nbx\\ny"}},
        {{"--new", "--escape-on-paste", "type:\"\"", "key:Left", "paste:say \"hi\"\\nbye", "--print-text"},
         {"text \"say \\\\\"hi\\\\\"\\\\n\"\\r\\n\"bye\""}},
        {{"--new", "--escape-on-paste", "--syntax-kind", "2", "type:\"\"", "key:Left", "paste:say \"hi\"\\nbye",
          "--print-text"},
         {"text \"say \\\\\"hi\\\\\"\\\\nbye\""}},
        {{"--new", "set:abcXYZ", "select:0,3", "drag-text:6", "--print-text"},
         {"text XYZabc", "selection 3 6", "modified 1 undo 2 redo 0"}},
        {{"--new", "set:abcXYZ", "select:0,3", "drag-text:6", "key:Ctrl+Z", "--print-text"}, {"text abcXYZ"}},
        {{"--new", "set:abcXYZ", "select:0,3", "drag-text:6,copy", "--print-text"},
         {"text abcXYZabc", "selection 6 9"}},
        // Dropped onto the selection itself: the selection collapses at the drop point.
        {{"--new", "set:abcXYZ", "select:1,4", "drag-text:2", "--print-text"}, {"text abcXYZ", "selection 2 2"}},
        {{"--new", "set:abcXYZ", "select:1,4", "drag-text:2,copy", "--print-text"}, {"text abcXYZ", "selection 2 2"}},
        {{"--new", "--print-menu"},
         {"menu &Undo\tCtrl+Z\t100\t0", "menu &Redo\tCtrl+Y\t101\t0", "menu -", "menu Cu&t\tCtrl+X\t1002\t0",
          "menu &Copy\tCtrl+C\t1000\t0", "menu &Delete\tDel\t1005\t0", "menu Select &All\tCtrl+A\t1003\t0"}},
        {{"--new", "--read-only", "set:abc", "select:0,2", "--print-menu"},
         {"menu &Undo\tCtrl+Z\t100\t0", "menu Cu&t\tCtrl+X\t1002\t0", "menu &Copy\tCtrl+C\t1000\t1",
          "menu &Delete\tDel\t1005\t0", "menu Select &All\tCtrl+A\t1003\t1"}},
        {{"--new", "set:\\u201C\\u6771\\u4EAC\\u201D it\\u2019s\\u30FB", "key:Ctrl+A", "command:1009",
          "--print-text"},
         {"text \"東京\" it's・"}},
    };
    // A case gets a run of its own, so undo counts and selections start afresh and cases can be
    // added or reordered freely.
    for (const Case& c : cases) {
        const DkitResult result = editorText(c.args);
        // The second argument tells cases apart better than the first, which is often --new or a
        // shared fixture. A case with a single argument has no second one to read, hence the size
        // test.
        const std::string label = c.args.size() > 1 ? c.args[1] : c.args[0];
        // EXPECT rather than ASSERT, so one failing case does not hide the results of the ones
        // after it.
        EXPECT_EQ(result.status, 0) << label << ": " << result.err;
        // The whole output is printed on a miss because several cases share a label, and the text
        // shows which one it was.
        for (const std::string& line : c.lines) EXPECT_TRUE(has(result.out, line)) << label << "\n" << result.out;
    }
    // A file that cannot be opened is dkit's failure, told once.
    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-folder" / "missing.txt").string();
    // The parent folder is missing as well as the file. The command line itself is well formed, so
    // the status is 1 and not the 2 of a usage error.
    const DkitResult unopened = editorText({missing});
    EXPECT_EQ(unopened.status, 1);
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test: the message has to open with the program name and the path.
    EXPECT_EQ(unopened.err.rfind("dkit: " + missing + ": ", 0), 0u) << unopened.err;
    // "dkit: " is 6 characters long, so the search begins right after the path already matched
    // above. A second mention of the path would mean that the failure was reported twice or
    // wrapped in another message.
    EXPECT_EQ(unopened.err.find(missing, 6 + missing.size()), std::string::npos) << unopened.err;
}

// Goes through four saves: one refused by its encoding, the same text in an encoding that holds
// it, a save with no encoding named, and a save of the selection alone. The encoding follows the
// target path after a colon.
TEST(DkitEditorText, SavesWithTheChosenEncoding) {
    const std::filesystem::path folder = makeScratchFolder("editor_text_save");
    // This path is used twice on purpose, first for the refused save and then for the one that
    // succeeds.
    const std::string refused = (folder / "o.txt").string();
    DkitResult result = editorText({fixturePath("text/refuse/outside_cp932.txt").string(), "--save-as",
                                    refused + ":Shift_JIS"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Character information will be lost"), std::string::npos) << result.err;
    // A refused save must leave nothing behind, not even an empty file. This has to be checked
    // before the next run, which creates the file at the same path.
    EXPECT_FALSE(std::filesystem::exists(refused));
    result = editorText({fixturePath("text/refuse/outside_cp932.txt").string(), "--save-as", refused + ":UTF-8"});
    EXPECT_TRUE(has(result.out, "saved " + refused + " UTF-8")) << result.out << result.err;
    const std::string euc = (folder / "e.txt").string();
    // No encoding follows the path here, and the save is reported as UTF-8 although the fixture is
    // the EUC-JP one.
    result = editorText({fixturePath("text/eucjp.txt").string(), "--save-as", euc});
    EXPECT_TRUE(has(result.out, "saved " + euc + " UTF-8")) << result.out << result.err;
    const std::string part = (folder / "s.txt").string();
    // Units 0 to 3 are "one", the first line without its line end, which starts at 3.
    result = editorText({fixture("lines.txt"), "select:0,3", "--save-selection-as", part + ":Shift_JIS"});
    EXPECT_TRUE(has(result.out, "saved " + part + " Shift_JIS")) << result.out << result.err;
    // Saving a part in Shift_JIS must not change the encoding of the open document, so its status
    // still reads UTF-8 with a mark.
    EXPECT_NE(result.out.find("status UTF-8(BOM)"), std::string::npos);
    // Exactly three bytes: neither a byte order mark nor the line end that follows the selection
    // gets into the file.
    EXPECT_EQ(readBytes(part), "one");
    std::filesystem::remove_all(folder);
}

// Renders a few editor set-ups to PNG files and has dkit itself compare them with the stored
// pictures. The golden's file name is also the name of the new picture in the scratch folder.
TEST(DkitEditorText, PicturesMatchTheGoldens) {
    const std::filesystem::path folder = makeScratchFolder("editor_text_shots");
    struct Shot {
        const char* golden;
        std::vector<std::string> args;
    } shots[] = {
        {"paint.png",
         {fixture("paint.txt"), "--size", "480x240", "--line-numbers", "--tab-marks", "--full-width-marks",
          "bookmark:1", "select:30,40", "highlight:text"}},
        {"placeholder.png",
         {"--new", "--single-line", "--size", "240x24", "--frame", "--clear-button", "--placeholder", "Search"}},
        {"single-line.png",
         {"--new", "--single-line", "--size", "240x24", "--frame", "--clear-button", "--placeholder", "Search",
          "type:abc"}},
        {"find-pane.png", {fixture("lines.txt"), "select:4,7", "--find-pane"}},
    };
    for (const Shot& shot : shots) {
        const std::string out = (folder / shot.golden).string();
        // The table entry is const, so the output option is added to a copy.
        std::vector<std::string> args = shot.args;
        args.insert(args.end(), {"--shot", out});
        const DkitResult made = editorText(args);
        // ASSERT, because a comparison without a picture would add a second failure that says
        // nothing new.
        ASSERT_EQ(made.status, 0) << shot.golden << ": " << made.err;
        // The stored picture comes first and the fresh one second. The tolerance lets small
        // differences in drawing pass, so a golden need not match bit for bit.
        const DkitResult compared =
            runDkit({"picture", "compare", fixture(std::string("golden/") + shot.golden), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << shot.golden << ": " << compared.out << compared.err;
    }
    std::filesystem::remove_all(folder);
}

// Status 2 stands for a command line that cannot be understood: no arguments, an unknown key name,
// an unknown step, a zero width, an unknown escape.
TEST(DkitEditorText, UsageErrors) {
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"--new", "key:Ctrl+Nope"}, {"--new", "jump:1"}, {"--new", "--size", "0x5"}, {"--new", "type:\\q"}}) {
        // back() on an empty list is undefined, and the first case is empty, so its label is an
        // empty text.
        EXPECT_EQ(editorText(bad).status, 2) << (bad.empty() ? "" : bad.back());
    }
    // The contrast to the list above: a well-formed command whose file is not there ends with 1.
    EXPECT_EQ(editorText({"/nonexistent/file.txt"}).status, 1);
}

}  // namespace
