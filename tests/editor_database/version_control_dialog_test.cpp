// The item-ID version control dialog on the record dialog template, with its item id list view.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "editor/database/version_control_dialog.h"
#include "platform/scratch_folder.h"
#include "record_dialog_fixture.h"

namespace record_test::version_control_dialog_test {
namespace {

using namespace editor;
using toolkit::Dialog;

TEST_F(RecordDialogTest, VersionControlDialogStoresOnSelectionAndCancelReloads) {
    writeFile(folder / "Data/Items.xml",
          "<Items><data id=\"0\" name=\"Sword\" /><data id=\"1\" name=\"Herb\" /><data id=\"2\" name=\"Shield\" /></Items>");
    const std::string file = "<VersionControls><data id=\"1\" name=\"first\" targetVersionName=\"1.0\" "
                             "itemIdCorrespondenceTable=\"1:2,2:9\" /><data id=\"2\" name=\"second\" /></VersionControls>";
    writeFile(folder / "Data/VersionControls.xml", file);
    VersionControlDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getRecordTable().getItemText(0, 0), "000: first");  // rows number by position, the label shows the id
    EXPECT_EQ(dialog.getIdLabelText(), "ID: 1");
    EXPECT_EQ(dialog.getTargetField().getText(), "1.0");
    ItemIdMapListView& view = dialog.getListView();
    ASSERT_EQ(view.getTable().getRowCount(), 1);  // 2:9 names no item
    EXPECT_EQ(view.getTable().getItemText(0, 3), "Shield");
    EXPECT_EQ(view.getItemPicker().getItemText(1), "001:001 Herb");

    // The editor row: a second old id 1 row would replace the first; old id 0 is appended.
    view.getOldIdField().setValue(0);
    view.getItemPicker().setSelectedIndex(1);
    view.applyEditorRow();
    ASSERT_EQ(view.getTable().getRowCount(), 2);
    EXPECT_EQ(view.getTable().getItemText(1, 0), "2");
    EXPECT_EQ(view.getTable().getSelectedIndex(), 1);
    // Two rows with one old id give one entry: the lower row wins.
    view.getTable().putItemText("1", 1, 1);
    EXPECT_EQ(view.getMap(), (std::map<int, int>{{1, 1}}));

    dialog.getTargetField().setText("2.0");
    dialog.selectRecord(1);
    EXPECT_EQ(dialog.getIdLabelText(), "ID: 2");
    EXPECT_EQ(view.getTable().getRowCount(), 0);
    const VersionControlModel* first = VersionControlDatabase::getInstance().get(0);
    EXPECT_EQ(first->getTargetVersionName(), u"2.0");
    EXPECT_EQ(first->getItemIdCorrespondenceTable(), (std::map<int32_t, int32_t>{{1, 1}}));

    // Cancel drops the edits from memory; the file stays as it was.
    EXPECT_TRUE(dialog.onCancel());
    EXPECT_EQ(VersionControlDatabase::getInstance().get(0)->getTargetVersionName(), u"1.0");
    EXPECT_EQ(readWholeFile(folder / "Data/VersionControls.xml"), file);
    dialog.close(0);
}

TEST_F(RecordDialogTest, VersionControlMaximumAndOkSave) {
    const std::string file = "<VersionControls><data id=\"2\" name=\"only\" /></VersionControls>";
    writeFile(folder / "Data/VersionControls.xml", file);
    {
        // OK without an edit leaves the file as it is (it was written again, as UTF-16).
        VersionControlDialog untouched;
        ASSERT_TRUE(Dialog::showModeless(nullptr, untouched));
        ASSERT_TRUE(untouched.onOk());
        EXPECT_EQ(readWholeFile(folder / "Data/VersionControls.xml"), file);
        untouched.close(0);
    }
    VersionControlDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    VersionControlDatabase& records = VersionControlDatabase::getInstance();
    EXPECT_EQ(dialog.getMaxDataCount(), 30);  // what "Change Maximum..." offers
    dialog.setDataCount(30);
    ASSERT_EQ(records.size(), 30);
    std::vector<bool> seen(31);
    for (int i = 0; i < records.size(); ++i) seen.at(static_cast<size_t>(records.get(i)->getId())) = true;
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 30);  // every id 1-30 once
    EXPECT_EQ(records.get(0)->getId(), 2);

    // The template's copy buffer: record 0's fields onto record 1, which keeps its id.
    dialog.selectRecord(0);
    dialog.getTargetField().setText("9.9");
    dialog.selectRecord(1);
    dialog.selectRecord(0);
    dialog.copySelected();
    dialog.selectRecord(1);
    dialog.pasteSelected();
    dialog.selectRecord(0);
    EXPECT_EQ(records.get(1)->getTargetVersionName(), u"9.9");
    EXPECT_EQ(records.get(1)->getId(), 1);

    dialog.setDataCount(1);
    EXPECT_EQ(records.size(), 1);
    dialog.getNameField().setText("renamed");
    ASSERT_TRUE(dialog.onOk());
    EXPECT_NE(readWholeFile(folder / "Data/VersionControls.xml").find(std::string("r\0e\0n\0a\0m\0e\0d", 13)), std::string::npos);
    dialog.close(0);
}

// The template's marker menu and row drag reach the version records: the marked row keeps its
// marker, the dropped record carries its fields and id and stays current.
TEST_F(RecordDialogTest, VersionControlRowsTakeMarkersAndMove) {
    writeFile(folder / "Data/VersionControls.xml",
          "<VersionControls><data id=\"1\" name=\"a\" targetVersionName=\"1\" />"
          "<data id=\"2\" name=\"b\" targetVersionName=\"2\" /><data id=\"3\" name=\"c\" targetVersionName=\"3\" />"
          "</VersionControls>");
    VersionControlDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    VersionControlDatabase& records = VersionControlDatabase::getInstance();
    dialog.selectRecord(1);
    dialog.runMenuCommand(BaseGameDatabaseDialog::kMarkerCommandBase + 2);
    EXPECT_EQ(records.get(1)->getMarker(), 2);

    ASSERT_TRUE(dialog.canMoveRow(1, 2));
    dialog.onRowsMoved(1, 2);
    EXPECT_EQ(dialog.getRecordTable().getItemText(1, 0), "001: c");
    EXPECT_EQ(dialog.getRecordTable().getItemText(2, 0), "002: b");
    EXPECT_EQ(records.get(2)->getId(), 2);
    EXPECT_EQ(records.get(2)->getMarker(), 2);
    EXPECT_EQ(dialog.getCurrentIndex(), 2);
    EXPECT_EQ(dialog.getTargetField().getText(), "2");
    // Editing after the move stores into the moved record.
    dialog.getTargetField().setText("2.1");
    dialog.selectRecord(0);
    EXPECT_EQ(records.get(2)->getTargetVersionName(), u"2.1");
    dialog.close(0);
}

}  // namespace
}  // namespace record_test::version_control_dialog_test
