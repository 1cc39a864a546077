#include <gtest/gtest.h>

#include "foundation/game_resource_file.h"
#include "platform/scratch_folder.h"
#include "script/interpreter.h"
#include "script_test_support.h"

namespace {

// Compiles text as the file `main` under the project folder `root`.
std::string compileIn(const std::filesystem::path& root, const std::u16string& text, Compiler& compiler) {
    compiler.setWorkingFolder(root);
    try {
        compiler.compile(text, toWide((root / "main.txt").string()));
    } catch (const CompileException& e) {
        return e.reportUtf8();
    }
    return "";
}

}  // namespace

TEST(Includes, ArchiveEntriesComeFirstAndCompileOnce) {
    ScratchFolder scratch;
    scratch.write("Scripts/lib.txt", "var fromDisk = 1;\n");
    GameResourceFile writer;
    writer.addTextEntry(u"Scripts/lib.txt", u"var fromArchive = 1;\n");
    ASSERT_TRUE(writer.save(scratch / "game.gamedata"));
    GameResourceFile& archive = GameResourceFile::getInstance();
    archive.load(scratch / "game.gamedata");

    Compiler compiler;
    EXPECT_EQ(compileIn(scratch.path(), u"#include \"Scripts/lib.txt\"\n#include \"lib.txt\"\nfromArchive;", compiler), "");
    ASSERT_EQ(compiler.getSources().size(), 3u);
    EXPECT_EQ(compiler.getSources()[1].path, u"Scripts/lib.txt");
    EXPECT_EQ(compiler.getSources()[2].text, u"");
    EXPECT_EQ(compileIn(scratch.path(), u"fromDisk;", compiler), "Error: E201 \"" +
              (scratch / "main.txt").string() + "\"(1): fromDisk is undefined variable\n");
    archive.clear();
}

TEST(Includes, DiskSearchAndRefusals) {
    ScratchFolder scratch;
    scratch.write("Sub/a.txt", "#include \"b.txt\"\nvar a = b;\n");
    scratch.write("Sub/b.txt", "var b = 1;\n");
    scratch.write("binary.txt", std::string("x\0y\0z", 5));
    scratch.write("Scripts/self.txt", "#include \"self.txt\"\nvar s = 1;\n");
    Compiler compiler;
    // Found beside the including file; a file including itself is read once.
    EXPECT_EQ(compileIn(scratch.path(), u"#include \"sub\\\\A.TXT\"\na;", compiler), "");
    EXPECT_EQ(compileIn(scratch.path(), u"#include \"self.txt\"\ns;", compiler), "");
    const std::string prefix = "Error: E101 \"" + (scratch / "main.txt").string() + "\"(1): Couldn't open this file: ";
    struct Refused {
        std::u16string written;  // as in the script text
        std::string reported;    // as the report names it
    };
    const Refused refused[] = {
        {u"binary.txt", "binary.txt"},
        {u"/etc/passwd", "/etc/passwd"},
        {u"..\\\\x.txt", "..\\x.txt"},
        {u"Sub/../Sub/b.txt", "Sub/../Sub/b.txt"},
        {u"missing.txt", "missing.txt"},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(compileIn(scratch.path(), u"#include \"" + r.written + u"\"", compiler), prefix + r.reported + "\n");
}

TEST(Includes, InterpreterFilesAndTheGlobalScriptUseTheSameSearch) {
    ScratchFolder scratch;
    scratch.write("Scripts/Global.txt", "var g = 2;\n");
    scratch.write("Scripts/Main.txt", "#include \"scripts/global.txt\"\n_ret = g + 1;\n");
    Interpreter vm;
    vm.setWorkingFolder(scratch.path());
    // Found under "Scripts/", ignoring case; the global script it includes again is read once.
    ASSERT_TRUE(vm.compileFile(u"main.txt"));
    vm.runToEnd();
    EXPECT_EQ(vm.getReturnValue().toInt(), 3);
    EXPECT_FALSE(vm.compileFile(u"/etc/hostname"));
    EXPECT_FALSE(vm.compileFile(u"missing.txt"));
}

// The search keeps one resolver per project folder from compile to compile: files and folders
// added after a search that missed them are still found, beside the including file too.
TEST(Includes, FilesAddedAfterAMissAreFound) {
    ScratchFolder scratch;
    scratch.write("Sub/a.txt", "#include \"b.txt\"\nvar a = b;\n");
    const std::u16string includesLib = u"#include \"lib.txt\"\n_ret = lib;\n";
    const std::string missing = "Error: E101 \"" + (scratch / "main.txt").string() + "\"(1): Couldn't open this file: ";
    Compiler compiler;
    EXPECT_EQ(compileIn(scratch.path(), includesLib, compiler), missing + "lib.txt\n");
    EXPECT_EQ(compileIn(scratch.path(), u"#include \"Sub/a.txt\"\na;", compiler), "Error: E101 \"" +
              (scratch / "Sub/a.txt").string() + "\"(1): Couldn't open this file: b.txt\n");

    scratch.write("Scripts/Lib.txt", "var lib = 4;\n");  // a new folder and file
    scratch.write("Sub/B.txt", "var b = 1;\n");            // a new file beside the includer
    EXPECT_EQ(compileIn(scratch.path(), includesLib, compiler), "");
    EXPECT_EQ(compileIn(scratch.path(), u"#include \"Sub/a.txt\"\na;", compiler), "");

    Interpreter vm;
    vm.setWorkingFolder(scratch.path());
    EXPECT_FALSE(vm.compileFile(u"later.txt"));
    scratch.write("Scripts/Later.txt", "#include \"lib.txt\"\n_ret = lib + 1;\n");
    ASSERT_TRUE(vm.compileFile(u"later.txt"));
    vm.runToEnd();
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
}
