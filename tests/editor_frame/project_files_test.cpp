// The project data files the dialogs edit: string table rows, the system record, the map page
// template store and the page's pieces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "database/system_database.h"
#include "editor/frame/map_html_page.h"
#include "editor/frame/string_table_file.h"
#include "editor/frame/system_settings.h"
#include "fixture_files.h"
#include "foundation/game_data_io.h"
#include "foundation/language_setting.h"
#include "foundation/xml_element_lookup.h"
#include "foundation/xml_parser.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"

namespace project_files_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Exercises the code beneath the dialogs without any window: files are written as text under a
// temporary root, read through the store or database concerned, changed, saved and read again to
// prove what reached the disk. SetUp points the process-wide GameDataIO at the root's Data folder,
// which the system record test relies on; the string table and template tests pass their own
// paths. The last test needs no files and checks the page helpers on literals.
class ProjectFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("project-files-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        GameDataIO::getInstance().setDataFolder(root / "Data");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(ProjectFiles, StringRowsAreNotDecodedTwice) {
    // The parser turns &amp;lt; into the text &lt;, and decoding that again would give a bare
    // less-than sign. Of the four children, other is skipped, while the string without a name and
    // the one without text both count as rows.
    dkit::writeText(root / "in.xml", "<StringTable><string name=\"lt\">&amp;lt;</string><other name=\"x\">y</other>"
                           "<string>&#8206;</string><string name=\"e\"></string></StringTable>");
    StringTableFile file;
    ASSERT_TRUE(file.read(root / "in.xml"));
    ASSERT_EQ(file.getRows().size(), 3u);
    EXPECT_EQ(file.getRows()[0].value, u"&lt;");
    EXPECT_EQ(file.getRows()[1].name, u"");
    EXPECT_EQ(file.getRows()[1].value, u"\u200E");
    ASSERT_TRUE(file.save(root / "out.xml"));
    StringTableFile again;
    ASSERT_TRUE(again.read(root / "out.xml"));
    ASSERT_EQ(again.getRows().size(), 3u);
    EXPECT_EQ(again.getRows()[0].value, u"&lt;");
    ASSERT_TRUE(again.save(root / "out2.xml"));
    // The two saved files are compared with each other, not with in.xml, because saving does not
    // carry the other element along.
    EXPECT_EQ(readWholeFile(root / "out.xml"), readWholeFile(root / "out2.xml"));

    dkit::writeText(root / "bad.xml", "<StringTable><string");
    EXPECT_FALSE(file.read(root / "bad.xml"));
    // The object still held three rows from in.xml; a failed read must not leave them behind.
    EXPECT_TRUE(file.getRows().empty());
}

TEST_F(ProjectFiles, SystemRecordKeepsItsOptionalFormulaAndOtherBits) {
    dkit::writeText(root / "Data/System.xml", "<System><data title=\"old\" autoSaveFlags=\"6\" /></System>");
    ASSERT_TRUE(loadSystemDatabase("System.xml", 1));
    EXPECT_EQ(getSellingPriceFormulaId(), -1);
    // The title is stored while language 1 is current and must still be what getName(0) returns.
    // The setting is process-wide, so it goes back to 0 before the checks.
    LanguageSetting::getInstance().setCurrentLanguage(1);
    SystemValues values = currentSystemValues();
    values.title = u"New";
    values.autoSave = true;
    values.itemLimit = 3;
    ASSERT_TRUE(storeSystemValues(values));
    LanguageSetting::getInstance().setCurrentLanguage(0);
    const SystemDatabaseData* record = SystemDatabase::getInstance().getSettings();
    EXPECT_EQ(record->getName(0), u"New");
    // The file's 6 is 4 and 2; turning auto save on adds bit 1 and keeps both, giving 7.
    EXPECT_EQ(record->getAutoSaveFlags(), 7);
    // 3 is below the lowest limit and is raised to 8.
    EXPECT_EQ(record->getItemLimit(), 8);
    // Looks for the word sell in two-byte little-endian characters: with the formula id at -1 no
    // such attribute may be written. The explicit length 8 is needed because the string would
    // otherwise end at its first zero byte.
    EXPECT_EQ(readWholeFile(root / "Data/System.xml").find(std::string("s\0e\0l\0l\0", 8)), std::string::npos);
    values.sellingPriceFormulaId = 4;
    ASSERT_TRUE(storeSystemValues(values));
    // Reloading shows that the 4 was written to the file and not just kept in memory.
    ASSERT_TRUE(loadSystemDatabase("System.xml", 1));
    EXPECT_EQ(getSellingPriceFormulaId(), 4);
}

