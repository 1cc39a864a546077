#pragma once
// The step language that drives the floor editor from outside: `dkit editor floor`, the tests
// and the fuzz target parse the same steps and run them on a FloorEditController whose view and
// listener print what the pane and the frame would receive, one line per event.
//
// Steps: layer 1|2|event|area; tool pencil|line; tile N; zoom in|out; scroll C,R;
// press|release left|right|middle P; move P; stroke left|right P [P...]; dblclick P;
// key|keydown|keyup KEY (KEY: optional Ctrl+, Shift+, then Left Right Up Down Delete Shift A-Z
// 0-9); controller Left|Right|Up|Down; context P ID; undo; redo; rotate; reflect; shift 0-3;
// opacity N; select-event I; open NAME; save; save-all; rename NAME; delete-map NAME; status;
// viewpoint; cells X,Y,W,H. Points P: X,Y client pixels; @C,R a cell's centre; @C,R:n|e|s|w two
// pixels inside the middle of that side; +C,R the cell's top-left grid corner.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/map/core/floor_edit_controller.h"

namespace editor {

struct StepPoint {
    enum class Kind { Pixel, CellCentre, CellSide, CellCorner };
    Kind kind = Kind::Pixel;
    int x = 0;
    int y = 0;
    char side = 0;  // 'n', 'e', 's', 'w' for CellSide
};

struct EditStep {
    std::string verb;
    std::vector<StepPoint> points;
    std::vector<int> numbers;
    std::string word;  // layer, tool, zoom direction, button, pad key or map name
    MouseButton button = MouseButton::Left;
    int key = 0;
    bool shift = false;
    bool control = false;
};

// One step from its text; nullopt with the reason in `error`.
std::optional<EditStep> parseEditStep(std::string_view text, std::string& error);

// Prints what the pane and the frame would receive; answers the pop-up menu with the id set
// by the runner, and keyTyped true for the digit keys.
class TranscriptView : public FloorEditView, public DedOzozorListener {
public:
    using Print = std::function<void(const std::string&)>;
    explicit TranscriptView(Print print) : print(std::move(print)) {}

    bool printRenders = false;
    bool printScripts = false;
    int menuAnswer = 0;
    // While set, the listener's calls print nothing (the frame's open refreshes its panes
    // itself; the step prints "open NAME true|false").
    bool quiet = false;

    void renderPreview(const DungeonViewpoint& viewpoint) override;
    void showScript(const std::u16string& script) override;
    void notify(int code) override;
    int chooseFromMenu(const std::vector<FloorMenuEntry>& entries) override;

    bool keyTyped(int key) override;
    void tileChosen(int index) override;
    void eventListChanged() override;
    void statusChanged() override {}

private:
    Print print;
};

// "north", "east", "south", "west" (else "none").
const char* facingName(Direction direction);

class EditStepRunner {
public:
    EditStepRunner(FloorEditController& controller, TranscriptView& transcript, TranscriptView::Print print);
    // The client pixel a point names, as the controller is scrolled and zoomed now.
    void resolve(const StepPoint& point, int& x, int& y) const;
    void run(const EditStep& step);
    // The frame's open: the open floor to its working copy, then openMap.
    bool open(const std::string& name);

private:
    void pressButton(MouseButton button, int x, int y);
    void releaseButton(MouseButton button, int x, int y);

    FloorEditController& controller;
    TranscriptView& transcript;
    TranscriptView::Print print;
    bool held[3] = {false, false, false};
};

}  // namespace editor
