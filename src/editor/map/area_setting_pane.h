#pragma once
// The area settings pane, shown instead of the tile palette while the area layer is edited: a
// number palette (0 to 160, the value the map editor paints), the fields of the chosen areas
// (name, enemy table, room and teleport-intrusion flags) and a table with one row per area.
// The palette's number, the table's selection and the floor's current area follow each other.
// A field edit applies to every selected area, and only that field changes in each.
#include <functional>
#include <string>
#include <vector>

#include "editor/frame/editor_extensions.h"
#include "editor/grid/area_tile_pane.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/table_component.h"
#include "toolkit/text_area.h"

class AreaManager;
class AreaModel;

namespace editor {

class AreaSettingPane : public toolkit::Component, public AreaSettingPort, private MapTilePaneListener {
public:
    using TilePane = AreaTilePane;
    static constexpr int kWidth = 164;
    static constexpr int kMinFieldWidth = 120;
    // Sent to the parent after an area was chosen and on a click in the table.
    static constexpr int kAreaSelectedCode = -101;

    AreaSettingPane();
    ~AreaSettingPane() override;

    void setListener(AreaSettingPaneListener* value) { listener = value; }
    // The floor being edited (null: the pane changes nothing) and its own enemy table.
    void setAreaManager(AreaManager* manager, int defaultEnemyTableId);
    void setDefaultEnemyTable(int id);
    // The map editor added, removed or changed areas.
    void updateAreas();
    // Shows the number on the palette and chooses the area of that number (none for 0 or a
    // number no area has): the eyedropper and the digit keys on the area layer.
    void selectTile(int number);
    int getSelectedNumber() const { return tilePane.getSelectedIndex(); }
    // Heard with every kAreaSelectedCode notification: the frame scrolls the map editor to
    // the current area's first cell.
    void setSelectionHook(std::function<void()> hook) { selectionHook = std::move(hook); }

    // AreaSettingPort
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    // At least kWidth; wider when its captions need it (set with the captions).
    int getPreferredWidth() const override { return paneWidth; }
    void refreshEnemyTables() override;
    void recaption() override;

    // Component
    bool onCreate() override;
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT forwardNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

    // The row label's default part: "(" + the floor's enemy table name + ")".
    std::u16string getDefaultEnemyTableLabel() const;
    void updateAreaRow(int index);
    // Chooses the area (-1: none); with selectRow its table row is selected too.
    void selectArea(int index, bool selectRow);

    toolkit::TextField& getNameField() { return nameField; }
    toolkit::ComboBox& getEnemyTableBox() { return enemyTableBox; }
    toolkit::CheckBox& getRoomBox() { return roomBox; }
    toolkit::CheckBox& getTeleportBlockBox() { return teleportBlockBox; }
    toolkit::TableComponent& getAreaTable() { return areaTable; }
    TilePane& getTilePane() { return tilePane; }
    int getDefaultEnemyTableId() const { return defaultEnemyTableId; }

private:
    // MapTilePaneListener (the number palette).
    void onTileChosen(int number) override;
    // Stores every field (control null) or only the field of that control into the area.
    void storeArea(AreaModel* area, toolkit::HWND control);
    void showCurrentArea();
    void onFieldChanged(toolkit::HWND control);
    void announceSelection();
    // Places the fields beside the widest label and makes the pane as wide as the check boxes'
    // whole captions and a name field of kMinFieldWidth need.
    void layOutFields();

    AreaSettingPaneListener* listener = nullptr;
    int paneWidth = kWidth;
    AreaManager* areaManager = nullptr;
    toolkit::HWND nameLabel = nullptr;
    toolkit::HWND enemyTableCaption = nullptr;
    toolkit::TextField nameField;
    toolkit::ComboBox enemyTableBox;
    toolkit::CheckBox roomBox;
    toolkit::CheckBox teleportBlockBox;
    toolkit::TableComponent areaTable;
    int defaultEnemyTableId = -1;
    TilePane tilePane;
    // The numbers of the areas the table listed before the last update (see updateAreas).
    std::vector<int> listedNumbers;
    std::function<void()> selectionHook;
};

}  // namespace editor
