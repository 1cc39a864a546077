// dkit editor tile-settings on the floor editor's fixture project with six kinds: what each
// kind shows, an OK that changes nothing in the file, Cancel, a picked script type, a cell
// without a kind and a list that could not be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Kinds are addressed by their position in this list, from 0 for Plain to 5 for Ghost, so
// inserting one shifts the numbers in the tests below. They vary on purpose: a kind without a
// name, one with two scripts, one whose second script is empty, and a displayPosition of 7 that an
// OK has to carry through.
const char* kKinds =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EventFloor>\n"
    "<data name=\"Plain\" texture=\"Graphics/Dungeon/Floors/stone.png\" visibility2D=\"1\" visibility3D=\"1\" "
    "useEditDialog=\"0\"/>\n"
    "<data name=\"Warp\" texture=\"Graphics/Dungeon/Floors/gone.png\" warp=\"1\" visibility2D=\"1\" "
    "visibility3D=\"1\" useEditDialog=\"1\"/>\n"
    "<data name=\"Talk\" visibility2D=\"1\" visibility3D=\"1\" showingDetails=\"1\" displayPosition=\"1\" "
    "useEditDialog=\"1\"><![CDATA[var npc = 1;]]><![CDATA[npc = 0;]]></data>\n"
    "<data name=\"\" dark=\"1\" visibility2D=\"1\" visibility3D=\"0\" useEditDialog=\"0\"/>\n"
    "<data name=\"Chest\" sprite=\"chest\" visibility2D=\"1\" visibility3D=\"1\" useEditDialog=\"0\" "
    "treasurebox=\"1\"><![CDATA[open();]]><![CDATA[]]></data>\n"
    "<data name=\"Ghost\" texture=\"Graphics/Dungeon/Walls/brick.png\" sprite=\"ghost\" visibility2D=\"0\" "
    "visibility3D=\"1\" syncWithLayer1=\"1\" displayPosition=\"7\" useEditDialog=\"0\"/>\n"
    "</EventFloor>\n";

// Gives a test its own project folder holding the six kinds, a way to run the dialog with a list
// of steps, and the bytes of the list as the program writes it.
class DkitTileSettings : public testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_tiles");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-made project. The list is replaced afterwards, since the project has to exist
        // first.
        ASSERT_EQ(runDkit({"editor", "floor-fixtures", folder.string()}).status, 0);
        writeBytes(file(), kKinds);
        // The first OK writes the list in the writer's own form; later runs compare against it.
        ASSERT_EQ(run({"ok"}).status, 0);
        // Taken after that first OK and not from kKinds, whose layout may differ from the writer's
        // and would make the byte comparisons fail for no good reason.
        stored = readBytes(file());
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file() const { return folder / "Data/EventFloor.xml"; }
    // A step becomes its own "--step" pair, in the given order. Order matters, because an edit
    // applies to the kind chosen last.
    DkitResult run(const std::vector<std::string>& steps) {
        std::vector<std::string> args{"editor", "tile-settings", "--project", folder.string()};
        for (const std::string& step : steps) args.insert(args.end(), {"--step", step});
        return runDkit(args);
    }

    fs::path folder;
    std::string stored;
};

