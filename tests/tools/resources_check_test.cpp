// dkit resources check from outside: the checked-in resources pass, and a copy with six faults
// gives one problem line per fault.
#include <gtest/gtest.h>

#include "media/bitmap.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

// Judges the command only by its exit status and printed lines, as runDkit captures them. The
// fixture makes a scratch folder for each test when it is constructed and removes it in TearDown,
// which runs even after a failed ASSERT. Tests that need faults edit the folder that copyFolder
// returns, not the one from resourcesFolder(), so the other tests still see the unedited files.
class ResourcesCheck : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch = makeScratchFolder("resources-check");
};

TEST_F(ResourcesCheck, TheResourcesPass) {
    const DkitResult check = runDkit({"resources", "check", resourcesFolder().string()});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto lines = linesOf(check.out);
    // Stops the test here on any other line count, since the next checks index lines[0].
    ASSERT_EQ(lines.size(), 1u) << check.out;
    // The class count between this prefix and the text checked next is left open; the other counts
    // are pinned, so adding a strip or icon means editing this test.
    EXPECT_EQ(lines[0].rfind("checked 2 language files, 2 string tables, ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" classes, 3 strips, 8 icons: 0 problems"), std::string::npos) << lines[0];
}

TEST_F(ResourcesCheck, EachFaultGivesOneProblemLine) {
    const fs::path copy = copyFolder(resourcesFolder(), scratch, "resources");
    replaceFirst(copy / "Languages/Japanese.xml", "<item DefaultText=\"Find waht\"", "<ignored DefaultText=\"Find waht\"");
    replaceFirst(copy / "Languages/English.xml", "shortcut=\"Ctrl+Shift+S\"", "shortcut=\"Ctrl+Shfit+S\"");
    replaceFirst(copy / "Resources/StringTable2.xml", ">The donation will be [gold]G.P.", ">The donation will be [gld]G.P.");
    replaceFirst(copy / "Resources/BuiltinClass.xml", "<param><declname>text</declname><type>String</type></param>",
         "<param><declname>text</declname></param>");
    replaceFirst(copy / "Resources/Settings.xml", "%output%", "%body%");
    // A main tool strip of 14 cells, all mask green.
    Bitmap strip;
    ASSERT_TRUE(strip.create(224, 16));
    // 224 / 14 gives cells 16 pixels wide, as high as the strip.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 224; ++x) strip.setPixelRGB(x, y, 0x00FF00);
    writeBytes(copy / "Resources/MainTool.bmp", strip.encodeBMP());

    const DkitResult check = runDkit({"resources", "check", copy.string()});
    EXPECT_EQ(check.status, 1);
    const auto lines = linesOf(check.out);
    const char* prefixes[] = {"language: ", "menu: ", "text: ", "class: ", "picture: ", "settings: "};
    std::map<std::string, int> counts;
    // Leaves out the last line, the summary: with 7 lines, i runs from 0 to 5.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        for (const char* prefix : prefixes)
            if (lines[i].rfind(prefix, 0) == 0) ++counts[prefix];
    // A prefix that never matched is inserted here with 0, so it fails by name.
    for (const char* prefix : prefixes) EXPECT_EQ(counts[prefix], 1) << prefix << "\n" << check.out;
    // Six problems and the summary; this also catches an extra line whose prefix is not in the
    // list.
    EXPECT_EQ(lines.size(), 7u) << check.out;
    EXPECT_NE(lines.back().find(": 6 problems"), std::string::npos) << lines.back();
}

TEST_F(ResourcesCheck, ADamagedFileGivesTheReadersError) {
    const fs::path copy = copyFolder(resourcesFolder(), scratch, "resources");
    // The string element is never closed, so the XML is not well formed.
    writeBytes(copy / "Resources/StringTable.xml", "<StringTable><string name=\"a\">x</StringTable>");
    const DkitResult check = runDkit({"resources", "check", copy.string()});
    EXPECT_EQ(check.status, 1);
    const auto lines = linesOf(check.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("text: Resources/StringTable.xml: ", 0), 0u) << check.out;
}

}  // namespace
