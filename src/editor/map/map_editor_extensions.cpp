#include "editor/map/map_editor_extensions.h"

#include <memory>

#include "editor/frame/editor_extensions.h"
#include "editor/map/myr_ded_ozozor.h"
#include "foundation/path_utilities.h"

namespace editor {

namespace {

class MapEditorExtensions : public EditorExtensions {
public:
    std::unique_ptr<MapEditorPort> makeMapEditor() override {
        return std::make_unique<MyrDedOzozor>(std::filesystem::path(getTempFolderPath()));
    }
};

}  // namespace

void installMapEditor() { installEditorExtensions(std::make_unique<MapEditorExtensions>()); }

}  // namespace editor