// The line break is part of the search, so a line with further text after it does not match, and
// trailing tabs in an expected line stand for empty fields that must be there. The start is not
// tied to a line start.
bool tilesHas(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

TEST_F(DkitTileSettings, ShownKindsAndAnOkWithoutEdits) {
    // choose:6 is one past the last kind and must give "shown 6 none". choose:0 then goes back to
    // a real kind before the OK.
    const DkitResult result = run({"choose:1", "choose:2", "choose:4", "choose:5", "choose:6", "choose:0", "ok"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The shown lines give the dialog's view and the lines starting with a number the list after
    // the OK. The two differ for Ghost: its fields after the name read none and its position none,
    // yet the list still carries the texture path, the sprite and the 7. So merely visiting a kind
    // must not write the shown values back.
    for (const char* line : {"shown 1\tWarp\tnone\tnone\t01010\tfloor\twarp\t\t",
                             "shown 2\tTalk\tnone\tnone\t01110\twall\tnormal\tvar npc = 1;\tnpc = 0;",
                             "shown 4\tChest\tnone\tnone\t01010\tfloor\tdefault\topen();\t",
                             "shown 5\tGhost\tnone\tnone\t00011\tnone\tdefault\t\t", "shown 6 none", "saved", "closed",
                             "kinds 6", "4\tChest\t\tchest\t00110001\t0\topen();\t",
                             "5\tGhost\tGraphics/Dungeon/Walls/brick.png\tghost\t00010100\t7\t\t"}) {
        EXPECT_TRUE(tilesHas(result.out, line)) << line << "\n" << result.out;
    }
    // Byte equality catches what the listed lines leave out, such as a changed attribute order.
    EXPECT_EQ(readBytes(file()), stored);
}

TEST_F(DkitTileSettings, CancelKeepsFileAndMemoryAndAPickedTypeSetsTheFlags) {
    // Leaving kind 0 for kind 3 takes the new name over from the field, so Cancel has an edit to
    // undo that is no longer in the open fields.
    const DkitResult cancelled = run({"name:Stone", "choose:3", "cancel"});
    // The printed list still says Plain, so the change is gone from memory too; the next check
    // covers the file.
    EXPECT_TRUE(tilesHas(cancelled.out, "0\tPlain\tGraphics/Dungeon/Floors/stone.png\t\t00110000\t0\t\t")) << cancelled.out;
    EXPECT_EQ(readBytes(file()), stored);

    // Edits two kinds in one run. Chest is left before the OK, so its new type has to survive the
    // move to Warp.
    const DkitResult typed = run({"choose:4", "type:normal", "choose:1", "position:wall", "ok"});
    EXPECT_EQ(typed.status, 0) << typed.err;
    // Chest's flags were 00110001. The type clears the last one, its treasurebox, and sets the one
    // before it, useEditDialog, which gives 00110010; the script stays.
    EXPECT_TRUE(tilesHas(typed.out, "4\tChest\t\tchest\t00110010\t0\topen();\t")) << typed.out;
    // The position moves from 0 to 1 for wall, while the warp flag and the texture path stay as
    // they were.
    EXPECT_TRUE(tilesHas(typed.out, "1\tWarp\tGraphics/Dungeon/Floors/gone.png\t\t01110010\t1\t\t")) << typed.out;
}

TEST_F(DkitTileSettings, AnUnreadListIsNotWritten) {
    // Forty characters end long before the list is complete, so the reader has to fail on it.
    const std::string cut = stored.substr(0, 40);
    writeBytes(file(), cut);
    const DkitResult result = run({"name:X", "ok"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("not saved: "), std::string::npos) << result.out;
    EXPECT_TRUE(tilesHas(result.out, "kept open")) << result.out;
    // The edit and the OK must not replace a list that was not read, or the kinds still in the
    // file would be lost.
    EXPECT_EQ(readBytes(file()), cut);
}

// A 32 x 16 picture of two tiles (24-bit BMP): walls on every edge and a door mark two pixels
// inside the shared edge of both tiles, on black paper (black counts as removed).
std::string doorBothBmp() {
    // A BMP row has to fill a multiple of four bytes. 32 pixels of three bytes make 96, so no
    // padding is written; another width may need some.
    const int width = 32, height = 16, stride = width * 3;
    std::string bytes = "BM";
    // Appends a number in little-endian order, lowest byte first, as BMP headers need it.
    const auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Whole file size: 14 bytes of file header, 40 of picture header and 96 * 16 = 1536 of pixels,
    // 1590 in all. The pixels therefore start at 54.
    put32(54 + stride * height);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    // One colour plane and 24 bits per pixel, as two 16-bit numbers. The length is given because
    // the text contains zero bytes, which would end it early.
    bytes += std::string("\x01\x00\x18\x00", 4);
    // The remaining header fields. Zero means uncompressed, and for such a picture the data size
    // may be left at zero too.
    for (int i = 0; i < 6; ++i) put32(0);
    // With a positive height BMP stores the bottom row first, so the loop runs upwards.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const int tx = x % 16;
            const bool wall = row == 0 || row == 15 || tx == 0 || tx == 15;
            // The shared edge is columns 15 and 16. The marks are at 13 and at 16 + 2 = 18, two
            // pixels inside on either side.
            const bool door = (tx == 13 && x < 16) || (tx == 2 && x >= 16);
            const bool mark = door && row >= 4 && row < 12;
            // Pixels are stored blue, green, red, so this is a blue wall colour.
            bytes += wall || mark ? std::string("\xC0\x30\x30", 3) : std::string(3, '\0');
        }
    }
    return bytes;
}

TEST(DkitFloorDialogShots, PicturesMatchTheGoldens) {
    const fs::path folder = makeScratchFolder("editor_tiles_shots");
    const fs::path project = folder / "project";
    ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    // Written before the shots, because one of them passes this path to the dialog it opens.
    writeBytes(folder / "door-both.bmp", doorBothBmp());
    const struct {
        const char* golden;
        // The dialog's name, with an argument after a colon where one is needed, such as a number
        // or the picture to read.
        std::string open;
    } shots[] = {{"tile-settings.png", "tile-settings"},
                 {"tile-settings-2.png", "tile-settings:2"},
                 {"photo-to-map.png", "photo-to-map:" + (folder / "door-both.bmp").string()},
                 {"map-generator-1.png", "map-generator:1"},
                 {"area-pane.png", "area-pane"}};
    for (const auto& shot : shots) {
        const std::string out = (folder / shot.golden).string();
        const DkitResult made = runDkit(
            {"editor", "shot", "--project", project.string(), "--select", "B1", "--open", shot.open, out});
        // Stops here when no picture was made, since there would be nothing to compare.
        ASSERT_EQ(made.status, 0) << shot.golden << ": " << made.err;
        const DkitResult compared = runDkit({"picture", "compare",
                                             fixturePath(std::string("editor/golden/") + shot.golden).string(), out,
                                             "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << shot.golden << ": " << compared.out << compared.err;
    }
    fs::remove_all(folder);
}

}  // namespace