TEST_F(ProjectFiles, TemplateStoreFallsBackToTheDefaultAndSavesOnlyPerUser) {
    const struct {
        const char* file;
        const char16_t* expected;  // null: the default template
    } cases[] = {
        {"not xml", nullptr},
        {"<Settings><Export id='other'><![CDATA[x]]></Export></Settings>", nullptr},
        {"<Settings><A><B id='maze'><![CDATA[%output%!]]></B></A></Settings>", u"%output%!"},
    };
    // The third case shows that the id decides, not the element's name or depth: a B inside an A
    // is found. A fresh store for each case keeps an earlier template from carrying over.
    for (const auto& c : cases) {
        dkit::writeText(root / "Settings.xml", c.file);
        MapPageTemplateStore store;
        store.loadFile(root / "Settings.xml");
        EXPECT_EQ(store.getTemplate(), c.expected ? std::u16string(c.expected) : defaultMapPageTemplate()) << c.file;
    }
    MapPageTemplateStore store;
    store.setSavePath(root / "user/Settings.xml");
    store.loadFile(root / "Settings.xml");
    std::string error;
    // Nothing here has made the user folder, so the store has to create it while saving.
    ASSERT_TRUE(store.store(u"<p>%title%</p>", &error)) << error;
    MapPageTemplateStore reread;
    reread.loadFile(root / "user/Settings.xml");
    EXPECT_EQ(reread.getTemplate(), u"<p>%title%</p>");
    ASSERT_TRUE(reread.store(u"", &error));
    EXPECT_EQ(reread.getTemplate(), defaultMapPageTemplate());
    // The path runs through Settings.xml, a regular file, so no folder can be made there and the
    // save has to fail.
    reread.setSavePath(root / "user/Settings.xml/not-a-folder/Settings.xml");
    EXPECT_FALSE(reread.store(u"x", &error));
    EXPECT_EQ(error, "Couldn't save " + (root / "user/Settings.xml/not-a-folder/Settings.xml").string());
    // A failed save leaves the template as it was, without taking over the x.
    EXPECT_EQ(reread.getTemplate(), defaultMapPageTemplate());
}

// The project's template is read from its Resources folder, but not when that file is a link
// leading out of the project folder.
TEST_F(ProjectFiles, TheProjectsTemplateIsNotReadThroughALinkOutOfIt) {
    const fs::path project = root / "project";
    const fs::path file = project / "Resources/Settings.xml";
    fs::create_directories(file.parent_path());
    dkit::writeText(root / "outside.xml", "<Settings><Export id='maze'><![CDATA[%output% outside]]></Export></Settings>");
    const struct {
        bool link;
        std::u16string expected;
    } cases[] = {{false, u"%output% inside"}, {true, defaultMapPageTemplate()}};
    for (const auto& c : cases) {
        // Clears the previous round's file. Creating a link fails if the name is taken, and
        // removing a link leaves its target alone.
        fs::remove(file);
        if (c.link) fs::create_symlink(root / "outside.xml", file);
        else dkit::writeText(file, "<Settings><Export id='maze'><![CDATA[%output% inside]]></Export></Settings>");
        MapPageTemplateStore store;
        store.setSavePath(root / "user/Settings.xml");
        // Neither the program folder nor the user file exists in this test, so a template other
        // than the default can come only from the project.
        store.load(root / "program", project);
        EXPECT_EQ(store.getTemplate(), c.expected) << c.link;
    }
}

TEST_F(ProjectFiles, PagePieces) {
    // The ampersands of the inserted entities are not escaped a second time.
    EXPECT_EQ(escapeHtml(u"<a href=\"x\">'&'</a>"), u"&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // Each line starts with its number of children, which follow it depth first: Cave's 2 claims
    // B1 and B2, and Last belongs to Project again. Lines with children are left out of the
    // results themselves, and a map without children yields its own name.
    const std::string tree = "3 8288 Project\n0 4096 Town\n2 12384 Cave\n0 4096 B1\n0 4096 B2\n0 4096 Last\n";
    EXPECT_EQ(mapsUnder(tree, "Cave"), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(mapsUnder(tree, "Project"), (std::vector<std::string>{"Town", "B1", "B2", "Last"}));
    EXPECT_EQ(mapsUnder(tree, "B2"), (std::vector<std::string>{"B2"}));
    EXPECT_TRUE(mapsUnder(tree, "None").empty());

    XMLParser document;
    ASSERT_TRUE(document.parse(u"<r id='a'><x><y id='maze' n='1'/></x><z id='maze' n='2'/><w/></r>"));
    // The search goes in document order and into children, so the nested y comes before z.
    EXPECT_EQ(findElementById(document, u"id", u"maze")->getAttribute(u"n"), u"1");
    // This lands on x, the first element without an id attribute, and passes over r, whose id is
    // a.
    EXPECT_EQ(findElementById(document, u"id", u"")->getName(), u"x");
    // A parser that has parsed nothing has no root to search, and the result is null.
    EXPECT_EQ(findElementById(XMLParser(), u"id", u""), nullptr);
}

}  // namespace
}  // namespace project_files_test
