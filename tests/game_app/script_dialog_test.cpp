// The script dialog offscreen: a run is refused (with the box) wherever the current scene
// allows no script, taken where it does, and the text area follows the dialog's size.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "game/app/script_dialog.h"
#include "game/windows/scene.h"
#include "platform/recording_notifier.h"

namespace {

using game::app::ScriptDialog;

class FakeScene : public game::Scene {
public:
    explicit FakeScene(bool allowed) : allowed(allowed) {}
    void enter() override {}
    void update() override {}
    void draw(Graphics&) override {}
    bool canRunScript() override { return allowed; }
    bool allowed;
};

TEST(ScriptDialog, RunsOnlyWhereTheSceneAllowsAndStaysOpen) {
    platform::ScopedRecordingNotifier notifier;
    ScriptDialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    dialog.getTextArea().setText("var x = 1;");
    for (int scene : {0, 1, 2}) {  // none, one that refuses, one that allows
        if (scene == 0) game::sceneState().deleteCurrentScene();
        else game::sceneState().setCurrentScene(std::make_unique<FakeScene>(scene == 2));
        EXPECT_FALSE(dialog.onOk());
        const auto calls = notifier->takeCalls();
        if (scene == 2) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u) << scene;
            EXPECT_EQ(calls[0].title, ScriptDialog::kRefusalTitle);
            EXPECT_EQ(calls[0].text, ScriptDialog::kRefusal);
        }
    }
    game::sceneState().deleteCurrentScene();

    dialog.getHWND()->resize(420, 300);
    QApplication::processEvents();
    const QRect area = dialog.getTextArea().getHWND()->geometry();
    EXPECT_EQ(area.y(), 20);
    EXPECT_EQ(area.width(), dialog.getHWND()->width());
    EXPECT_EQ(area.height(), dialog.getHWND()->height() - 54);
    dialog.close(0);
}

}  // namespace
