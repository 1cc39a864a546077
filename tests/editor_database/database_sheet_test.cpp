// The "Database" sheet: what opening loads (and never writes), the characters' sources, the
// start tab, lazily built pages, Cancel restoring memory from the files, the area port.
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "editor/database/attribute_page.h"
#include "editor/database/database_sheet.h"
#include "editor/database/enemy_table_page.h"
#include "editor/database/pending_sheet_page.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "toolkit/button.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace database_sheet_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Every run of the test program gets its own folder, named by process id, so parallel runs do not
// share files. The databases are singletons that outlive a test, so a test cannot count on empty
// lists before it has loaded them.
struct SheetTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("editor-sheet-" + std::to_string(::getpid()));
    platform::ScopedRecordingNotifier notes;
    // Copied while the fixture is built, before a test body can replace the factory; TearDown
    // assigns it back through the same reference.
    SheetPageFactory savedFactory = databaseSheetPageFactory();

    void SetUp() override {
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        // The sheet remembers its last tab across runs, so a tab left by an earlier test would
        // otherwise decide which page opens first.
        setDatabaseStartTab(0);
    }
    void TearDown() override {
        GameDataIO::getInstance().resetDataFolder();
        fs::remove_all(folder);
        databaseSheetPageFactory() = savedFactory;
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next load reads it. An existing file is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / "Data" / name) << text; }
    // Takes the recorded calls in order and keeps only their texts. A call whose result is dropped
    // discards what was reported up to then.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& call : notes->takeCalls()) texts.push_back(call.text);
        return texts;
    }
};

TEST_F(SheetTest, OpeningAnEmptyProjectLoadsTheMinimumsAndWritesNothing) {
    loadSheetDatabases();
    const std::vector<std::pair<const char*, int>> counts = {
        {"Skills", SkillDatabase::getInstance().size()},         {"Items", MyrItemList::getInstance().size()},
        {"Classes", MyrCharClassList::getInstance().size()},     {"Races", MyrCharRace::getInstance().size()},
        {"Enemies", MyrEnemyList::getInstance().size()},         {"Action", EnemyActionList::getInstance().size()},
        {"States", StateDatabase::getInstance().size()},         {"Attributes", MyrAttributeList::getInstance().size()},
        {"EnemyTables", EnemyTableDatabase::getInstance().size()}, {"ItemTables", ItemTableList::getInstance().size()},
        {"Chars", MyrCharacterList::getInstance().size()}};
    // Matched to the counts by position, so both lists must keep the same order: the third entry
    // says 16 classes, the last says no characters, as there is no save to take them from.
    const std::vector<int> expected = {255, 255, 16, 64, 255, 255, 16, 16, 64, 64, 0};
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i].second, expected[i]) << counts[i].first;
    // Loading fills the lists in memory up to their minimum sizes; an empty folder shows that
    // those default records were not written out.
    EXPECT_TRUE(fs::is_empty(folder / "Data"));
}

TEST_F(SheetTest, CharactersComeFromTheListElseTheSaveElseNowhere) {
    write("Save.xml", "<Save><CharacterList><Character id=\"0\" name=\"Alice\"/><Character id=\"1\" name=\"Bob\"/>"
                      "</CharacterList></Save>");
    loadSheetDatabases();
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 2);
    // The two characters were taken from the save; opening must not turn them into a list file of
    // their own.
    EXPECT_FALSE(fs::exists(folder / "Data/CharacterList.xml"));

    write("Save.xml", "not xml");
    // Drops what the first load reported, so the texts read below belong to the load of the broken
    // save.
    messages();
    loadSheetDatabases();
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 0);
    const std::vector<std::string> texts = messages();
    ASSERT_FALSE(texts.empty());
    // Only the last text is compared, so other messages may come before it.
    EXPECT_EQ(texts.back(), "Data/Save.xml could not be read; the Chars tab starts empty.");

    // Characters of an earlier opening do not come back without a save.
    write("Save.xml", "<Save><CharacterList><Character id=\"0\" name=\"Alice\"/></CharacterList></Save>");
    // Puts Alice in memory first. The second load then finds neither a list nor a save and has to
    // empty the list itself.
    loadSheetDatabases();
    fs::remove(folder / "Data/Save.xml");
    loadSheetDatabases();
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 0);
}

