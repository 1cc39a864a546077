// The Enemies tab in the real sheet: the trait table's tool row (kind, data, value, plus and
// minus) lies under the table where the author can reach it, and a trait added through it is
// written by Apply.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "database/enemy_database.h"
#include "editor/database/database_sheet.h"
#include "editor/database/enemy_page.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"

namespace enemy_traits_sheet_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Recognises the sheet by its title among the visible top-level windows; null when it is not open.
QWidget* sheetWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == "Database") return top;
    }
    return nullptr;
}

// Only a visible child counts, so the page is found just when the Enemies tab is in front.
EnemyDatabaseDialog* enemyPage(QWidget* sheet) {
    for (QWidget* child : toolkit::getChildWindows(sheet)) {
        if (!child->isVisible()) continue;
        if (auto* page = dynamic_cast<EnemyDatabaseDialog*>(toolkit::findObject(child))) return page;
    }
    return nullptr;
}

// Takes the first child with exactly this caption; a missing one is recorded as a failure without
// ending the test.
void clickButton(QWidget* window, const char* text) {
    for (QWidget* child : toolkit::getChildWindows(window)) {
        if (toolkit::getWindowText(child) == text) {
            QTest::mouseClick(child, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text;
}

// The sheet is told to open on the Enemies tab, looked up by name, so the page is already in front
// when the timer fires. The start tab outlives the test, which is why TearDown puts it back to 0.
struct EnemyTraitsSheetTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("editor-enemy-traits-" + std::to_string(::getpid()));
    platform::ScopedRecordingNotifier notes;

    void SetUp() override {
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        setDatabaseStartTab(databaseSheetTab("Enemies"));
    }
    void TearDown() override {
        setDatabaseStartTab(0);
        GameDataIO::getInstance().resetDataFolder();
        fs::remove_all(folder);
    }
};

TEST_F(EnemyTraitsSheetTest, TraitAddedThroughTheToolRowIsWrittenByApply) {
    // Filled inside the callback and read after the sheet has closed. The reference stays valid
    // because runDatabaseSheet does not return before then.
    TraitModel added(0, 0, 0);
    QTimer::singleShot(0, [&added] {
        QWidget* sheet = sheetWindow();
        ASSERT_NE(sheet, nullptr);
        EnemyDatabaseDialog* page = enemyPage(sheet);
        ASSERT_NE(page, nullptr);
        TraitListView& traits = page->getTraitList();
        QWidget* pageWindow = page->getHWND();
        // What the author sees at the centre of each control of the row is that control.
        toolkit::BaseWindow* row[] = {&traits.getKindChoice(), &traits.getDataChoice(), &traits.getValueField(),
                                      &traits.getToolbar().getPlusButton(), &traits.getToolbar().getMinusButton()};
        for (toolkit::BaseWindow* control : row) {
            QWidget* widget = control->getHWND();
            ASSERT_TRUE(widget->isVisible());
            // The centre is converted to page coordinates because childAt searches from there. It
            // returns the innermost widget, so a field's inner editor counts as the field. A
            // control that lies outside the page or under another one fails here even though
            // isVisible() is true.
            const QPoint centre = widget->mapTo(pageWindow, widget->rect().center());
            QWidget* hit = pageWindow->childAt(centre);
            EXPECT_TRUE(hit == widget || widget->isAncestorOf(hit))
                << toolkit::getWindowText(widget) << " at " << centre.x() << "," << centre.y() << " is covered by "
                << (hit ? hit->metaObject()->className() : "nothing");
        }
        toolkit::ComboBox& kind = traits.getKindChoice();
        kind.setSelectedIndex(1);
        // The kind was set by code, so the test sends the notice a user's pick would cause, with
        // control id and code packed into one parameter.
        toolkit::sendMessage(traits.getHWND(), toolkit::WM_COMMAND,
                             toolkit::makeWParam(toolkit::getDlgCtrlId(kind.getHWND()), toolkit::CBN_SELCHANGE),
                             reinterpret_cast<toolkit::LPARAM>(kind.getHWND()));
        // Selecting first makes the 7 replace the text in the field instead of joining it.
        traits.getValueField().getInner().selectAll();
        traits.getValueField().getInner().insertText("7");
        QTest::mouseClick(traits.getToolbar().getPlusButton().getHWND(), Qt::LeftButton);
        ASSERT_EQ(traits.getTable().getRowCount(), 1);
        // Copied from the row rather than written out here, so the lookup below does not depend on
        // which type and data the second kind stands for.
        added = traits.getRowTrait(0);
        clickButton(sheet, "Apply");
        clickButton(sheet, "Cancel");
    });
    runDatabaseSheet(nullptr, [] {});
    // Cancel read the lists again from the files: the trait is in Data/Enemies.xml.
    ASSERT_TRUE(fs::exists(folder / "Data/Enemies.xml"));
    // Looks in the first record, the one the page shows on opening, by type and data id; the value
    // is then checked on its own.
    const TraitModel* stored = MyrEnemyList::getInstance().get(0)->getTraits().find(added.getType(), added.getDataId());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getValue(), 7);
}

}  // namespace
}  // namespace enemy_traits_sheet_test
