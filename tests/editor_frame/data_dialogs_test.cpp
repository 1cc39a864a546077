// The string table manager and the map page's template editor, offscreen over a small project.
#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/editor_lists.h"
#include "editor/frame/formula_list_pane.h"
#include "editor/frame/hierarchy_tree_pane.h"
#include "editor/frame/map_html_dialogs.h"
#include "editor/frame/string_table_dialog.h"
#include "editor/frame/string_table_file.h"
#include "editor/frame/system_dialog.h"
#include "fixture_files.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"

namespace data_dialogs_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;
using toolkit::Dialog;

class DataDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        project = fs::temp_directory_path() / ("data-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(project);
        GameDataIO::getInstance().setDataFolder(project / "Data");
    }
    void TearDown() override { fs::remove_all(project); }

    // The rows of the manager's table as "name=value".
    static std::vector<std::string> rows(StringTableDialog& dialog) {
        std::vector<std::string> out;
        toolkit::TableComponent& table = dialog.getTable();
        for (int row = 0; row < table.getRowCount(); ++row)
            out.push_back(toMultiByte(table.getValueAt(row, 1)) + "=" + toMultiByte(table.getValueAt(row, 2)));
        return out;
    }
    static void pickCandidate(StringTableDialog& dialog, const std::string& key) {
        toolkit::ComboBox& list = dialog.getCandidates();
        list.setSelectedIndex(list.findStringExact(key));
        dialog.onCommand(list.getHWND(), StringTableDialog::kCandidatesId, toolkit::CBN_SELENDOK);
    }

    fs::path project;
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(DataDialogs, StringTableManagerOffersMissingKeysAndEditsRows) {
    dkit::writeText(project / "Resources/StringTable.xml",
          "<StringTable><string name=\"Zeta\">z</string><string name=\"alpha\">A text</string>"
          "<string name=\"two&#10;lines\">x</string><string name=\"tab\tkey\">x</string>"
          "<string name=\"kept\">default of kept</string></StringTable>");
    dkit::writeText(project / "Data/StringTable.xml",
          "<StringTable><string name=\"kept\">mine</string><string name=\"other\">o</string></StringTable>");
    StringTableDialog dialog(project, {}, false);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{"kept=mine", "other=o"}));
    toolkit::ComboBox& candidates = dialog.getCandidates();
    ASSERT_EQ(candidates.getItemCount(), 2);  // ascending; none the file holds, none with CR, LF or TAB
    EXPECT_EQ(candidates.getItemText(0), "Zeta");
    EXPECT_EQ(candidates.getItemText(1), "alpha");

    // Nothing selected: the row menu is greyed and "-" is off.
    toolkit::PopupMenu greyed;
    dialog.fillRowMenu(greyed);
    for (int id : {3, 10, 11, 20, 21}) EXPECT_FALSE(toolkit::findMenuItem(greyed.getHandle(), id)->isEnabled()) << id;
    EXPECT_FALSE(dialog.getMinusButton().getHWND()->isEnabled());

    // A picked candidate fills both fields; "+" after the selected row, twice, drops it once.
    dialog.getTable().selectRow(0);
    EXPECT_EQ(dialog.getNameField().getText(), "kept");
    EXPECT_TRUE(dialog.getMinusButton().getHWND()->isEnabled());
    pickCandidate(dialog, "alpha");
    EXPECT_EQ(dialog.getValueField().getText(), "A text");
    dialog.insertRow();
    EXPECT_EQ(candidates.getItemCount(), 1);
    dialog.insertRow();
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{"kept=mine", "alpha=A text", "alpha=A text", "other=o"}));
    EXPECT_EQ(dialog.getTable().getSelectedIndex(), 2);

    // Typing a value changes the first row of the field's name.
    dialog.getValueField().setText("typed");
    EXPECT_EQ(rows(dialog)[1], "alpha=typed");
    EXPECT_EQ(dialog.getTable().getSelectedIndex(), 1);

    // "-" selects the row that moved up into the place; at the end, the new last row.
    dialog.deleteSelectedRows();
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{"kept=mine", "alpha=A text", "other=o"}));
    EXPECT_EQ(dialog.getTable().getSelectedIndex(), 1);
    dialog.getTable().selectRow(2);
    dialog.runRowCommand(StringTableDialog::kDelete);
    EXPECT_EQ(dialog.getTable().getSelectedIndex(), 1);
    dialog.close(0);
}

