#pragma once
// "Map Generator": layout, dead ends and passage value; Execute generates a new random floor
// into the preview (a copy of the edited floor); OK hands the preview to the caller, which
// copies its cells into the edited floor as one undo step. Cancel leaves the floor alone.
// When the floor could not be copied the dialog says why and offers Cancel only.
#include "editor/map/myr_map_2d_pane.h"
#include "map/dungeon_generator.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class AbstractDedOzozor;

class DungeonGeneratorDialog : public toolkit::Dialog {
public:
    static constexpr int kExecuteId = 1001;

    explicit DungeonGeneratorDialog(AbstractDedOzozor& editor);
    ~DungeonGeneratorDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    // One generator run on the preview floor with the dialog's choices.
    void generate();

    // Tests and tools draw from a seeded source; the program keeps the shared one.
    void setRandomSource(generator::RandomSource& source) { random = &source; }
    MyrMap2DPane& getPreview() { return preview; }
    toolkit::ComboBox& getLayoutList() { return layoutList; }
    toolkit::ComboBox& getDeadEndList() { return deadEndList; }
    toolkit::UpDownTextField& getPassageField() { return passageField; }
    toolkit::Button& getExecuteButton() { return executeButton; }

private:
    toolkit::ComboBox layoutList;
    toolkit::ComboBox deadEndList;
    toolkit::Button executeButton;
    toolkit::UpDownTextField passageField;
    MyrMap2DPane preview;
    generator::SharedRandomSource shared;
    generator::RandomSource* random = &shared;
};

class MyrDedOzozor;

// After OK: the edited floor takes the preview's cells (one undo step when they differ; its
// size and everything else stay). True when the floor changed.
bool applyGeneratedFloor(MyrDedOzozor& editor, DungeonGeneratorDialog& dialog);
// The frame's command: the dialog over the editor, then applyGeneratedFloor on OK.
bool runDungeonGenerator(MyrDedOzozor& editor, toolkit::HWND owner);

}  // namespace editor
