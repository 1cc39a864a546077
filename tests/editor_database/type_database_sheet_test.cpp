// The "Type Database" sheet: OK without edits keeps Types.xml byte for byte, the equippable
// classes keep the members no box shows, the start tab, the refresh after closing, one message
// for a failed write, and which rows each page lets the author paste, clear and drag.
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "database/class_database.h"
#include "editor/database/type_database_sheet.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "toolkit/dialog_host.h"
#include "toolkit/window_registry.h"

namespace type_database_sheet_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Drives the real modal sheet from inside its own event loop and checks what reaches the weapon
// and spell type databases and Types.xml. The fixture writes a known file into a scratch folder;
// run then queues a step, opens the sheet and returns after it closes. The step finds the visible
// page or sheet through the free helpers, changes controls and clicks a button by its caption.
// Since run blocks until the sheet closes, a step has to end with OK or Cancel. The last test
// builds the pages directly, without the sheet.
template <class Page>
Page* shownPage() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* page = dynamic_cast<Page*>(toolkit::findObject(widget)); page && widget->isVisible()) return page;
    }
    return nullptr;
}

// Finds the sheet by its title among the visible top-level windows. Null means it is not open,
// which the tests also use to see whether a click closed it.
QWidget* sheetHost() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Type Database") return top;
    }
    return nullptr;
}

