#pragma once
// The script dialog of the game window (pop-up menu's Open Script Editor): the author types
// script text and runs it in the running game with Execute. A run is allowed only where the
// current scene says scripts may start (in the maze, while no other script runs); otherwise
// a box says so and nothing runs. One object per program, shown modelessly; Close hides it.
#include "toolkit/dialog.h"
#include "toolkit/text_area.h"

namespace game::app {

class ScriptDialog : public toolkit::Dialog {
public:
    // The box shown when a run is refused, and its title.
    static constexpr const char* kRefusal =
        "他のスクリプトが実行中でなく、ダンジョン中の場合のみこの操作ができます。";
    static constexpr const char* kRefusalTitle = "Quarnix";

    ScriptDialog();
    ~ScriptDialog() override;

    bool onInitDialog() override;
    // Runs the text or refuses; the dialog stays open either way.
    bool onOk() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    toolkit::TextArea& getTextArea() { return textArea; }

private:
    toolkit::TextArea textArea;
};

}  // namespace game::app
