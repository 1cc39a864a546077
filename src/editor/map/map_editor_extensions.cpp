#include "editor/map/map_editor_extensions.h"

#include <memory>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/grid/myr_map_tile_pane2.h"
#include "editor/map/dungeon_generator_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "foundation/path_utilities.h"

namespace editor {

namespace {

// The frame makes the map editor, then the palette; the palette is attached to the editor as
// soon as both exist.
class MapEditorExtensions : public EditorExtensions {
public:

    std::unique_ptr<MapEditorPort> makeMapEditor() override {
        auto pane = std::make_unique<MyrDedOzozor>(std::filesystem::path(getTempFolderPath()));
        editor = pane.get();
        return pane;
    }
    std::unique_ptr<PanePort> makeTilePalette() override {
        auto tiles = std::make_unique<MyrMapTilePane2>();
        if (editor) editor->attachPalette(*tiles);
        return tiles;
    }
    bool runCommandDialog(int command, int argument, AppFrame& frame) override {
        if (editor && command == CmdMapGenerator) {
            runDungeonGenerator(*editor, frame.getHWND());
            return true;
        }
        return EditorExtensions::runCommandDialog(command, argument, frame);
    }

private:
    MyrDedOzozor* editor = nullptr;
};

}  // namespace

void installMapEditor() { installEditorExtensions(std::make_unique<MapEditorExtensions>()); }

}  // namespace editor
