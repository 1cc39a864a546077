// The floor editor's controller under any step script: the input's lines are steps (those that
// do not parse are skipped; file steps are left out) on a 7 x 5 floor with a plain event, a
// treasure box and an area. After every step the floor keeps a size of 1-100, the committed
// copy equals the floor while no button is held, the current area is -1 or valid and no grab
// outlives the drag; at the end undoing everything and redoing as often gives the cells back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "../map/fuzz_floor_kinds.h"
#include "editor/map/core/edit_steps.h"
#include "foundation/path_utilities.h"
#include "map/treasure_box_event.h"

namespace {

bool isFileStep(const std::string& verb) {
    return verb == "open" || verb == "save" || verb == "save-all" || verb == "rename" || verb == "delete-map";
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareFloorFuzzing();
    static const std::filesystem::path temp = getTempFolderPath();
    editor::FloorEditController controller(temp);
    MyrMap& floor = controller.getMapData();
    floor.setWidth(7);
    floor.setHeight(5);
    floor.getCell(1, 1).attribute = 3;
    floor.setWall(1, Direction::North, 2, 2);
    floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"plain", u"", 1, 1, u"", 0, 0, 0, Direction::East));
    floor.getEventManager().addEvent(std::make_unique<TreasureBoxEvent>(u"box", u"", 4, 3, 7, 2));
    floor.getAreaManager().insertArea(AreaModel(2, 0, 0));
    controller.updateCommitted();
    controller.setClientSize(700, 420);
    const auto quiet = [](const std::string&) {};
    editor::TranscriptView view(quiet);
    controller.setView(&view);
    controller.setListener(&view);
    editor::EditStepRunner runner(controller, view, quiet);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    int steps = 0;
    while (start < text.size() && steps < 200) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string error;
        const auto step = editor::parseEditStep(text.substr(start, end - start), error);
        start = end + 1;
        if (!step || isFileStep(step->verb)) continue;
        ++steps;
        runner.run(*step);
        check(floor.getWidth() >= 1 && floor.getWidth() <= 100 && floor.getHeight() >= 1 && floor.getHeight() <= 100);
        const int current = floor.getAreaManager().getCurrentIndex();
        check(current >= -1 && current < floor.getAreaManager().getAreaCount());
        if (controller.getMouseState() != editor::MouseButtonStateMachine::LeftHeld)
            check(floor.getEventManager().getGrabbedEvent() == nullptr);
        if (controller.getMouseState() == editor::MouseButtonStateMachine::Idle)
            check(controller.getCommittedCells() == floor.getCells());
    }
    if (controller.getMouseState() == editor::MouseButtonStateMachine::Idle) {
        const MyrMap::CellGrid cells = floor.getCells();
        const int width = floor.getWidth();
        // As many redos as undos bring the floor back (steps undone before stay undone).
        int undone = 0;
        while (controller.undo()) ++undone;
        for (int i = 0; i < undone; ++i) check(controller.redo());
        check(floor.getCells() == cells && floor.getWidth() == width);
    }
    return 0;
}
