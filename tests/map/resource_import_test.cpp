// The catalogue writer and the import of files into a resource kind: what is written reads back
// the same, files are collected in a fixed order within limits, and no copy leaves the kind's
// folder whatever links and ".." say.
#include <gtest/gtest.h>

#include "comma_locale.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "map/game_resource_manager.h"
#include "map/resource_import.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds the bytes of a UTF-16 little-endian file from ASCII text: the byte order mark, then each
// character followed by a zero byte, with a carriage return put before every line feed. The letter
// a and a line feed become FF FE 61 00 0D 00 0A 00.
std::string utf16(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        if (c == '\n') bytes += std::string("\r\0", 2);
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class ResourceFolderTest : public testing::Test {
protected:
    // Everything lives below one root named after the process, so test processes running side by
    // side do not share it. Source and outside folders go beside the project folder P, in which
    // only Data exists at first.
    void SetUp() override {
        previous = platform::setNotifier(notifier);
        const char* tmp = std::getenv("TMPDIR");
        root = fs::path(tmp ? tmp : "/tmp") / ("resource_import_" + std::to_string(::getpid()));
        fs::remove_all(root);
        project = root / "P";
        fs::create_directories(project / "Data");
        picture_io::setProjectFolder(project);
    }
    void TearDown() override {
        platform::setNotifier(previous);
        picture_io::setProjectFolder(fs::current_path());
        fs::remove_all(root);
    }

    std::shared_ptr<platform::RecordingNotifier> notifier = std::make_shared<platform::RecordingNotifier>();
    std::shared_ptr<platform::Notifier> previous;
    fs::path root, project;
};

using CatalogueWriterTest = ResourceFolderTest;

TEST_F(CatalogueWriterTest, EmptyCatalogueAndScales) {
    CommaLocale comma;  // the scale keeps its point under any locale
    GameResourceManager catalogue;
    catalogue.load();
    ASSERT_TRUE(catalogue.save());
    // The whole file is compared byte by byte: lists are written even when empty, in a fixed
    // order, and the enemy images carry a default scale of 1.3.
    EXPECT_EQ(readBytes(project / "Data/ResourceManager.xml"),
              utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceManager>\n\t<BackgroundMusicList></BackgroundMusicList>\n"
                    "\t<BackgroundSoundList></BackgroundSoundList>\n\t<SoundEffectList></SoundEffectList>\n"
                    "\t<EnemyImageList scale=\"1.3\"></EnemyImageList>\n\t<BackgroundList></BackgroundList>\n"
                    "\t<FloorList></FloorList>\n\t<CeilingList></CeilingList>\n\t<WallList></WallList>\n"
                    "\t<DoorList></DoorList>\n</ResourceManager>"));
    // Scales are written with one decimal, whole numbers included. 2.25 is exact in binary, and
    // the tie goes to the even digit, giving 2.2 rather than 2.3.
    const std::pair<float, std::u16string> scales[] = {{0.5f, u"0.5"}, {1.0f, u"1.0"}, {2.25f, u"2.2"}, {12.0f, u"12.0"}};
    for (const auto& [value, text] : scales) {
        catalogue.setScale(ResourceEnemyImage, value);
        EXPECT_EQ(catalogue.toXmlElement()->findElement(u"EnemyImageList")->getAttribute(u"scale"), text);
    }
    // The background kind takes no scale: setting 7 is ignored and it still reports 1, while the
    // 12 left by the loop stays with the enemy images.
    catalogue.setScale(ResourceBackground, 7.0f);
    EXPECT_EQ(catalogue.getScale(ResourceBackground), 1.0f);
    EXPECT_EQ(catalogue.getScale(ResourceEnemyImage), 12.0f);
}

TEST_F(CatalogueWriterTest, WhatIsWrittenReadsBackTheSame) {
    writeBytes(project / "Data/ResourceManager.xml",
               "<ResourceManager><BackgroundMusicList><BGM id=\"2\" path=\"a.ogg\"/><BGM path=\"b.ogg\"/></BackgroundMusicList>"
               "<EnemyImageList scale=\"0.5\"><EnemyImage id=\"0\" path=\"slimes\\green.png\"/></EnemyImageList>"
               "<BackgroundList><Background id=\"1\" path=\"sky.png\" movementType=\"1\" scalingType=\"0\" x=\"9\"/>"
               "</BackgroundList><WallList><Texture id=\"0\" path=\"w.png\"/></WallList></ResourceManager>");
    GameResourceManager catalogue;
    catalogue.load();
    // What is loaded is normalised before writing: the entry without an id gets one, the backslash
    // becomes a slash, and the x attribute of the background is dropped.
    const std::u16string first = catalogue.toXmlElement()->writeElement();
    EXPECT_NE(first.find(u"<BGM id=\"2\" path=\"a.ogg\" />"), std::u16string::npos);
    EXPECT_NE(first.find(u"<BGM id=\"1\" path=\"b.ogg\" />"), std::u16string::npos);  // the next free number
    EXPECT_NE(first.find(u"<EnemyImage id=\"0\" path=\"slimes/green.png\" />"), std::u16string::npos);
    EXPECT_NE(first.find(u"<Background id=\"1\" path=\"sky.png\" movementType=\"1\" scalingType=\"0\" />"), std::u16string::npos);
    EXPECT_NE(first.find(u"<WallList>\r\n\t\t<Texture id=\"0\" path=\"w.png\" />"), std::u16string::npos);
    ASSERT_TRUE(catalogue.save());
    GameResourceManager again;
    again.load();
    // Comparing the complete text after a save and a fresh load shows that the normalised form is
    // stable: ids that were given out stay the same.
    EXPECT_EQ(again.toXmlElement()->writeElement(), first);
}