TEST_F(DataDialogs, StringTableManagerRowCommandsAndSave) {
    dkit::writeText(project / "Data/StringTable2.xml",
          "<StringTable><string name=\"a\">Say [Hello World] 12</string><string name=\"kept\">x</string>"
          "<string name=\"&amp;lt;\">&amp;lt;</string></StringTable>");
    dkit::writeText(project / "Resources/StringTable2.xml", "<StringTable><string name=\"kept\">second default</string></StringTable>");
    StringTableDialog dialog(project, {}, true);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getFilePath(), project / "Data/StringTable2.xml");
    toolkit::TableComponent& table = dialog.getTable();
    EXPECT_EQ(table.getValueAt(2, 2), u"&lt;");  // shown as the XML reader gave it, not decoded again

    struct Case {
        int command;
        int row;
        std::u16string value;
    };
    const Case cases[] = {
        {StringTableDialog::kToFullWidth, 0, u"Ｓａｙ\u3000[Hello World]\u3000１２"},
        {StringTableDialog::kToHalfWidth, 0, u"Say [Hello World] 12"},
        {StringTableDialog::kValueFromName, 0, u"a"},
        {StringTableDialog::kValueFromDefault, 1, u"second default"},
        {StringTableDialog::kValueFromDefault, 0, u"a"},  // an unknown key gives itself
    };
    for (const Case& c : cases) {
        table.clearSelection();
        table.selectRow(c.row);
        dialog.runRowCommand(c.command);
        EXPECT_EQ(table.getValueAt(c.row, 2), c.value) << c.command;
    }

    ASSERT_TRUE(dialog.onOk());
    StringTableFile saved;
    ASSERT_TRUE(saved.read(project / "Data/StringTable2.xml"));
    ASSERT_EQ(saved.getRows().size(), 3u);
    EXPECT_EQ(saved.getRows()[1].value, u"second default");
    EXPECT_EQ(saved.getRows()[2].value, u"&lt;");

    // A file that cannot be written keeps the dialog open with the message.
    fs::remove(project / "Data/StringTable2.xml");
    fs::create_directories(project / "Data/StringTable2.xml/x");
    table.setValueAt(u"changed", 0, 2);
    notifier->takeCalls();
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Couldn't save " + (project / "Data/StringTable2.xml").string());
    dialog.close(0);
}

// OK writes only what changed: a table as its file holds it leaves the file (bytes and time) and
// makes none where there was none. A file that does not parse showed as an empty table, and OK
// wrote that empty table over the author's file: now it is refused and the file kept.
TEST_F(DataDialogs, StringTableManagerWritesOnlyWhatChanged) {
    const fs::path file = project / "Data/StringTable.xml";
    const fs::path second = project / "Data/StringTable2.xml";
    dkit::writeText(file, "<StringTable><string name=\"kept\">mine</string></StringTable>");
    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    for (const bool secondLanguage : {false, true}) {
        StringTableDialog dialog(project, {}, secondLanguage);
        ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
        EXPECT_TRUE(dialog.onOk());
        dialog.close(0);
    }
    EXPECT_EQ(fs::last_write_time(file), old);
    EXPECT_FALSE(fs::exists(second));

    const std::string broken = "<StringTable><string name=\"kept\">mine</str";
    dkit::writeText(file, broken);
    notifier->takeCalls();
    StringTableDialog dialog(project, {}, false);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getTable().getRowCount(), 0);
    dialog.getNameField().setText("typed");
    dialog.insertRow();
    notifier->takeCalls();
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find("could not be read"), std::string::npos) << calls[0].text;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), broken);
    dialog.close(0);
}

// "..." runs the formula database, then refills the pickers, each keeping its formula by id.
// The pickers sit in a group captioned "Formulas".
TEST_F(DataDialogs, FormulaPickerButtonRefillsAfterTheFormulaDatabase) {
    FormulaDatabase& formulas = FormulaDatabase::getInstance();
    formulas.clear();
    auto addFormula = [&](int id, const char16_t* name, int at) {
        auto record = std::make_unique<FormulaData>();
        record->setId(id);
        record->setName(name);
        formulas.insert(std::move(record), at);
    };
    // 20 per row and 20; with no formula a picker offers "None" only.
    FormulaListPane two;
    EXPECT_EQ(two.getPreferredHeight(), 20);
    two.addRow("A", "", "");
    two.addRow("B", "", "");
    EXPECT_EQ(two.getPreferredHeight(), 60);
    {
        SystemDialog empty;
        ASSERT_TRUE(Dialog::showModeless(nullptr, empty));
        EXPECT_EQ(empty.getFormulaPane().getPicker(0)->getItemCount(), 1);
        EXPECT_EQ(empty.getFormulaPane().getPicker(0)->getItemText(0), "None");
        empty.close(0);
    }
    addFormula(4, u"Price", 0);
    SystemDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    FormulaListPane& pane = dialog.getFormulaPane();
    pane.setFormulaId(0, 4);
    int opened = 0;
    pane.setOpenFormulaDatabase([&] {
        ++opened;
        addFormula(2, u"Cheap", 0);
    });
    pane.forwardCommand(FormulaListPane::kFirstButtonId, 0);
    EXPECT_EQ(opened, 1);
    toolkit::ComboBox* picker = pane.getPicker(0);
    // Numbered by position, as the formula database's rows are; the group is captioned.
    ASSERT_EQ(picker->getItemCount(), 3);
    EXPECT_EQ(picker->getItemText(1), "000: Cheap");
    EXPECT_EQ(picker->getItemText(2), "001: Price");
    EXPECT_EQ(pane.getFormulaId(0), 4);
    const QList<QWidget*> children = pane.getHWND()->findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                            [](QWidget* child) { return toolkit::getWindowText(child) == "Formulas"; }));
    dialog.close(0);
    formulas.clear();
}