// Searches the visible top-level windows by title, so a null result also means that the sheet is
// closed or hidden.
toolkit::DialogHost* sheetHost() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Database") return dynamic_cast<toolkit::DialogHost*>(top);
    }
    return nullptr;
}

// Clicks the first child whose caption matches exactly. A missing caption is a non-fatal failure,
// so the caller carries on.
void clickSheetButton(const char* text) {
    for (QWidget* child : toolkit::getChildWindows(sheetHost())) {
        if (toolkit::getWindowText(child) == text) {
            QTest::mouseClick(child, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text;
}

// A page that counts its builds.
class CountingPage : public PendingSheetPage {
public:
    // Static because the sheet creates and owns the pages: the list must be readable after they
    // are gone. It also spans sheet runs, so a test clears it first.
    static inline std::vector<int> built;
    CountingPage(int tab, std::string title) : PendingSheetPage(std::move(title)), tab(tab) {}
    // Recorded here and not in the constructor, so that a page counts only when its dialog is
    // really initialised.
    bool onInitDialog() override {
        built.push_back(tab);
        return PendingSheetPage::onInitDialog();
    }
    int tab;
};

TEST_F(SheetTest, StartTabLazyPagesAndCancelRestoringMemory) {
    CountingPage::built.clear();
    databaseSheetPageFactory() = [](int tab, const std::string& title) -> std::unique_ptr<toolkit::Dialog> {
        return std::make_unique<CountingPage>(tab, title);
    };
    int refreshes = 0;
    // Queued before the sheet opens, because runDatabaseSheet returns only after the sheet closes.
    // The timer fires inside the sheet's event loop, where the clicks can reach it.
    QTimer::singleShot(0, [] {
        ASSERT_NE(sheetHost(), nullptr);
        sheetHost()->findChild<QTabBar*>()->setCurrentIndex(4);
        clickSheetButton("OK");
    });
    EXPECT_TRUE(runDatabaseSheet(nullptr, [&] { ++refreshes; }));
    EXPECT_EQ(getDatabaseStartTab(), 4);
    // Page 0 is built at opening and page 4 when its tab is chosen; the tabs nobody visited do not
    // appear.
    EXPECT_EQ(CountingPage::built, (std::vector<int>{0, 4}));
    EXPECT_EQ(refreshes, 1);

    // An edit in memory that Cancel takes back.
    QTimer::singleShot(0, [] {
        ASSERT_NE(sheetHost(), nullptr);
        EXPECT_EQ(sheetHost()->findChild<QTabBar*>()->currentIndex(), 4);
        // Changes the record behind the page's back. No file holds an attribute, so after Cancel
        // the name is the default empty one again.
        MyrAttributeList::getInstance().get(0)->setName(u"Edited");
        clickSheetButton("Cancel");
    });
    EXPECT_FALSE(runDatabaseSheet(nullptr, [&] { ++refreshes; }));
    EXPECT_EQ(MyrAttributeList::getInstance().get(0)->getName(), u"");
    EXPECT_EQ(getDatabaseStartTab(), 4);
    // One refresh for the run ended by OK and one for the run ended by Cancel.
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(fs::is_empty(folder / "Data"));
}

// Leaves a missing caption to the caller as null, unlike clickSheetButton, which reports it.
QWidget* sheetChild(const char* text) {
    for (QWidget* child : toolkit::getChildWindows(sheetHost())) {
        if (toolkit::getWindowText(child) == text) return child;
    }
    return nullptr;
}

// Hidden children are skipped, since pages visited earlier may still exist behind the front one.
// The cast gives null when the page in front is of another type.
template <class Page>
Page* frontPage() {
    for (QWidget* child : toolkit::getChildWindows(sheetHost())) {
        if (!child->isVisible()) continue;
        if (auto* page = dynamic_cast<Page*>(toolkit::findObject(child))) return page;
    }
    return nullptr;
}

// Every real page filling its controls as it opens (the first, and each tab as it is visited)
// leaves Apply off: nothing was edited yet.
TEST_F(SheetTest, OpeningAndVisitingEveryPageLeavesApplyOff) {
    setDatabaseStartTab(0);
    std::vector<int> enabledOn;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(sheetHost(), nullptr);
        QWidget* apply = sheetChild("Apply");
        ASSERT_NE(apply, nullptr);
        auto* tabs = sheetHost()->findChild<QTabBar*>();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Lets queued events of the newly shown page run first, so a late change notice would
            // still be seen in the Apply button.
            QApplication::processEvents();
            if (apply->isEnabled()) enabledOn.push_back(tab);
        }
        clickSheetButton("Cancel");
    });
    EXPECT_FALSE(runDatabaseSheet(nullptr, [] {}));
    EXPECT_TRUE(enabledOn.empty()) << testing::PrintToString(enabledOn);
}