// Matches the caption exactly and clicks the first such child. A missing button is reported as a
// failure of the test rather than passed over.
void clickSheetButton(const char* text) {
    for (QWidget* child : toolkit::getChildWindows(sheetHost())) {
        if (toolkit::getWindowText(child) == text) {
            QTest::mouseClick(child, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text;
}

struct TypeSheetTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("type-sheet-" + std::to_string(::getpid()));
    platform::ScopedRecordingNotifier notes;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        // The start tab outlives the sheet: a test that ends on the spell page leaves it at 1,
        // which would change the page the next test sees first.
        setTypeSheetStartTab(0);
        // Classes Fighter, Mage, Priest, Thief at positions 0-3.
        MyrCharClassList& classes = MyrCharClassList::getInstance();
        classes.clear();
        const char16_t* names[] = {u"Fighter", u"Mage", u"Priest", u"Thief"};
        for (int i = 0; i < 4; ++i) {
            auto record = std::make_unique<MyrCharClassData>();
            record->setId(i);
            record->setName(names[i]);
            classes.insert(std::move(record), -1);
        }
        ASSERT_TRUE(classes.save());
        WeaponTypeDatabase& weapons = WeaponTypeDatabase::getInstance();
        weapons.clear();
        // Class members are positions in the class list. Axe has 40, far past the four classes, to
        // stand for a member that no check box can show; Bow has none at all.
        for (const auto& [id, name, hold, members] :
             {std::tuple{1, u"Sword", true, std::set<int32_t>{0, 2}}, std::tuple{2, u"Bow", false, std::set<int32_t>{}},
              std::tuple{3, u"Axe", false, std::set<int32_t>{0, 40}}}) {
            auto weapon = std::make_unique<WeaponTypeModel>();
            weapon->setId(id);
            weapon->setName(name);
            weapon->setHoldType(hold);
            weapon->getEquippableClasses() = members;
            weapons.insert(std::move(weapon), -1);
        }
        SpellTypeDatabase& spells = SpellTypeDatabase::getInstance();
        spells.clear();
        for (const auto& [id, name, shortName] : {std::tuple{1, u"Black", u"B"}, std::tuple{2, u"White", u"W"}}) {
            auto spell = std::make_unique<SpellTypeModel>();
            spell->setId(id);
            spell->setName(name);
            spell->setShortName(0, shortName);
            spells.insert(std::move(spell), -1);
        }
        // Written by the program's own writer, so a later save without edits can be compared with
        // it byte for byte.
        ASSERT_TRUE(writeTypesFile());
        // Drops messages from the set-up, so the tests count just their own.
        notes->takeCalls();
    }
    void TearDown() override {
        // A Types.xml that could not be read stays unwritten until the file is read again.
        fs::remove_all(folder);
        // The load runs before the data folder is reset, so it still looks in the scratch folder,
        // which is gone by then.
        loadTypeDatabases("Types.xml");
        GameDataIO::getInstance().resetDataFolder();
    }
    fs::path typesFile() const { return folder / "Data/Types.xml"; }
    // Runs the sheet; step runs once it shows.
    bool run(std::function<void()> step, int* refreshes = nullptr) {
        // Queued before the sheet opens, because the call below blocks; the timer fires once the
        // sheet's event loop runs. If no sheet is up, the step is skipped and the test fails.
        QTimer::singleShot(0, [step] {
            if (!sheetHost()) {
                ADD_FAILURE() << "the sheet is not open";
                return;
            }
            step();
        });
        return runTypeDatabaseSheet(nullptr, [refreshes] {
            if (refreshes) ++*refreshes;
        });
    }
};

TEST_F(TypeSheetTest, OkWithoutEditsOnBothPagesKeepsTheFile) {
    const std::string before = readWholeFile(typesFile());
    int refreshes = 0;
    EXPECT_TRUE(run(
        [] {
            // Showing the second page makes both pages take part in OK, so neither may alter the
            // file just by being shown.
            sheetHost()->findChild<QTabBar*>()->setCurrentIndex(1);
            clickSheetButton("OK");
        },
        &refreshes));
    EXPECT_EQ(readWholeFile(typesFile()), before);
    // The callback runs one time for the whole sheet, not one time per page.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(getTypeSheetStartTab(), 1);
    // The next opening starts on the spell page.
    bool spellsFirst = false;
    run([&spellsFirst] {
        // Read before the click, because the page is no longer visible once the sheet has closed.
        spellsFirst = shownPage<SpellTypeDatabaseDialog>() != nullptr;
        clickSheetButton("Cancel");
    });
    EXPECT_TRUE(spellsFirst);
}

TEST_F(TypeSheetTest, ClassBoxesAreClassPositionsAndMembersWithoutABoxAreKept) {
    std::vector<std::string> captions;
    EXPECT_TRUE(run([&captions] {
        TypeDatabaseDialog* page = shownPage<TypeDatabaseDialog>();
        ASSERT_NE(page, nullptr);
        toolkit::CheckBoxListView& classes = page->getClassList();
        // Captions are copied while the sheet is open; the check boxes can only be found through
        // the page, which exists only for that time.
        for (int i = 0; i < classes.getBoxCount(); ++i) captions.push_back(toolkit::getWindowText(classes.getBox(i)->getHWND()));
        // Sword: one-handed, Fighter and Priest, Mage added.
        page->getHoldTypeBox().setSelectedIndex(0);
        // Nothing was selected first: the sheet opens with row 0, Sword, so its classes {0, 2}
        // become {0, 1, 2}.
        classes.getBox(1)->setStateAndRepaint(true);
        // Axe: Fighter taken away; member 40 has no box.
        page->getItemTable().clearSelection();
        page->getItemTable().selectRow(2);
        // Unchecking Fighter takes 0 out of {0, 40}. Rebuilding the set from the boxes alone would
        // lose 40 as well.
        classes.getBox(0)->setStateAndRepaint(false);
        clickSheetButton("OK");
    }));
    // The class list is padded to 16 classes when it is read.
    ASSERT_EQ(captions.size(), 16u);
    // Only the first four captions are compared; the remaining twelve belong to the padding.
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 4),
              (std::vector<std::string>{"Fighter", "Mage", "Priest", "Thief"}));
    const WeaponTypeDatabase& weapons = WeaponTypeDatabase::getInstance();
    EXPECT_FALSE(weapons.get(0)->isHoldType());
    EXPECT_EQ(weapons.get(0)->getEquippableClasses(), (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(weapons.get(2)->getEquippableClasses(), (std::set<int32_t>{40}));
    // The checks above read memory. Loading again shows that 40 was written to the file too.
    loadTypeDatabases("Types.xml");
    EXPECT_EQ(WeaponTypeDatabase::getInstance().get(2)->getEquippableClasses(), (std::set<int32_t>{40}));
}

TEST_F(TypeSheetTest, AFailedWriteIsShownOnceAndKeepsTheSheetOpen) {
    fs::remove(typesFile());
    // A folder with something in it takes the file's name, so the sheet can neither read nor
    // replace Types.xml.
    fs::create_directories(typesFile() / "blocked");
    bool stayedOpen = false;
    EXPECT_FALSE(run([&stayedOpen] {
        // Both pages have been shown when OK is clicked, and still the failed save may give just
        // one message.
        sheetHost()->findChild<QTabBar*>()->setCurrentIndex(1);
        clickSheetButton("OK");
        stayedOpen = sheetHost() != nullptr;
        // Cancel ends the blocked run, which therefore returns false. It is clicked only if the
        // sheet is still there, since otherwise there is no button to find.
        if (stayedOpen) clickSheetButton("Cancel");
    }));
    EXPECT_TRUE(stayedOpen);
    // The opening names the file it cannot read; the save that follows fails once.
    const auto calls = notes->takeCalls();
    std::string texts;
    for (const auto& call : calls) texts += call.text + "\n--\n";
    ASSERT_EQ(calls.size(), 2u) << texts;
    EXPECT_NE(calls[0].text.find("Types.xml is a folder, not a file; it is not read and will not be written."),
              std::string::npos)
        << calls[0].text;
    // rfind with position 0 tests for a prefix; whatever follows the first line is not compared.
    EXPECT_EQ(calls[1].text.rfind("Couldn't save Data/Types.xml\n", 0), 0u) << calls[1].text;
}

// The spell page lets no row be pasted over, cleared or dragged; the weapon page every row.
TEST_F(TypeSheetTest, SpellRowsAreFixedAndWeaponRowsAreNot) {
    TypeDatabaseDialog weapons;
    SpellTypeDatabaseDialog spells;
    // Both pages get a copied row first, so a refusal to paste on the spell page cannot come from
    // having nothing to paste.
    weapons.copyData(1);
    spells.copyData(1);
    for (int row : {0, 1}) {
        EXPECT_TRUE(weapons.isPastable(row)) << row;
        EXPECT_TRUE(weapons.isClearable(row)) << row;
        // 1 - row names the other row, so the move is tried in both directions, 0 to 1 and 1 to 0.
        EXPECT_TRUE(weapons.canMoveRow(row, 1 - row)) << row;
        EXPECT_FALSE(spells.isPastable(row)) << row;
        EXPECT_FALSE(spells.isClearable(row)) << row;
        EXPECT_FALSE(spells.canMoveRow(row, 1 - row)) << row;
    }
    // The limit is fixed at 4 although the fixture loads only two spell types.
    EXPECT_EQ(spells.getMaxDataCount(), 4);
}

}  // namespace
}  // namespace type_database_sheet_test
