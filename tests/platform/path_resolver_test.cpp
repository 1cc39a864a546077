#include "platform/path_resolver.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/notifier.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using platform::PathResolver;

namespace {

std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}
void recordWarning(const std::string& line) { warnings().push_back(line); }

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.write("Graphics/Town.PNG", "png");
        tree.write("Scripts/Global.txt", "script");
        tree.write("\xC3\x84rger.txt", "latin");            // Ärger.txt
        tree.write("\xEF\xBC\xA1\xEF\xBC\xA2.txt", "wide");  // ＡＢ.txt (full-width)
        tree.write("\x83\x65\x83\x58\x83\x67.txt", "cp932"); // テスト.txt stored in CP932
        tree.write("Stra\xC3\x9F" "e.txt", "sharp s");
        warnings().clear();
        platform::setWarningSink(recordWarning);
    }
    void TearDown() override { platform::setWarningSink(nullptr); }

    std::string resolved(const PathResolver& resolver, std::string_view stored) {
        const platform::PathResult result = resolver.resolve(stored);
        if (!result) return "error: " + result.error();
        return result.path().lexically_relative(tree.path()).string();
    }

    ScratchFolder tree;
};

}  // namespace

TEST_F(PathResolverTest, MatchesStoredPathsIgnoringCaseAndSeparators) {
    PathResolver resolver(tree.path());
    const struct { const char* stored; const char* expected; } cases[] = {
        {"graphics\\town.png", "Graphics/Town.PNG"},
        {"Graphics/Town.PNG", "Graphics/Town.PNG"},
        {".\\SCRIPTS\\\\global.TXT", "Scripts/Global.txt"},
        {"Scripts/./Global.txt/", "Scripts/Global.txt"},
        {"\xC3\xA4RGER.txt", "\xC3\x84rger.txt"},                       // Latin-1 letters fold
        {"\xEF\xBD\x81\xEF\xBD\x82.TXT", "\xEF\xBC\xA1\xEF\xBC\xA2.txt"},  // so do full-width ones
        {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt", "\x83\x65\x83\x58\x83\x67.txt"},
        // Missing parts are kept as given, so opening the result reports the missing file.
        {"graphics\\Missing.png", "Graphics/Missing.png"},
        {"nowhere/Town.PNG", "nowhere/Town.PNG"},
        {"scripts/global.txt/below", "Scripts/Global.txt/below"},
        // Only letters fold: "ß" is no "ss".
        {"STRASSE.txt", "STRASSE.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(resolver, c.stored), c.expected) << c.stored;
    EXPECT_EQ(resolver.resolve(std::u16string(u"GRAPHICS\\TOWN.png")).path(),
              tree.path() / "Graphics/Town.PNG");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PathResolverTest, RefusesPathsThatLeaveTheRootNamingThem) {
    PathResolver resolver(tree.path());
    const std::string cases[] = {
        "", "..\\x", "Graphics/../../x", "/etc/passwd", "\\x", "\\\\server\\share\\x",
        "C:\\x", "c:x", std::string("Graphics\0/x", 11), ".", "./",
    };
    for (const std::string& stored : cases) {
        const platform::PathResult result = resolver.resolve(stored);
        ASSERT_FALSE(result) << stored;
        std::string shown = stored;
        if (const size_t nul = shown.find('\0'); nul != std::string::npos) shown.replace(nul, 1, "\\0");
        EXPECT_NE(result.error().find("\"" + shown + "\""), std::string::npos) << result.error();
    }
    // A colon later in a name is an ordinary character on this system.
    EXPECT_TRUE(resolver.resolve("Graphics/a:b"));
}

TEST_F(PathResolverTest, ExactMatchWinsElseFirstInByteOrderWithOneWarning) {
    tree.write("Maps/a.map", "small");
    tree.write("Maps/A.MAP", "capital");
    PathResolver resolver(tree.path());
    EXPECT_EQ(resolved(resolver, "maps/a.map"), "Maps/a.map");
    EXPECT_EQ(resolved(resolver, "maps/A.MAP"), "Maps/A.MAP");
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(resolved(resolver, "maps/A.map"), "Maps/A.MAP");
    EXPECT_EQ(resolved(resolver, "MAPS/a.MAP"), "Maps/A.MAP");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("maps/A.map"), std::string::npos) << warnings()[0];
}

TEST_F(PathResolverTest, SymbolicLinksMustStayInsideTheRoot) {
    ScratchFolder outside;
    outside.write("secret.txt", "x");
    fs::create_directory_symlink("Graphics", tree / "Alias");
    fs::create_directory_symlink(outside.path(), tree / "Out");
    fs::create_symlink(outside / "secret.txt", tree / "secret.txt");
    fs::create_symlink(outside / "new.txt", tree / "dangling.txt");
    fs::create_directory_symlink("/tmp", tree / "tmp");
    PathResolver resolver(tree.path());

    EXPECT_EQ(resolved(resolver, "alias\\town.png"), "Alias/Town.PNG");
    for (const char* stored : {"out/secret.txt", "Out", "secret.txt", "dangling.txt", "tmp", "tmp\\x"}) {
        const platform::PathResult result = resolver.resolve(stored);
        ASSERT_FALSE(result) << stored;
        EXPECT_NE(result.error().find(stored), std::string::npos) << result.error();
    }
    // Writing through a link to a file that does not exist yet would create it outside.
    EXPECT_FALSE(resolver.resolveForWrite("dangling.txt"));
    EXPECT_FALSE(resolver.resolveForWrite("Out/new.txt"));
}

TEST_F(PathResolverTest, ResolveForWriteKeepsTheLastComponentAsGiven) {
    PathResolver resolver(tree.path());
    EXPECT_EQ(resolver.resolveForWrite("graphics\\town.png").path(), tree / "Graphics/town.png");
    EXPECT_EQ(resolver.resolveForWrite("GRAPHICS/Town.PNG").path(), tree / "Graphics/Town.PNG");
    EXPECT_EQ(resolver.resolveForWrite("new\\Folder\\x.txt").path(), tree / "new/Folder/x.txt");
    EXPECT_FALSE(resolver.resolveForWrite("..\\x.txt"));
}

TEST_F(PathResolverTest, CachedListingsFollowChanges) {
    PathResolver resolver(tree.path());
    resolver.setRevalidationInterval(60 * 60 * 1000);
    EXPECT_EQ(resolved(resolver, "graphics/town.png"), "Graphics/Town.PNG");

    // A name missing from the cached listing makes the resolver look at the folder again.
    tree.write("Graphics/Castle.png", "new");
    EXPECT_EQ(resolved(resolver, "graphics/CASTLE.PNG"), "Graphics/Castle.png");

    // A file this layer writes is seen at once, even when the folder's time stamp has not
    // visibly changed: the exact name now wins over the cached case-insensitive match.
    ASSERT_FALSE(platform::saveFileAtomically(tree / "Graphics/town.png", "exact"));
    EXPECT_EQ(resolved(resolver, "graphics/town.png"), "Graphics/town.png");

    // Others' removals are seen once the listing is cleared or looked at again.
    fs::remove(tree / "Graphics/town.png");
    resolver.clearCache();
    EXPECT_EQ(resolved(resolver, "graphics/town.png"), "Graphics/Town.PNG");
}

// The project's rule for a folder or file, judged by its place once links are followed: a path
// below the project through no link at all is inside without its canonical path being made; one
// with a link anywhere below the project, a "..", or a part that does not exist yet is judged
// the long way, and the two must agree.
TEST_F(PathResolverTest, FolderWithinProjectFollowsEveryLinkBelowTheProject) {
    ScratchFolder outside;
    outside.write("Elsewhere/secret.xml", "x");
    const fs::path project = tree.path();
    fs::create_directory_symlink(project / "Graphics", project / "Inside");
    fs::create_directory_symlink(outside / "Elsewhere", project / "Out");
    fs::create_symlink(outside / "Elsewhere/secret.xml", project / "Scripts/Linked.txt");
    fs::create_directory_symlink(project / "Nothing", project / "Dangling");
    fs::create_directory_symlink(project, outside / "ProjectLink");
    const struct {
        fs::path project;
        std::string below;
        bool inside;
    } cases[] = {
        {project, "Graphics/Town.PNG", true},
        {project, "Graphics/", true},
        {project, "Graphics/./Town.PNG", true},
        {project, "Inside/Town.PNG", true},
        {project, "Out/secret.xml", false},
        {project, "Out", false},
        {project, "Scripts/Linked.txt", false},
        {project, "Graphics/../../" + outside.path().filename().string() + "/Elsewhere", false},
        {project, "New/Folder", true},
        {project, "Out/New/Folder", false},
        {project, "Dangling/New", false},
        {outside / "ProjectLink", "Graphics/Town.PNG", true},
        {outside / "ProjectLink/", "Scripts/Linked.txt", false},
        {outside / "ProjectLink", "Out/secret.xml", false},
    };
    for (const auto& [root, below, inside] : cases) {
        const std::string folder = root.string() + (root.string().back() == '/' ? "" : "/") + below;
        EXPECT_EQ(platform::folderWithinProject(folder, root), inside) << folder;
    }
}