// The real pages in the sheet: Apply is off at opening, on after an edit, off after an Apply that
// saved and still on after one that failed (an unread Attributes.xml refuses); leaving a tab
// stores its record at once; Escape leaves the sheet open.
TEST_F(SheetTest, ApplyFollowsEditsAndSavesAndLeavingATabStores) {
    // Cut off in the middle of a tag, so reading it fails. The last check of this test expects
    // these same bytes.
    write("Attributes.xml", "<Attributes><data");
    setDatabaseStartTab(databaseSheetTab("EnemyTables"));
    // Four samples: at opening (off), after typing "Cave" (on), after the first Apply (off), and
    // after the Apply that follows the attribute edit (on).
    std::vector<bool> applyEnabled;
    std::u16string storedOnLeaving;
    bool openAfterEscape = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(sheetHost(), nullptr);
        QWidget* apply = sheetChild("Apply");
        ASSERT_NE(apply, nullptr);
        applyEnabled.push_back(apply->isEnabled());
        auto* tables = frontPage<EnemyTableDialog>();
        ASSERT_NE(tables, nullptr);
        tables->getNameField().selectAll();
        tables->getNameField().insertText("Cave");
        applyEnabled.push_back(apply->isEnabled());
        QTest::keyClick(tables->getNameField().getHWND(), Qt::Key_Escape);
        openAfterEscape = sheetHost() != nullptr;
        sheetHost()->findChild<QTabBar*>()->setCurrentIndex(databaseSheetTab("Attributes"));
        // Read before Apply is clicked, so only leaving the tab can have stored the name. It is
        // copied out because Cancel later reloads the lists.
        storedOnLeaving = EnemyTableDatabase::getInstance().get(0)->getName();
        // Attributes are still unedited at this point, so their unread file does not stop this
        // Apply from counting as saved.
        clickSheetButton("Apply");
        applyEnabled.push_back(apply->isEnabled());
        auto* attributes = frontPage<AttributeDialog>();
        ASSERT_NE(attributes, nullptr);
        attributes->getNameField().selectAll();
        attributes->getNameField().insertText("Fire");
        clickSheetButton("Apply");
        applyEnabled.push_back(apply->isEnabled());
        clickSheetButton("Cancel");
    });
    // False although an Apply has saved: the result tells how the sheet was closed.
    EXPECT_FALSE(runDatabaseSheet(nullptr, [] {}));
    EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(storedOnLeaving, u"Cave");
    EXPECT_TRUE(fs::exists(folder / "Data/EnemyTables.xml"));
    std::ifstream attributes(folder / "Data/Attributes.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(attributes), {}), "<Attributes><data");
}

}  // namespace
}  // namespace database_sheet_test
