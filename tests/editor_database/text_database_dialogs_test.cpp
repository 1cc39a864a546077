// The script and formula database dialogs: opening from the file, Apply's button, saves that
// fail keeping the dialog open, and Cancel putting back the file's records.
#include <fstream>
#include <gtest/gtest.h>

#include "editor/database/formula_database_dialog.h"
#include "editor/database/script_database_dialog.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/formula_list_pane.h"
#include "foundation/string_table.h"
#include "platform/scratch_folder.h"
#include "record_dialog_fixture.h"
#include "toolkit/base_window.h"

namespace record_test::text_database_dialogs_test {
namespace {

using namespace editor;
using toolkit::Dialog;

// Joins the texts of all the records into one string, so that the whole list can be compared
// before and after an action.
std::string scripts() {
    std::string all;
    for (const std::u16string& text : ScriptDatabase::getInstance().recordTexts()) all += toMultiByte(text);
    return all;
}

// Two records with ids from 0, so here a row position and an id are the same number. The second
// has a second name and an empty script, which makes any text typed there a visible change.
const char* const kScripts = "<Scripts><data id=\"0\" name=\"Heal all\"><![CDATA[heal();]]></data>"
                             "<data id=\"1\" name=\"Warp\" name2=\"Saut\"><![CDATA[]]></data></Scripts>";

TEST_F(RecordDialogTest, ScriptDialogCancelPutsBackTheFile) {
    writeFile(folder / "Data/Scripts.xml", kScripts);
    ScriptDatabase::getInstance().clear();  // opening reads the file
    ScriptDatabaseDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    // Taken after the dialog has opened, because opening is what reads the file; before that the
    // list is empty.
    const std::string opened = scripts();
    EXPECT_EQ(dialog.getEditor().getScriptText(), u"heal();");
    EXPECT_FALSE(dialog.getApplyButton().isEnabled());

    // Selecting rows shows and stores without enabling Apply; a text edit enables it.
    select(dialog, {1});
    EXPECT_EQ(dialog.getName2Field().getText(), "Saut");
    EXPECT_EQ(dialog.getIdLabel().getText(), "ID: 1");
    EXPECT_FALSE(dialog.getApplyButton().isEnabled());
    dialog.getEditor().setScriptText(u"warp(3);");
    EXPECT_TRUE(dialog.getApplyButton().isEnabled());
    dialog.setDataCount(4);  // "Change Maximum..." to 4: two new records
    // Leaving row 1 stores its edit, so the record holds the new script while the file still has
    // the old one.
    select(dialog, {0});
    ASSERT_EQ(ScriptDatabase::getInstance().size(), 4);
    EXPECT_EQ(ScriptDatabase::getInstance().get(1)->getScript(), u"warp(3);");

    // Cancel has to undo both the edited script and the growth from two records to four.
    EXPECT_TRUE(dialog.onCancel());
    EXPECT_EQ(scripts(), opened);
    EXPECT_EQ(readWholeFile(folder / "Data/Scripts.xml"), kScripts);
    // The handler was called directly, not through the window, so the test closes the dialog
    // itself before the local object goes away.
    dialog.close(0);
}

TEST_F(RecordDialogTest, ScriptDialogApplyThenCancelKeepsTheApplied) {
    writeFile(folder / "Data/Scripts.xml", kScripts);
    ScriptDatabaseDialog dialog(1);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getItemTable().getSelectedIndex(), 1);
    // The text contains the characters that end a CDATA section, so writing it as it stands would
    // break the file. The last check of this test expects it back whole.
    dialog.getEditor().setScriptText(u"warp(]]>);");
    EXPECT_TRUE(dialog.onApply());
    const std::string applied = scripts();
    EXPECT_NE(readWholeFile(folder / "Data/Scripts.xml"), kScripts);
    // This edit is stored by the change of row but never applied. Closing must go back to the
    // state at the last Apply, neither keeping the edit nor returning to the texts the dialog
    // opened with.
    dialog.getEditor().setScriptText(u"lost();");
    select(dialog, {0});
    EXPECT_TRUE(dialog.onClose());
    EXPECT_EQ(scripts(), applied);
    EXPECT_EQ(ScriptDatabase::getInstance().get(1)->getScript(), u"warp(]]>);");
    dialog.close(0);
}

TEST_F(RecordDialogTest, FailedSavesKeepTheDialogOpen) {
    // An unread file: the list refuses with its own message.
    writeFile(folder / "Data/Formulas.xml", "<Formulas><data id=\"1\" name=\"AC\"><![CDATA[10]]></data>");
    {
        FormulaDatabaseDialog dialog;
        ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
        // The closing Formulas tag is missing, so the load fails and the list is marked unread.
        // Saving from that state would replace the author's file with a list that never held its
        // records.
        EXPECT_TRUE(FormulaDatabase::getInstance().isUnread());
        // Empties the recorded messages, so the two counted below are one from OK and one from
        // Apply.
        notifier->takeCalls();  // what the load said
        // A false result is what keeps the dialog open after a failed save.
        EXPECT_FALSE(dialog.onOk());
        EXPECT_FALSE(dialog.onApply());
        const auto calls = notifier->takeCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_NE(calls[0].text.find("is not written"), std::string::npos);
        dialog.close(0);
    }
    // A data folder that cannot be written: "Couldn't save".
    writeFile(folder / "Data/Formulas.xml", "<Formulas><data id=\"1\" name=\"AC\"><![CDATA[10]]></data></Formulas>");
    FormulaDatabaseDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    // The file must be readable while the dialog opens, so the folder is replaced only now. With a
    // plain file named Data in its place, no path below it can be written.
    fs::remove_all(folder / "Data");
    writeFile(folder / "Data", "not a folder");
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    // Stops the test here if there is no message, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "Couldn't save Data/Formulas.xml");
    dialog.close(0);
}

TEST_F(RecordDialogTest, FormulaDialogTextsAndThePickersOpener) {
    std::string file = "<Formulas>";
    // Seven records with ids from 1, so an id is one more than its row position.
    for (int i = 1; i <= 7; ++i) file += "<data id=\"" + std::to_string(i) + "\" name=\"f\"><![CDATA[a.level]]></data>";
    writeFile(folder / "Data/Formulas.xml", file + "</Formulas>");
    // The argument is a row position, not an id: 5 selects the sixth row, whose label reads ID: 6.
    FormulaDatabaseDialog plain(5);
    ASSERT_TRUE(Dialog::showModeless(nullptr, plain));
    EXPECT_EQ(plain.getItemTable().getSelectedIndex(), 5);
    EXPECT_EQ(plain.getIdLabel().getText(), "ID: 6");
    EXPECT_EQ(plain.getShownExampleText(), StringTable::getNarrow("FormulaDatabase: Example"));
    EXPECT_EQ(plain.getScriptHeader(), u"var a: Battler;\nvar b: Battler;");
    plain.close(0);

    // With -1 the caller names no row, and the dialog starts on the first one.
    FormulaDatabaseDialog chosen(-1);
    chosen.setExampleText("AC of a");
    chosen.setScriptHeader(u"var a: Enemy;");
    ASSERT_TRUE(Dialog::showModeless(nullptr, chosen));
    EXPECT_EQ(chosen.getItemTable().getSelectedIndex(), 0);
    EXPECT_EQ(chosen.getShownExampleText(), "AC of a");
    EXPECT_EQ(chosen.getScriptHeader(), u"var a: Enemy;");
    chosen.close(0);

    // A picker's "..." asks the frame for the dialog on its position, description and header.
    std::string asked;
    // The opener is shared by the whole editor and holds a reference to the local string, so it is
    // cleared again before the test ends.
    editorExtensions().formulaDatabaseOpener = [&](int position, const std::string& description,
                                                   const std::string& declarations) {
        asked = std::to_string(position) + "|" + description + "|" + declarations;
    };
    toolkit::BaseWindow host;
    ASSERT_TRUE(host.createWindow());
    FormulaListPane pane;
    pane.addRow("AC", "AC of a", "var a: Battler;");
    ASSERT_TRUE(pane.create(host.getHWND()));
    // The lists are filled before an id is chosen, so that formula 6 has an entry to select.
    pane.fillLists();
    pane.setFormulaId(0, 6);
    pane.forwardCommand(FormulaListPane::kFirstButtonId, 0);
    // The pane holds id 6 but asks for position 5, the same row counted from 0. The description
    // and the header come from addRow.
    EXPECT_EQ(asked, "5|AC of a|var a: Battler;");
    EXPECT_EQ(pane.getFormulaId(0), 6);
    editorExtensions().formulaDatabaseOpener = nullptr;
    // The pane is a child of the host window, so it goes first.
    pane.destroy();
    host.destroy();
}

}  // namespace
}  // namespace record_test::text_database_dialogs_test