TEST_F(CatalogueWriterTest, AFileThatDoesNotParseIsNeverReplaced) {
    writeBytes(project / "Data/ResourceManager.xml", "<ResourceManager><BGM");
    GameResourceManager catalogue;
    catalogue.load();
    EXPECT_TRUE(catalogue.isUnread());
    // While the catalogue counts as unread, save() refuses, because writing would replace the
    // damaged file's content with what little was loaded.
    EXPECT_FALSE(catalogue.save());
    EXPECT_EQ(readBytes(project / "Data/ResourceManager.xml"), "<ResourceManager><BGM");
    fs::remove(project / "Data/ResourceManager.xml");
    catalogue.load();  // a missing file: empty lists, writable again
    EXPECT_FALSE(catalogue.isUnread());
    EXPECT_TRUE(catalogue.save());
}

using CollectFilesTest = ResourceFolderTest;

TEST_F(CollectFilesTest, OrderHiddenNamesLinksAndLimits) {
    const fs::path s = root / "S";
    for (const char* name : {"b.OGG", "a.ogg", "a.txt", ".hidden.ogg", "sub/c.mp3", "sub/deeper/d.wav", ".git/e.ogg",
                             "z/f.ogg", "ogg"})
        writeBytes(s / name, "x");
    // This link points back to its own parent, so following it would never end; it adds no
    // entries. A link to a file is collected like a file.
    fs::create_directory_symlink(s, s / "loop");
    fs::create_symlink(s / "a.ogg", s / "link.ogg");
    const std::vector<std::string> all = {"a.ogg", "b.OGG", "link.ogg", "sub/c.mp3", "sub/deeper/d.wav", "z/f.ogg"};
    const CollectedFiles files = collectFiles(s, resourceExtensions(1));
    EXPECT_EQ(files.files, all);
    EXPECT_TRUE(files.stopped.empty());

    // The limit applies to the fixed order, so these are the first two names and not the first two
    // the file system happens to return.
    const CollectedFiles fewer = collectFiles(s, resourceExtensions(1), 2);
    EXPECT_EQ(fewer.files, (std::vector<std::string>{"a.ogg", "b.OGG"}));
    EXPECT_EQ(fewer.stopped, "more than 2 files");
    // S is level 1, sub level 2 and deeper level 3. Reaching the third level ends the collection,
    // so z/f.ogg is missing too although z lies at level 2.
    const CollectedFiles shallow = collectFiles(s, resourceExtensions(1), 100, 2);
    EXPECT_EQ(shallow.files, (std::vector<std::string>{"a.ogg", "b.OGG", "link.ogg", "sub/c.mp3"}));
    EXPECT_EQ(shallow.stopped, "the folder tree is deeper than 2 levels");
    EXPECT_TRUE(collectFiles(root / "none", resourceExtensions(1)).files.empty());
    EXPECT_EQ(collectFiles(root / "none", resourceExtensions(1)).errors.size(), 1u);
}

using ImportTest = ResourceFolderTest;

