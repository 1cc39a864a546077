// The marker database dialog over Data/Markers.xml: each opening reads the file on row 0, OK
// writes the shown marker's name and colour, Cancel reads the file again, the count stops at
// 30, and a failed write keeps the dialog open with one message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/editor_lists.h"
#include "editor/database/marker_database_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"

namespace marker_database_dialog_test {
namespace {

namespace fs = std::filesystem;
using editor::MarkerDatabaseDialog;

class MarkerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("marker-dialog-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        MarkerDatabase& markers = MarkerDatabase::getInstance();
        markers.clear();
        for (const auto& [id, name, colour] : {std::tuple{1, u"Red", 0x0000FFu}, std::tuple{2, u"Blue", 0xFF0000u}}) {
            auto marker = std::make_unique<MarkerModel>();
            marker->setId(id);
            marker->setName(name);
            marker->setBackgroundColor(colour);
            markers.insert(std::move(marker), -1);
        }
        ASSERT_TRUE(markers.save());
        markers.clear();
    }
    void TearDown() override { fs::remove_all(folder); }
    static MarkerModel& marker(int i) { return *MarkerDatabase::getInstance().get(i); }

    fs::path folder;
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(MarkerDialogTest, OpensOnRowZeroFromTheFileAndOkSavesTheShownMarker) {
    MarkerDatabaseDialog dialog;
    dialog.setInitialIndex(1);
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    ASSERT_EQ(MarkerDatabase::getInstance().size(), 2);
    EXPECT_EQ(dialog.getCurrentIndex(), 0);
    EXPECT_EQ(toMultiByte(dialog.getName()), "Red");
    EXPECT_EQ(dialog.getIdLabel().getText(), "ID: 1");
    EXPECT_EQ(dialog.getColorPicker().getColor(), 0x0000FFu);
    dialog.getColorPicker().setColor(0x00FF00);
    dialog.getNameField().setText("Green");
    ASSERT_TRUE(dialog.onOk());
    dialog.close(0);
    MarkerDatabase::getInstance().clear();
    MarkerDatabase::getInstance().load("Markers.xml", 0);
    EXPECT_EQ(marker(0).getName(0), u"Green");
    EXPECT_EQ(marker(0).getBackgroundColor(), 0x00FF00u);
    EXPECT_EQ(marker(1).getName(0), u"Blue");
    EXPECT_EQ(dialog.getMaxDataCount(), 30);
}

// The one-line name field cuts a name at its first control character: browsing keeps the
// name whole, an edit of the field replaces it.
TEST_F(MarkerDialogTest, ANameTheFieldCannotShowSurvivesBrowsing) {
    MarkerDatabaseDialog dialog;
    const auto select = [&](int row) {
        dialog.getItemTable().clearSelection();
        dialog.getItemTable().selectRow(row);
    };
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    marker(1).setName(u"Bl\tue");
    select(1);
    EXPECT_EQ(toolkit::getWindowTextWide(dialog.getNameField().getHWND()), u"Bl");  // shown cut
    select(0);
    EXPECT_EQ(marker(1).getName(0), u"Bl\tue");
    select(1);
    dialog.getNameField().setText("Navy");
    select(0);
    EXPECT_EQ(marker(1).getName(0), u"Navy");
    dialog.close(0);
}

TEST_F(MarkerDialogTest, CancelReadsTheFileAgain) {
    MarkerDatabaseDialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    dialog.getColorPicker().setColor(0x00FF00);
    dialog.getItemTable().selectRow(1);  // stores the colour into Red
    EXPECT_EQ(marker(0).getBackgroundColor(), 0x00FF00u);
    dialog.getNameField().setText("Navy");
    EXPECT_TRUE(dialog.onCancel());
    dialog.close(0);
    EXPECT_EQ(marker(0).getBackgroundColor(), 0x0000FFu);
    EXPECT_EQ(marker(1).getName(0), u"Blue");
    EXPECT_TRUE(notifier->takeCalls().empty());
}

TEST_F(MarkerDialogTest, AFailedWriteKeepsTheDialogOpenWithOneMessage) {
    MarkerDatabaseDialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    fs::remove(folder / "Data/Markers.xml");
    fs::create_directories(folder / "Data/Markers.xml/blocked");
    dialog.getNameField().setText("Navy");  // an edit: OK without one writes nothing
    notifier->takeCalls();
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind("Couldn't save Data/Markers.xml\n", 0), 0u) << calls[0].text;
    dialog.close(0);
}

// A file of more markers than the dialog's 30 rows: the opening says so, OK writes the edited
// rows and every record past them unchanged, after them.
TEST_F(MarkerDialogTest, MarkersPastTheRowsAreToldAndKept) {
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    markers.load("Markers.xml", 0);
    for (int id = 3; id <= 40; ++id) {
        auto marker = std::make_unique<MarkerModel>();
        marker->setId(id);
        marker->setName(u"M" + toWide(std::to_string(id)));
        marker->setBackgroundColor(static_cast<uint32_t>(id));
        markers.insert(std::move(marker), -1);
    }
    ASSERT_TRUE(markers.save());
    markers.clear();
    notifier->takeCalls();

    MarkerDatabaseDialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find("holds 40 markers"), std::string::npos) << calls[0].text;
    EXPECT_NE(calls[0].text.find("other 10 are kept"), std::string::npos) << calls[0].text;
    EXPECT_EQ(dialog.getItemTable().getRowCount(), 30);
    dialog.getNameField().setText("Green");
    ASSERT_TRUE(dialog.onOk());
    dialog.close(0);
    EXPECT_EQ(markers.size(), 30);  // the editor goes on with the rows it can show

    markers.clear();
    markers.load("Markers.xml", 0);
    ASSERT_EQ(markers.size(), 40);
    EXPECT_EQ(marker(0).getName(0), u"Green");
    EXPECT_EQ(marker(39).getName(0), u"M40");
    EXPECT_EQ(marker(39).getId(), 40);
    EXPECT_EQ(marker(39).getBackgroundColor(), 40u);
}

}  // namespace
}  // namespace marker_database_dialog_test
