/*
 * Checks the settings window: how stored values become row positions, how a key press turns a
 * position back into a value and applies it at once, and how leaving saves the volumes. Volumes
 * and opacity are held by the test host, while text speed and window styles sit in singletons.
 * Each frame sets the pressed keys and runs one update; results are read from those stores and
 * from the event lines in sink, host and audio.
 */
#include "game/menus/game_config_window.h"

#include <gtest/gtest.h>

#include "game/windows/game_settings.h"
#include "game/windows/window_style.h"
#include "menu_test_support.h"

namespace {

using game::GameConfigWindow;
using Input = ScriptInputState;

// Text speed and both styles outlive a test, so they are saved after the base set-up and restored
// before the base tear-down.
class GameConfigWindowTest : public menus_test::HostedMenuTest {
protected:
    void SetUp() override {
        HostedMenuTest::SetUp();
        savedSpeed = game::GameSettings::getInstance().getTextSpeed();
        savedParty = game::GameWindowStyle::getInstance().getPartyStyle();
        savedBattle = game::GameWindowStyle::getInstance().getBattleStyle();
    }
    void TearDown() override {
        game::GameSettings::getInstance().setTextSpeed(savedSpeed);
        game::GameWindowStyle::getInstance().setPartyStyle(savedParty);
        game::GameWindowStyle::getInstance().setBattleStyle(savedBattle);
        HostedMenuTest::TearDown();
    }
    void frame(GameConfigWindow& window, std::initializer_list<int> pressed = {}) {
        // The keys must be set before the update that reads them; an empty list is a frame without
        // a press.
        nextFrame(pressed);
        window.update();
    }
    int focusedRow(GameConfigWindow& window) { return window.getFocusedIndex(); }
    // Empties the whole sink and keeps only lines that start with "setting", so other events are
    // lost to later checks.
    std::vector<std::string> settingEvents() {
        std::vector<std::string> settings;
        for (const std::string& line : sink.take())
            if (line.rfind("setting", 0) == 0) settings.push_back(line);
        return settings;
    }

