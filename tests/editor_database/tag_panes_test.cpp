// The tag pane framework as real windows: row layouts, rows following the tag, the sound list
// of a project folder, the none entry, the number-unit field and a typed value in an open pane.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/database/audio_pane.h"
#include "editor/database/message_property_pane.h"
#include "editor/database/number_unit_field.h"
#include "foundation/game_data_io.h"
#include "toolkit/color_picker.h"
#include "toolkit/text_area.h"

namespace tag_panes_test {
namespace {

namespace fs = std::filesystem;
using editor::BasePropertyPane;
using editor::MessagePropertyPane;
using editor::XmlAttributeComponent;

// Gives each test a small project on disk, with Data as the data folder and the sound folders
// beside it under Audio. The process id in the name keeps test programs that run at the same time
// apart.
class TagPanes : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tag-panes-" + std::to_string(::getpid()));
        // A folder left by an aborted run with the same process id would add its files to the
        // lists.
        fs::remove_all(folder);
        // The names cover a file in a subfolder, an upper-case extension and a text file that must
        // not be offered as a sound.
        for (const char* file : {"Audio/BGM/town.ogg", "Audio/BGM/battle/boss.mid", "Audio/BGM/LOUD.OGG",
                                 "Audio/BGM/notes.txt", "Audio/BGS/rain.wav"}) {
            fs::create_directories((folder / file).parent_path());
            std::ofstream(folder / file) << "x";
        }
        fs::create_directories(folder / "Audio/SE");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
    }
    void TearDown() override {
        // The data folder belongs to a shared instance, so without this reset later tests would
        // still point at the deleted project.
        GameDataIO::getInstance().resetDataFolder();
        fs::remove_all(folder);
    }

    fs::path folder;
    // Panes are locals of the test bodies, so they are destroyed before this parent.
    QWidget parent;
};

TEST_F(TagPanes, RowLayoutsByHeight) {
    // The last argument is the editor height. With 0 the row takes the one-line layout, 18 high,
    // where the label uses 50 of the 160 pixels and leaves 110 for the editor.
    XmlAttributeComponent line("color", std::make_unique<toolkit::TextField>(), 0);
    // At 300 the label takes a line of 18 on top and the editor gets the full width and the
    // remaining 282.
    XmlAttributeComponent tall("script", std::make_unique<toolkit::TextField>(), 300);
    ASSERT_TRUE(line.create(&parent));
    ASSERT_TRUE(tall.create(&parent));
    EXPECT_EQ(line.getRowHeight(), 18);
    line.setBounds(0, 0, 160, 18);
    tall.setBounds(0, 0, 160, 300);
    const auto bounds = [](toolkit::BaseWindow& w) {
        QWidget* widget = w.getHWND();
        return QRect(widget->x(), widget->y(), widget->width(), widget->height());
    };
    EXPECT_EQ(bounds(line.getEditor()), QRect(50, 0, 110, 18));  // beside its label
    EXPECT_EQ(bounds(tall.getEditor()), QRect(0, 18, 160, 282));  // under its label
    line.getEditor().setText("abc");
    EXPECT_EQ(line.getValue(), u"abc");
}

// One pane goes through all the tags, so each step also checks that nothing from the previous tag,
// such as a colour or a chosen file, reaches the new markup.
TEST_F(TagPanes, MessageRowsFollowTheTag) {
    MessagePropertyPane pane;
    ASSERT_TRUE(pane.create(&parent));
    pane.setBounds(134, 150, 160, 400);
    using Names = std::vector<std::string>;
    pane.setTagName("font");
    EXPECT_EQ(pane.visibleAttributes(), Names{"color"});
    EXPECT_EQ(pane.toMarkup(), u"<font color=\"#000000\"></font>");  // an untouched picker is black
    pane.getColorPicker().setColor(0x0000FF);
    EXPECT_EQ(pane.wrapText(u"<b>x</b>"), u"<font color=\"#ff0000\"><b>x</b></font>");

    pane.setTagName("playbgm");
    EXPECT_EQ(pane.visibleAttributes(), Names{"src"});
    EXPECT_EQ(pane.findRow("src")->getHWND()->y(), 0);  // the hidden colour row leaves no gap
    // Entries are paths relative to the sound folder, with forward slashes. Capitals sort before
    // small letters, which puts LOUD.OGG first, and notes.txt is left out.
    EXPECT_EQ(pane.getAudioPane().getItems(), (Names{"LOUD.OGG", "battle/boss.mid", "town.ogg"}));
    pane.getAudioPane().selectByText("battle/boss.mid");
    EXPECT_EQ(pane.toMarkup(), u"<playbgm src=\"battle/boss.mid\" />");

    pane.setTagName("playbgs");
    // Changing the tag refills the list from the folder of the new tag.
    EXPECT_EQ(pane.getAudioPane().getItems(), Names{"rain.wav"});
    pane.setTagName("playse");  // an empty folder
    EXPECT_TRUE(pane.getAudioPane().getItems().empty());
    EXPECT_EQ(pane.toMarkup(), u"<playse src=\"\" />");
    // The empty playse folder left nothing to choose, so the list is filled again before stopbgm
    // is tried against it.
    pane.setTagName("playbgm");
    pane.setTagName("stopbgm");  // a file is still selected in the hidden row
    EXPECT_TRUE(pane.visibleAttributes().empty());
    EXPECT_EQ(pane.toMarkup(), u"<playbgm />");
    pane.setTagName("waitkey");
    EXPECT_EQ(pane.wrapText(u"sel"), u"\\!");
}

