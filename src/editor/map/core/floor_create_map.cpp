// The controller's half of the map properties dialog: the "Data" element applied to the floor,
// as an edit of the open map or as a new map. The name is checked before anything changes, and
// the working files of an old name go only after the floor was saved under the new one.
#include <algorithm>
#include <set>

#include "editor/map/core/floor_edit_controller.h"
#include "editor/map/map_names.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/xml_element.h"
#include "map/map_hierarchy.h"
#include "platform/utf.h"

namespace editor {

namespace {

constexpr int kPictureSlots = 9;

// False (after the message) for a name that may not become a map.
bool acceptableMapName(const std::u16string& name) {
    if (name.empty()) {
        showMessage(StringTable::getNarrow("A map name must not be empty."));
        return false;
    }
    if (!isSafeMapName(platform::utf16ToUtf8(name)) || !fitsHierarchyFile(name)) {
        showMessage(StringTable::getNarrow("This name cannot be stored in the map list."));
        return false;
    }
    return true;
}

}  // namespace

void FloorEditController::setMapSize(int columns, int rows) { floor.resize(columns, rows); }

bool FloorEditController::createMap(const Element& data, bool keepMap) {
    const std::u16string name16 = data.getAttribute(u"name");
    if (!acceptableMapName(name16)) return false;
    const std::string name = platform::utf16ToUtf8(name16);
    // The check takes a name pending deletion off the list; a failed save puts it back.
    const bool wasPendingDeletion = copies.getDeletedMapNames().count(name) != 0;
    if (!prepareMapName(name, keepMap)) return false;
    const std::string previous = mapName;
    const auto refuse = [&] {
        if (wasPendingDeletion) copies.getDeletedMapNames().insert(name);
        return false;
    };
    if (!keepMap) {
        // The open floor goes to its working copy first, so that a failure changes nothing.
        if (!previous.empty() && !saveMapToTemp()) return refuse();
        floor.clear();
        history.clear();
        updateCommitted();
    }
    // A new size of the open map is an undo step, as a whole-floor edit is: Ctrl+Z brings back
    // the size and the cells a smaller size left out (the file keeps only the cells within it).
    std::vector<FloorCell> before(committed.begin(), committed.end());
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    applyMapProperties(data);
    if (keepMap && (floor.getWidth() != width || floor.getHeight() != height))
        history.pushWhole(std::move(before), width, height, static_cast<int>(FloorTransformKind::None), 0, 0);
    if (!saveMapToTempAs(name)) {
        if (!keepMap && !previous.empty()) openMap(previous);
        else if (!keepMap) mapName.clear();
        floorReshaped();
        view->notify(103);
        return refuse();
    }
    if (keepMap && !previous.empty() && previous != name) copies.deleteMapFiles(previous);
    floorReshaped();
    // The frame updates its tool bar and palette for the floor's new properties.
    view->notify(103);
    return true;
}

void FloorEditController::applyMapProperties(const Element& data) {
    const std::u16string pictures = data.getAttribute(u"imageNames");
    size_t start = 0;
    for (int slot = 0; slot < kPictureSlots && start <= pictures.size(); ++slot) {
        const size_t tab = std::min(pictures.find(u'\t', start), pictures.size());
        floor.loadImage(MyrMapImage::Background2D + slot, pictures.substr(start, tab - start));
        start = tab + 1;
    }
    floor.setName(0, data.getAttribute(u"displayName"));
    floor.setName(1, data.getAttribute(u"displayName2"));
    floor.setVisibleDistance(data.getIntAttribute(u"visibleDistance"));
    floor.setLevel(data.getIntAttribute(u"level"));
    floor.setTeleportable(data.getIntAttribute(u"teleportable") != 0);
    floor.setDisplayable(data.getIntAttribute(u"displayable") != 0);
    floor.refresh();
    setMapSize(data.getIntAttribute(u"col"), data.getIntAttribute(u"row"));
    // The sides the resize joined are no stroke's: the next stroke's step starts from them.
    updateCommitted();
    floor.setEnemyTableID(data.getIntAttribute(u"enemyTableID"));
    floor.setEncounterSteps(data.getIntAttribute(u"encounterSteps"));
    floor.setBgm(data.getAttribute(u"bgm"));
    floor.setBgs(data.getAttribute(u"bgs"));
    floor.setFootstep(data.getAttribute(u"footstep", u"footstep.wav"));
    floor.setDoorSe(data.getAttribute(u"door", u"door.wav"));
    floor.prepareMapSurface();
    applyMapColors();
}

void FloorEditController::floorReshaped() {
    viewpoint.wrapInto(floor.getWidth(), floor.getHeight());
    // The status bar names the floor's size.
    view->notify(101);
    cursor.cancelSelection();
    clampScroll();
    view->setScrollPosition(firstColumn, firstRow);
    view->layoutChanged();
    renderPreview();
    view->refreshAll();
    if (listener) listener->eventListChanged();
}

}  // namespace editor
