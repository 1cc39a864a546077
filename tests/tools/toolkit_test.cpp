// dkit toolkit from outside: the gallery and its controls and tables pages against their
// goldens (the text-free ones everywhere, those with text on the reference system, whose font
// packages fix the glyphs), the tolerant picture comparison, the file search and the font cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Debian 12 with scripts/setup's font packages: the system the text goldens were made on.
bool isReferenceSystem() {
    // If the file cannot be opened, line stays empty and the answer is false, so other systems
    // skip the goldens with text.
    std::ifstream version("/etc/debian_version");
    std::string line;
    std::getline(version, line);
    // rfind with position 0 can match only at the start, so this is a prefix test: 12.5 passes and
    // 11.12 does not.
    return line.rfind("12", 0) == 0;
}

class DkitToolkit : public testing::Test {
protected:
    void SetUp() override { out = makeScratchFolder("dkit_toolkit"); }
    void TearDown() override { fs::remove_all(out); }
    fs::path out;
};

// Draws each page into the scratch folder, then has picture compare check it against the golden of
// the same name. The tolerance of 8 lets small colour differences pass.
TEST_F(DkitToolkit, GalleryMatchesItsGoldens) {
    struct Case {
        const char* golden;
        std::vector<std::string> options;
        bool hasText;
    };
    const Case cases[] = {
        {"gallery-notext.png", {"--no-text"}, false},
        {"gallery.png", {}, true},
        {"gallery-dark.png", {"--theme", "dark"}, true},
        {"controls-notext.png", {"--controls", "--no-text"}, false},
        {"controls.png", {"--controls"}, true},
        {"controls-dark.png", {"--controls", "--theme", "dark"}, true},
        {"tables-notext.png", {"--tables", "--no-text"}, false},
        {"tables.png", {"--tables"}, true},
        {"tables-dark.png", {"--tables", "--theme", "dark"}, true},
    };
    for (const Case& c : cases) {
        // Skips only this case, so the pages without text are still checked on every system.
        if (c.hasText && !isReferenceSystem()) continue;
        const fs::path picture = out / c.golden;
        std::vector<std::string> args{"toolkit", "gallery", picture.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const DkitResult made = runDkit(args);
        // Stops the test here, since without a drawn picture the comparison below would only add a
        // second, misleading failure.
        ASSERT_EQ(made.status, 0) << c.golden << ": " << made.err;
        const fs::path diff = out / (std::string("diff-") + c.golden);
        const DkitResult same = runDkit({"picture", "compare", picture.string(),
                                         (fixturePath("toolkit/golden") / c.golden).string(),
                                         "--tolerance", "8", "--diff", diff.string()});
        EXPECT_EQ(same.status, 0) << c.golden << ": " << same.out << " (see " << diff << ")";
    }
}

// Fixes the exit codes of picture compare: 0 for a match, 1 for pictures that differ and 2 for a
// usage error. Both inputs are goldens, so nothing has to be drawn and the result does not depend
// on installed fonts.
TEST_F(DkitToolkit, ToleranceAndDifferencePicture) {
    const fs::path golden = fixturePath("toolkit/golden") / "gallery-notext.png";
    const fs::path dark = fixturePath("toolkit/golden") / "gallery-dark.png";
    const DkitResult exact = runDkit({"picture", "compare", golden.string(), golden.string()});
    EXPECT_EQ(exact.status, 0);
    const fs::path diff = out / "diff.png";
    const DkitResult differs = runDkit({"picture", "compare", golden.string(), dark.string(),
                                        "--tolerance", "8", "--diff", diff.string()});
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.out.find("pixels differ"), std::string::npos);
    EXPECT_TRUE(fs::exists(diff));
    // The two pictures are the same file, so status 2 can only come from the bad tolerance.
    EXPECT_EQ(runDkit({"picture", "compare", golden.string(), golden.string(), "--tolerance", "x"}).status, 2);
    EXPECT_EQ(runDkit({"toolkit", "gallery"}).status, 2);
    EXPECT_EQ(runDkit({"toolkit", "gallery", (out / "g.png").string(), "--theme", "blue"}).status, 2);
    // The two page options exclude each other, even with a valid output path.
    EXPECT_EQ(runDkit({"toolkit", "gallery", "--controls", "--tables", (out / "g.png").string()}).status, 2);
    EXPECT_EQ(runDkit({"toolkit", "gallery", "--tables"}).status, 2);
}

TEST_F(DkitToolkit, SearchFilesAndFonts) {
    // No folder is made here, so the test relies on writeBytes to create m and m/sub.
    for (const char* name : {"m/a.ogg", "m/b.wav", "m/c.mp3", "m/sub/d.ogg"}) writeBytes(out / name, "x");
    const DkitResult found = runDkit({"toolkit", "search-files", (out / "m").string(), "ogg", "wav"});
    EXPECT_EQ(found.status, 0);
    // The mp3 is left out because its extension was not asked for. Subfolders are searched too,
    // and the paths are printed relative to the searched folder.
    EXPECT_EQ(found.out, "a.ogg\nb.wav\nsub/d.ogg\n");

    // There is no isReferenceSystem() check here, so DejaVu Sans has to be installed wherever this
    // test runs.
    const DkitResult font = runDkit({"toolkit", "font", "DejaVu Sans"});
    EXPECT_EQ(font.status, 0) << font.err;
    EXPECT_NE(font.out.find("face: DejaVu Sans\n"), std::string::npos) << font.out;
    EXPECT_NE(font.out.find("weight: 400\n"), std::string::npos) << font.out;
    // The same name in lower case must fail, which shows that the face name is matched with its
    // case.
    const DkitResult missing = runDkit({"toolkit", "font", "dejavu sans"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: dejavu sans is not installed"), std::string::npos) << missing.err;
}

}  // namespace
