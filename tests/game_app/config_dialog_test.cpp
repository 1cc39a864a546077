// The settings dialog offscreen on a temporary settings file: live sliders and what Cancel
// puts back, OK's writes and the key tables they lead to, the duplicate rule, the shortcut
// table's translation switch and the fullscreen-resolution box.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/key_assignment.h"
#include "game/app/accelerator_manager.h"
#include "game/app/config_dialog.h"
#include "game/app/key_settings.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_settings.h"
#include "game/windows/window_settings.h"
#include "platform/ini_file.h"
#include "toolkit/base_window.h"
#include "toolkit/key_names.h"

namespace {

namespace fs = std::filesystem;
using namespace game::app;
using game::AudioChannel;

// Opened in binary mode, so line ends come back as stored and two readings can be compared byte
// for byte.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Acts like a user's drag: setValue moves the slider, and notifyChange reports the change to the
// dialog. The value is read back from the slider, so the report carries what the slider holds.
void move(toolkit::Slider& slider, int value) {
    slider.setValue(value);
    slider.notifyChange(slider.getValue());
}

// Runs the dialog against a temporary settings file, with its own window settings and menu host in
// place of the shared ones. A test calls start first, then builds a dialog on target(), because
// the dialog shows what is in force at that moment.
class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        folder = fs::temp_directory_path() / ("config-dialog-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ini = folder / "game.ini";
        // Both setters return the object they replace; it is kept so that TearDown can put it
        // back.
        previousSettings = game::setWindowSettings(windowSettings);
        previousHost = game::setMenuHost(std::make_shared<game::MenuHost>());
    }
    void TearDown() override {
        game::setWindowSettings(previousSettings);
        game::setMenuHost(previousHost);
        game::GameSettings::getInstance().setAspectRatio(4.0 / 3.0);
        // The shortcut list is shared and an open dialog switches its translation off. A test that
        // stops at a failed assertion may not get as far as closing its dialog, so the switch is
        // set here in any case.
        AcceleratorManager::getInstance().clear();
        AcceleratorManager::getInstance().setTranslationEnabled(true);
        loadGamepadSettings(folder / "none.ini");  // the default keys again
        fs::remove_all(folder);
    }
    // Reads the file as the program starts: volumes, opacity, shortcuts, keys.
    void start(const std::string& contents) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the next line reads the file.
        std::ofstream(ini, std::ios::binary) << contents;
        // A missing entry gives 230. The value is taken as it stands: 300 stays 300 here, although
        // the slider can show only 255.
        windowSettings->alpha = platform::getProfileInt(u"Window", u"AlphaValue", 230, ini);
        loadAudioAndShortcutSettings(ini);
    }
    // Stands in for the program's resolution setting: the dialog reads and writes the fixture's
    // member through the two functions. They capture the fixture, so the target must not outlive
    // it.
    ConfigTarget target() {
        return {ini, [this] { return resolution; }, [this](int value) { resolution = value; }};
    }
    // Rows count the actions in the order of the key table: row 0 is B and row 1 is A.
    GamepadTextField& keyboard(ConfigDialog& dialog, int row) {
        return dialog.getControllerPane().getKeyboardFields()[size_t(row)].getComponent();
    }
    GamepadTextField& gamepad(ConfigDialog& dialog, int row) {
        return dialog.getControllerPane().getGamepadFields()[size_t(row)].getComponent();
    }

    fs::path folder, ini;
    int resolution = 0;
    std::shared_ptr<game::SettableWindowSettings> windowSettings = std::make_shared<game::SettableWindowSettings>();
    std::shared_ptr<game::WindowSettings> previousSettings;
    std::shared_ptr<game::MenuHost> previousHost;
};

// The sliders act on the menu host and window settings at once, so Cancel has to put back the
// values from before the dialog opened. For the opacity that is the full 300: neither the 255 on
// the slider nor 44, which a single byte would keep of it.
TEST_F(ConfigDialogTest, SlidersApplyAtOnceAndCancelPutsBackTheFileAndTheWholeOpacity) {
    start("[Audio]\r\nbgmVolume=70\r\n[Window]\r\nAlphaValue=300\r\n");
    const std::string before = readFile(ini);
    ConfigDialog dialog(target());
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getAudioPane().getSlider(0).getValue(), 70);
    EXPECT_EQ(dialog.getDisplayPane().getAlphaSlider().getValue(), 255);  // shown clamped only

    move(dialog.getAudioPane().getSlider(0), 30);
    move(dialog.getDisplayPane().getAlphaSlider(), 100);
    EXPECT_EQ(game::menuHost().volume(AudioChannel::Bgm), 30);
    EXPECT_EQ(windowSettings->alpha, 100);

    // onCancel does the restoring, and close then takes the window down with the same id. The file
    // must be unchanged to the byte, since the live changes were never written to it.
    ASSERT_TRUE(dialog.onCancel());
    dialog.close(toolkit::Dialog::CancelId);
    EXPECT_EQ(game::menuHost().volume(AudioChannel::Bgm), 70);
    EXPECT_EQ(windowSettings->alpha, 300);  // not its low byte
    EXPECT_EQ(readFile(ini), before);

    // Opened again: rebuilt from what is in force; OK writes the volumes.
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    QWidget* window = dialog.getHWND();
    // Showing a dialog that is already open succeeds and keeps the window, so edits in progress
    // are not lost to a rebuild.
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getHWND(), window);  // the open one, not a second
    move(dialog.getAudioPane().getSlider(0), 30);
    ASSERT_TRUE(dialog.onOk());
    dialog.close(toolkit::Dialog::OkId);
    EXPECT_EQ(platform::getProfileInt(u"Audio", u"bgmVolume", 0, ini), 30);
}