    int savedSpeed = 0;
    int savedParty = 0;
    int savedBattle = 0;
};

TEST_F(GameConfigWindowTest, RowsStartFromTheCurrentSettings) {
    host->setVolume(game::AudioChannel::Bgm, 70);
    host->setVolume(game::AudioChannel::Bgs, 250);  // past the values: the last
    host->setVolume(game::AudioChannel::Se, -20);   // below: the first
    game::GameSettings::getInstance().setTextSpeed(3);
    game::GameWindowStyle::getInstance().setPartyStyle(1);
    game::GameWindowStyle::getInstance().setBattleStyle(3);  // a style only the settings file knows
    host->alpha = 200;
    GameConfigWindow window;
    EXPECT_EQ(window.getX(), 20);
    EXPECT_EQ(window.getWidth(), 600);
    EXPECT_EQ(window.getHeight(), 232);
    // A volume maps to its tenth, so 70 is index 7. Party style 1 is that row's first value, index
    // 0, and the unknown battle style 3 falls on index 1.
    const std::pair<int, int> expected[] = {
        {GameConfigWindow::kRowBgm, 7},       {GameConfigWindow::kRowBgs, 10},  {GameConfigWindow::kRowSe, 0},
        {GameConfigWindow::kRowTextSpeed, 3}, {GameConfigWindow::kRowAlpha, 8}, {GameConfigWindow::kRowParty, 0},
        {GameConfigWindow::kRowBattle, 1},
    };
    for (const auto& [row, index] : expected) EXPECT_EQ(window.row(row).getIndex(), index) << row;
    // The hidden row takes no line; the rows follow one line apart inside the frame.
    EXPECT_EQ(window.row(GameConfigWindow::kRowAudio).getY(), 16);
    EXPECT_EQ(window.row(GameConfigWindow::kRowBgm).getY(), 36);
    // Close is the tenth visible line, at 196. It ends at 216, which leaves 16 below it in the
    // height of 232.
    EXPECT_EQ(window.row(GameConfigWindow::kRowClose).getY(), 16 + 9 * 20);
    EXPECT_EQ(focusedRow(window), GameConfigWindow::kRowBgm);
    // Nothing was applied by opening: the stored battle style stays.
    EXPECT_EQ(game::GameWindowStyle::getInstance().getBattleStyle(), 3);
}

TEST_F(GameConfigWindowTest, OpacityTenthsRoundUp) {
    // The share of 255 is rounded up to a tenth: 25 is just under one tenth and gives 1, while 26
    // is just over and gives 2.
    const std::pair<int, int> cases[] = {{200, 8}, {230, 10}, {255, 10}, {0, 0}, {1, 1}, {25, 1}, {26, 2}};
    for (const auto& [alpha, tenths] : cases) EXPECT_EQ(game::alphaTenths(alpha), tenths) << alpha;

    host->alpha = 200;
    GameConfigWindow window;
    for (int i = 0; i < 4; ++i) frame(window, {Input::kVkDown});
    ASSERT_EQ(focusedRow(window), GameConfigWindow::kRowAlpha);
    frame(window, {Input::kVkLeft});
    frame(window, {Input::kVkRight});
    // Opacity 200 opens at 8 tenths. Left gives 7 tenths, 178.5 cut to 178, and Right gives 8
    // tenths, 204, so going there and back does not restore 200. Rounding up on reading brings 178
    // back to 7.
    EXPECT_EQ(host->alpha, 204);
    EXPECT_EQ(settingEvents(), (std::vector<std::string>{"setting alpha 178", "setting alpha 204"}));
}

TEST_F(GameConfigWindowTest, ValuesWrapAndApplyAtOnce) {
    game::GameSettings::getInstance().setTextSpeed(5);  // what a fresh ini file gives
    GameConfigWindow window;  // volumes 100, 80, 100
    frame(window, {'Z'});     // OK on BGM at 10 wraps to 0
    EXPECT_EQ(host->volume(game::AudioChannel::Bgm), 0);
    frame(window, {Input::kVkLeft});  // and Left from 0 to 10
    EXPECT_EQ(host->volume(game::AudioChannel::Bgm), 100);
    frame(window, {Input::kVkDown});
    frame(window, {Input::kVkDown});
    // Drops the sounds made so far, so the footstep checked next comes from the SE change.
    audio->take();
    frame(window, {Input::kVkLeft});  // SE plays the footstep at its new volume
    EXPECT_EQ(host->volume(game::AudioChannel::Se), 90);
    EXPECT_EQ(audio->take().back(), u"se:Audio/SE/footstep");
    frame(window, {Input::kVkDown});  // past the heading to the text speed
    EXPECT_EQ(focusedRow(window), GameConfigWindow::kRowTextSpeed);
    frame(window, {Input::kVkRight});
    EXPECT_EQ(game::GameSettings::getInstance().getTextSpeed(), 6);

    // The styles: the first value is "Default" (party 1, battle 0).
    game::GameWindowStyle::getInstance().setPartyStyle(0);
    frame(window, {Input::kVkDown});
    frame(window, {Input::kVkDown});
    frame(window, {'Z'});
    EXPECT_EQ(game::GameWindowStyle::getInstance().getPartyStyle(), 1);
    frame(window, {Input::kVkDown});
    frame(window, {Input::kVkRight});
    EXPECT_EQ(game::GameWindowStyle::getInstance().getBattleStyle(), 1);
    // Moving the cursor applies nothing: BGS and opacity were passed over on the way and leave no
    // line here.
    EXPECT_EQ(settingEvents(), (std::vector<std::string>{"setting bgm 0", "setting bgm 100", "setting se 90",
                                                         "setting text-speed 6", "setting party 1",
                                                         "setting battle 1"}));
}

TEST_F(GameConfigWindowTest, TheCursorSkipsTheHeadingsAndWraps) {
    GameConfigWindow window;
    std::vector<int> rows;
    for (int i = 0; i < 9; ++i) {
        frame(window, {Input::kVkDown});
        rows.push_back(focusedRow(window));
    }
    // The start is row 2. Row 5 is a heading and is skipped, and after Close, row 10, the cursor
    // wraps to 2, passing over the rows above it. Eight rows can be focused, so the ninth press
    // lands on 3 again.
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 6, 7, 8, 9, 10, 2, 3}));
    frame(window, {Input::kVkUp});
    frame(window, {Input::kVkUp});
    EXPECT_EQ(focusedRow(window), GameConfigWindow::kRowClose);
}

TEST_F(GameConfigWindowTest, BothWaysOutWriteTheVolumes) {
    {
        GameConfigWindow window;
        window.setFocused(true);
        // BGM goes from 100 to 90. The host keeps that value, so the second window, which changes
        // nothing, must save the same three volumes.
        frame(window, {Input::kVkLeft});
        frame(window, {'X'});
        EXPECT_TRUE(window.isClosed());
        EXPECT_EQ(host->take(), (std::vector<std::string>{"save 90 80 100"}));
    }
    GameConfigWindow window;
    window.setFocused(true);
    // The cursor opens on the first row it can focus, so one Up wraps to the last.
    frame(window, {Input::kVkUp});  // to "Close"
    frame(window, {Input::kVkReturn});
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(host->take(), (std::vector<std::string>{"save 90 80 100"}));
    EXPECT_EQ(sink.take().back(), "setting saved");
}

}  // namespace