TEST_F(TagPanes, AudioNoneTextGivesNoValue) {
    editor::Xml::AudioPane audio("Audio/BGS");
    // Set before the pane is created, so that the entry already heads the list when it is first
    // read.
    audio.setNoneText("(none)");
    ASSERT_TRUE(audio.createPane(&parent, 0, 0, 100, 18));
    EXPECT_EQ(audio.getItems(), (std::vector<std::string>{"(none)", "rain.wav"}));
    // The none entry is the selection at the start, and its caption must not leak out as a file
    // name.
    EXPECT_EQ(audio.getName(), "");
    audio.selectByText("rain.wav");
    EXPECT_EQ(audio.getName(), "rain.wav");
    audio.selectByText("missing.wav");  // the selection stays
    EXPECT_EQ(audio.getName(), "rain.wav");
    // Hiding the pane empties its value although rain.wav is still the last choice, so a hidden
    // row adds no file to the markup.
    audio.setVisible(false);
    EXPECT_EQ(audio.getName(), "");
}

TEST_F(TagPanes, NumberUnitField) {
    editor::Xml::NumberUnitTextField field;
    ASSERT_TRUE(field.createPane(&parent, 0, 0, 100, 18));
    EXPECT_EQ(field.getName(), "");  // a new field is empty
    toolkit::UpDownTextField& number = field.getNumberField();
    // The unit list holds px, em and % at 0, 1 and 2. applyUnit follows each change of unit,
    // before the step, the range or the typing rules of that unit are relied on.
    field.getUnitChoice().setSelectedIndex(1);
    field.applyUnit();
    EXPECT_FLOAT_EQ(number.getStep(), 0.1f);
    // The lower bound lies one step below zero, and a number at the bound counts as not set, as -1
    // shows for % below.
    EXPECT_NEAR(number.getMinimum(), -0.1, 1e-6);
    EXPECT_NEAR(number.getMaximum(), 32.0, 1e-6);
    number.getInner().selectAll();
    QTest::keyClicks(number.getInner().getHWND(), "1.5.");  // one decimal point is taken
    EXPECT_EQ(number.getInner().getName(), "1.5");
    EXPECT_EQ(field.getName(), "1.5em");
    number.getInner().selectAll();
    QTest::keyClick(number.getInner().getHWND(), Qt::Key_Delete);
    // With no digits the unit is dropped too, so the value is empty and not a bare "em".
    EXPECT_EQ(field.getName(), "");
    field.getUnitChoice().setSelectedIndex(2);
    field.applyUnit();
    // The value is held to the upper bound, so 300 is read back as 255.
    number.setValue(300);
    EXPECT_EQ(field.getName(), "255%");
    number.setValue(-1);
    EXPECT_EQ(field.getName(), "");  // at the minimum: not set
    field.getUnitChoice().setSelectedIndex(0);
    field.applyUnit();
    number.setValue(12);
    EXPECT_EQ(field.getName(), "12px");
    number.getInner().selectAll();
    QTest::keyClicks(number.getInner().getHWND(), "3.");  // px takes no decimal point
    EXPECT_EQ(number.getInner().getName(), "3");
}

// The smallest open pane: fillList supplies the entries of the list, and onOpen counts presses of
// the button beside it.
class ListPane : public editor::Xml::BaseOpenPane {
public:
    void fillList(toolkit::ComboBox& combo) override {
        combo.addItem("");
        combo.addItem("@formula/IsNight");
    }
    void onOpen(toolkit::HWND, toolkit::ComboBox&) override { ++opened; }
    int opened = 0;
};

TEST_F(TagPanes, OpenPaneTakesATypedValue) {
    BasePropertyPane::Pane row("cond", std::make_unique<ListPane>(), 18);
    ASSERT_TRUE(row.create(&parent));
    row.setBounds(0, 0, 160, 18);
    // The row owns the pane, so this reference is valid only while the row lives. The cast throws
    // if the editor is of another type.
    auto& pane = dynamic_cast<ListPane&>(row.getEditor());
    EXPECT_EQ(pane.getComboBox().getItemCount(), 2);
    pane.getComboBox().setSelectedIndex(1);
    EXPECT_EQ(row.getValue(), u"@formula/IsNight");
    QWidget* edit = pane.getComboBox().getComboWidget()->lineEdit();
    // Qt gives a line edit only for an editable combo box, so this also shows that free typing is
    // possible.
    ASSERT_NE(edit, nullptr);
    // Selects the old text first; otherwise the typed characters would be added to the formula
    // chosen above.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "@formula/Typed");
    // The typed text matches no entry, so the value has to come from the edit line and not from
    // the selected index.
    EXPECT_EQ(row.getValue(), u"@formula/Typed");
    QTest::mouseClick(pane.getOpenButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(pane.opened, 1);
}

}  // namespace
}  // namespace tag_panes_test