TEST_F(ImportTest, NothingIsCopiedOutsideTheKindsFolder) {
    const fs::path bgm = project / "Audio/BGM";
    writeBytes(bgm / "in.ogg", "in");
    writeBytes(root / "S/a.ogg", "a");
    writeBytes(root / "outside/keep.ogg", "keep");
    fs::create_directory_symlink(root / "outside", bgm / "out");  // a sub-folder link that leads out
    fs::create_directory_symlink(bgm, root / "S/toBgm");           // a source folder link that leads in

    // Name checks come before the file is looked up: x\y.ogg and a.txt do not exist, yet are
    // refused for their names. ../S/a.ogg is refused although it leads back into S. missing.ogg
    // passes these checks, and the system's message becomes its reason.
    ImportPlan plan = planResourceImport(project, 1, root / "S",
                                         {"../S/a.ogg", "toBgm/in.ogg", "a.ogg", "x\\y.ogg", "a.txt", "missing.ogg"});
    ASSERT_TRUE(plan.error.empty()) << plan.error;
    const std::vector<std::pair<ImportAction, std::string>> planned = {
        {ImportAction::Skipped, "the name leaves its folder"},
        {ImportAction::Inside, ""},
        {ImportAction::Copy, ""},
        {ImportAction::Skipped, "the name holds a backslash"},
        {ImportAction::Skipped, "not a sound file of kind 1"},
        {ImportAction::Failed, "No such file or directory"},
    };
    ASSERT_EQ(plan.sources.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
        EXPECT_EQ(plan.sources[i].action, planned[i].first) << i;
        EXPECT_EQ(plan.sources[i].reason, planned[i].second) << i;
    }
    EXPECT_EQ(plan.sources[1].entryPath, "in.ogg");

    // The folder of the source is the kind's folder reached through "..": inside, not copied.
    ImportPlan dotted = planResourceImport(project, 1, project / "Audio/BGM/../BGM", {"in.ogg"});
    ASSERT_EQ(dotted.sources.size(), 1u);
    EXPECT_EQ(dotted.sources[0].action, ImportAction::Inside);

    // A copy whose place lies behind a link out of the folder is refused.
    writeBytes(root / "T/out/new.ogg", "new");
    // The name holds no "..", but Audio/BGM/out is a link to the outside folder, so the place must
    // be judged after links are resolved.
    ImportPlan linked = planResourceImport(project, 1, root / "T", {"out/new.ogg"});
    ASSERT_EQ(linked.sources.size(), 1u);
    EXPECT_EQ(linked.sources[0].action, ImportAction::Skipped);
    EXPECT_EQ(linked.sources[0].reason, "its place in the kind's folder lies outside it");

    GameResourceManager catalogue;
    // false does not mean that nothing was done: with refused and failed sources in the plan,
    // a.ogg is still copied and entered.
    EXPECT_FALSE(runResourceImport(plan, catalogue, [](const ImportSource&) { return ClashAnswer::Replace; }));
    EXPECT_EQ(plan.sources[2].action, ImportAction::Copied);
    EXPECT_EQ(readBytes(bgm / "a.ogg"), "a");
    EXPECT_FALSE(fs::exists(root / "outside/new.ogg"));
    // in.ogg was not copied but gets an entry all the same, as it already lies in the folder.
    // Entries follow the order of the sources.
    ASSERT_EQ(catalogue.getList(1).getCount(), 2);
    EXPECT_EQ(catalogue.getList(1).get(0)->getPath(), "in.ogg");
    EXPECT_EQ(catalogue.getList(1).get(1)->getPath(), "a.ogg");
}

TEST_F(ImportTest, AKindFolderThatIsAFileStopsTheImport) {
    writeBytes(project / "Audio/BGM", "file");
    writeBytes(root / "S/a.ogg", "a");
    ImportPlan plan = planResourceImport(project, 1, root / "S", {"a.ogg"});
    // Here the plan as a whole has an error, unlike the reasons kept per source; running it
    // returns false and leaves the catalogue and the file alone.
    EXPECT_FALSE(plan.error.empty());
    GameResourceManager catalogue;
    EXPECT_FALSE(runResourceImport(plan, catalogue, [](const ImportSource&) { return ClashAnswer::Skip; }));
    EXPECT_EQ(catalogue.getList(1).getCount(), 0);
    EXPECT_EQ(readBytes(project / "Audio/BGM"), "file");
}

TEST_F(ImportTest, WindowsCasedKindFolderIsFoundAndClashesAreAsked) {
    writeBytes(project / "graphics/enemies/slime.png", "old");
    writeBytes(root / "S/slime.PNG", "new");
    writeBytes(root / "S/slime.png", "new");
    ImportPlan plan = planResourceImport(project, 4, root / "S", {"slime.png", "slime.PNG"});
    ASSERT_EQ(plan.sources.size(), 2u);
    // The folder in lower case is found and used, but files are matched by exact case, so
    // slime.png clashes with the old one and slime.PNG does not. This needs a file system that
    // tells the two names apart.
    EXPECT_EQ(plan.targetFolder, project / "graphics/enemies");
    EXPECT_EQ(plan.sources[0].action, ImportAction::Clash);
    EXPECT_EQ(plan.sources[1].action, ImportAction::Copy);
    GameResourceManager catalogue;
    int asked = 0;
    EXPECT_TRUE(runResourceImport(plan, catalogue, [&](const ImportSource& source) {
        ++asked;
        EXPECT_EQ(source.entryPath, "slime.png");
        return ClashAnswer::Skip;
    }));
    EXPECT_EQ(asked, 1);
    // A clash answered with Skip keeps its action and the old file and adds no entry, yet the run
    // still returns true.
    EXPECT_EQ(plan.sources[0].action, ImportAction::Clash);
    EXPECT_EQ(readBytes(project / "graphics/enemies/slime.png"), "old");
    ASSERT_EQ(catalogue.getList(4).getCount(), 1);
    EXPECT_EQ(catalogue.getList(4).get(0)->getPath(), "slime.PNG");
}

}  // namespace