// A key may serve only one action. Pressing X in A's field takes it from B, whose field goes empty
// at once, while the row that holds S is untouched. OK then carries this into both the file and
// the key table.
TEST_F(ConfigDialogTest, AKeyTakenFromAnotherActionLeavesThatActionWithoutAKeyAfterOk) {
    start("");
    ConfigDialog dialog(target());
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(keyboard(dialog, 0).getFieldText(), u"X");  // B's default
    EXPECT_EQ(gamepad(dialog, 2).getFieldText(), u"Button 3");

    keyboard(dialog, 1).setFocus();
    QTest::keyClick(keyboard(dialog, 1).getHWND(), Qt::Key_X);
    EXPECT_EQ(keyboard(dialog, 1).getFieldText(), u"X");
    EXPECT_EQ(keyboard(dialog, 0).getFieldText(), u"");
    EXPECT_EQ(keyboard(dialog, 2).getFieldText(), u"S");

    ASSERT_TRUE(dialog.onOk());
    dialog.close(toolkit::Dialog::OkId);
    // The default "missing" tells an empty entry from an absent one. B has to be written as empty:
    // without the line, the next load would give it the default X again, the key that A now holds.
    EXPECT_EQ(platform::getProfileString(u"Keyboard", u"B", u"missing", ini), u"");
    EXPECT_EQ(platform::getProfileString(u"Keyboard", u"A", u"missing", ini), u"X");
    EXPECT_EQ(getKeyAssignment(0, true), 193u);  // no key, not X any more
    EXPECT_EQ(getKeyAssignment(1, true), uint32_t('X'));
}

TEST_F(ConfigDialogTest, KeyboardTextsOfTheFileAreReadAsPresentEmptyMissingOrUnknown) {
    struct Case {
        const char* line;
        uint32_t code;
    };
    const Case cases[] = {
        {"B=\r\n", 193},          // emptied: no key
        {"", uint32_t('X')},      // missing: the default
        {"B=Q\r\n", uint32_t('Q')},
        {"B=nonsense\r\n", uint32_t('W')},  // names no key: the key stays
    };
    for (const Case& c : cases) {
        // Starts each case from W, which is neither the default X nor the Q of the file. The
        // result thus shows whether the loader set the default, took the file's key, cleared the
        // key or left it alone.
        setKeyAssignment(0, 'W');
        std::ofstream(ini, std::ios::binary) << "[Keyboard]\r\n" << c.line;
        loadGamepadSettings(ini);
        EXPECT_EQ(getKeyAssignment(0, true), c.code) << c.line;
    }
}

// The file is empty, so Ctrl+R for command 301 is the default. Translation is off while the dialog
// is open, so a combination typed into a field is recorded there and does not run its command.
TEST_F(ConfigDialogTest, ShortcutsAreStoredByTheirNameAndDoNotFireWhileTheDialogIsOpen) {
    start("");
    AcceleratorManager& accelerators = AcceleratorManager::getInstance();
    EXPECT_EQ(accelerators.translate('R', toolkit::kKeyCtrlFlag), 301);
    ConfigDialog dialog(target());
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(accelerators.translate('R', toolkit::kKeyCtrlFlag), 0);

    auto& fields = dialog.getKeyPane().getFields();
    EXPECT_EQ(fields[0].getComponent().getFieldText(), u"Ctrl+R");
    // Field 0 holds Reset, command 301, and field 1 holds SwitchLanguage, command 302. The new
    // combination is typed as a real key press, while the old one is removed by emptying its text.
    fields[1].getComponent().setFocus();
    QTest::keyClick(fields[1].getComponent().getHWND(), Qt::Key_Left, Qt::ControlModifier);
    fields[0].getComponent().setFieldText(u"");
    ASSERT_TRUE(dialog.onOk());
    dialog.close(toolkit::Dialog::OkId);

    EXPECT_EQ(platform::getProfileString(u"Shortcuts", u"SwitchLanguage", u"", ini), u"Ctrl+Left");
    EXPECT_EQ(platform::getProfileString(u"Shortcuts", u"Reset", u"missing", ini), u"");
    EXPECT_EQ(accelerators.getShortcutText(u"(", u")"), u"(Ctrl+Left)");
    ASSERT_EQ(accelerators.getEntries().size(), 1u);  // an empty Reset leaves no entry
    EXPECT_EQ(accelerators.translate('R', toolkit::kKeyCtrlFlag), 0);
    // Ctrl+Left giving 302 shows that translation is on again after the close. The 0 for Ctrl+R
    // above therefore comes from the removed entry, not from a switch left off.
    EXPECT_EQ(accelerators.translate(0x25, toolkit::kKeyCtrlFlag), 302);
}