// The template editor: an empty text brings the default back, a failed save keeps it open, and
// the close box asks before it drops an edited template.
TEST_F(DataDialogs, TemplateEditorFallsBackToTheDefaultAndKeepsOpenOnAFailedSave) {
    MapPageTemplateStore store;
    store.setSavePath(project / "user/Settings.xml");
    MapTemplateDialog dialog(store);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    dialog.getEditor().setText("<p>%title%</p>");
    ASSERT_TRUE(dialog.onOk());
    EXPECT_EQ(store.getTemplate(), u"<p>%title%</p>");
    dialog.getEditor().setText("");
    ASSERT_TRUE(dialog.onOk());
    EXPECT_EQ(store.getTemplate(), defaultMapPageTemplate());

    // The close box asks before it drops an edited template (No keeps the dialog and the text),
    // and closes at once without an edit. It dropped the edits unasked.
    dialog.getEditor().setText("<p>half written</p>");
    notifier->takeCalls();
    notifier->queueAnswer(false);
    toolkit::sendMessage(dialog.getHWND(), toolkit::WM_CLOSE);
    ASSERT_EQ(notifier->takeCalls().size(), 1u);
    EXPECT_TRUE(toolkit::isWindowVisible(dialog.getHWND()));
    EXPECT_EQ(dialog.getEditor().getText(), "<p>half written</p>");
    {
        MapTemplateDialog unedited(store);
        ASSERT_TRUE(Dialog::showModeless(nullptr, unedited));
        toolkit::sendMessage(unedited.getHWND(), toolkit::WM_CLOSE);
        EXPECT_TRUE(notifier->takeCalls().empty());
        EXPECT_FALSE(toolkit::isWindowVisible(unedited.getHWND()));
    }

    fs::remove_all(project / "user");
    dkit::writeText(project / "user", "a file where the folder should be");
    dialog.getEditor().setText("<p>new</p>");
    notifier->takeCalls();
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind("Couldn't save " + (project / "user/Settings.xml").string(), 0), 0u) << calls[0].text;
    dialog.close(0);
}

// The map tree greys a name that could leave the map folder and never opens it.
TEST_F(DataDialogs, MapTreeGreysUnsafeNames) {
    struct Opened : MapTreePaneListener {
        std::vector<std::string> names;
        void openMap(const std::string& name, bool) override { names.push_back(name); }
        void updateTitle(const std::string&) override {}
        void exportMapAsHtml(const std::string&, bool) override {}
    } listener;
    dkit::writeText(project / "Project/MapHierarchy.ini", "2 12384 Project\r\n0 4096 ../x\r\n0 4096 Town\r\n");
    dkit::writeText(project / "Project/Town.map", "");
    HierarchyTreePane pane;
    toolkit::BaseWindow host;
    ASSERT_TRUE(host.createPane(nullptr, 0, 0, 200, 200));
    ASSERT_TRUE(pane.create(host.getHWND()));
    pane.setListener(&listener);
    ASSERT_TRUE(pane.loadHierarchy(project / "Project/MapHierarchy.ini"));
    toolkit::TreeControl* tree = pane.getTree().getTreeControl();
    const auto root = tree->getNextItem({}, toolkit::TVGN_ROOT);
    const auto unsafe = tree->getNextItem(root, toolkit::TVGN_CHILD);
    const auto town = tree->getNextItem(unsafe, toolkit::TVGN_NEXT);
    EXPECT_EQ(tree->find(unsafe)->foreground(0).color(), QColor(0x6D, 0x6D, 0x6D));
    EXPECT_EQ(tree->find(town)->foreground(0).style(), Qt::NoBrush);
    pane.selectByName("../x");
    pane.selectByName("Town");
    EXPECT_EQ(listener.names, std::vector<std::string>{"Town"});
    EXPECT_EQ(pane.getMapList(), std::vector<std::string>{"Town"});
    host.destroy();
}

}  // namespace
}  // namespace data_dialogs_test
