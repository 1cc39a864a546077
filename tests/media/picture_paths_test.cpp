// Which picture paths reach which files: paths stored in project data stay inside the project
// folder; paths the program chose may name any file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/exception.h"
#include "media/picture_io.h"
#include "picture_fixtures.h"
#include "picture_test_support.h"

TEST(PicturePaths, StoredPathsNeverLeaveTheProjectWhileProgramPathsMayNameAnyFile) {
    const auto root = scratchFolder("picture_paths");
    const auto project = root / "project";
    const auto outside = root / "outside";
    const std::string bmp = picture_fixtures::sampleBmp(24, false);
    writeFile(project / "Graphics" / "a.bmp", bmp);
    writeFile(outside / "a.bmp", bmp);
    std::filesystem::create_directory_symlink(outside, project / "link");
    picture_io::setProjectFolder(project);

    const std::u16string outsideFile = u16(outside / "a.bmp");
    struct Case {
        std::u16string path;
        bool stored;   // reaches a file as a stored path
        bool program;  // reaches a file as a path the program chose
    };
    const Case cases[] = {
        {u"Graphics/a.bmp", true, true},
        {u"graphics\\A.BMP", true, true},
        {outsideFile, false, true},
        {u"C:\\a.bmp", false, false},
        {u"\\\\server\\a.bmp", false, false},
        {u"\\Graphics\\a.bmp", false, false},
        {u"../outside/a.bmp", false, false},
        {u"link/a.bmp", false, false},
        {u"Graphics/missing.bmp", false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(picture_io::resolveStored(c.path).has_value(), c.stored) << label;
        EXPECT_EQ(picture_io::resolveProgramFile(c.path).has_value(), c.program) << label;
        Bitmap stored;
        bool loaded = false;
        try {
            loaded = stored.load(c.path) && !stored.isEmpty();
        } catch (const Exception&) {
        }
        EXPECT_EQ(loaded, c.stored) << label;
    }
    picture_io::setProjectFolder(std::filesystem::current_path());
}