// Every caption shows its whole text and ends before the control beside it, every keyboard
// field holds its placeholder ("Shift + Left") and every slider's thumb its largest value.
TEST_F(ConfigDialogTest, CaptionsFieldsAndSliderValuesShowWhole) {
    start("");
    ConfigDialog dialog(target());
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    const toolkit::GroupBox* panes[] = {&dialog.getAudioPane(), &dialog.getDisplayPane(), &dialog.getKeyPane(),
                                        &dialog.getControllerPane()};
    for (const toolkit::GroupBox* pane : panes) {
        // Only direct children are taken: their positions are all relative to the pane, so their
        // rectangles can be compared.
        const auto children = pane->getHWND()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QLabel* label : pane->getHWND()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const std::string caption = label->text().toStdString();
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(textWidth, label->width()) << caption;
            // The rectangle covers the text, not the label: a label may be wider than its words
            // and reach under a control without harm.
            const QRect text(label->x(), label->y(), textWidth, label->height());
            for (const QWidget* other : children) {
                // Labels are not controls, and skipping them also keeps a caption from being
                // compared with itself.
                if (qobject_cast<const QLabel*>(other)) continue;
                EXPECT_FALSE(text.intersects(other->geometry())) << caption << " runs into a control";
            }
        }
    }
    for (auto& field : dialog.getControllerPane().getKeyboardFields()) {
        const GamepadTextField& box = field.getComponent();
        // Measured with "Shift + Right", one letter longer than the placeholder, plus 4 pixels for
        // the edges of the field.
        EXPECT_LE(toolkit::getTextExtent(box.getHWND(), "Shift + Right").cx + 4, box.getWidth());
    }
    for (toolkit::Slider* slider : {&dialog.getAudioPane().getSlider(0), &dialog.getDisplayPane().getAlphaSlider()}) {
        const std::string widest = std::to_string(slider->getMaximum());
        EXPECT_LE(toolkit::getTextExtent(slider->getHWND(), widest.c_str()).cx, slider->getThumbLength() - 4) << widest;
    }
    dialog.close(0);
}

// A box left alone must write back the stored number, even one it cannot show: 5 appears as index
// 0 but stays 5, and 1 is not turned into the packed form. Only a choice writes a new value: index
// 1 gives 31457920, which is 480 x 65536 + 640, and index 0 gives 0.
TEST_F(ConfigDialogTest, TheResolutionBoxKeepsPackedModesAndValuesItCannotShow) {
    struct Case {
        int stored;
        int shown;
        int chosen;  // -1: left alone
        int written;
    };
    const Case cases[] = {
        {0, 0, -1, 0},
        {1, 1, -1, 1},                       // what an index once stored
        {31457920, 1, -1, 31457920},
        {5, 0, -1, 5},                       // not shown, kept
        {0, 0, 1, 31457920},
        {31457920, 1, 0, 0},
        {5, 0, 1, 31457920},
    };
    for (const Case& c : cases) {
        start("");
        // Set before the dialog is built, because the box takes its selection from the target when
        // it is shown.
        resolution = c.stored;
        ConfigDialog dialog(target());
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
        toolkit::ComboBox& box = dialog.getDisplayPane().getResolutionBox();
        EXPECT_EQ(box.getSelectedIndex(), c.shown) << c.stored;
        if (c.chosen >= 0) box.setSelectedIndex(c.chosen);
        ASSERT_TRUE(dialog.onOk());
        dialog.close(toolkit::Dialog::OkId);
        EXPECT_EQ(resolution, c.written) << c.stored << " " << c.chosen;
    }
    // The box applies at 1.0 and 4:3 but not at the wider 5:3 and 16:9.
    for (auto [ratio, applies] : {std::pair{4.0 / 3.0, true}, {16.0 / 9.0, false}, {1.0, true}, {5.0 / 3.0, false}})
        EXPECT_EQ(DisplayConfigPane::resolutionBoxApplies(ratio), applies) << ratio;
    // The ratio is changed before the dialog opens, and the box comes up disabled. TearDown sets
    // 4:3 again, as the game settings are shared with other tests.
    game::GameSettings::getInstance().setAspectRatio(16.0 / 9.0);
    ConfigDialog dialog(target());
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_FALSE(dialog.getDisplayPane().getResolutionBox().isEnabled());
    dialog.close(0);
}

}  // namespace
