#include "editor/map/map_editor_extensions.h"

#include <algorithm>
#include <memory>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/grid/myr_map_tile_pane2.h"
#include "editor/map/area_setting_pane.h"
#include "editor/map/dungeon_generator_dialog.h"
#include "editor/map/event_table_pane.h"
#include "editor/map/event_tile_dialog.h"
#include "editor/map/photo_to_map_dialog.h"
#include "map/area_manager.h"
#include "editor/map/map_tree_pane.h"
#include "editor/map/myr_ded_ozozor.h"
#include "foundation/path_utilities.h"

namespace editor {

namespace {

// The map tree's view of the floor editor (null until the frame has made it).
class FloorEditorForTree : public MapTreeEditor {
public:
    explicit FloorEditorForTree(MyrDedOzozor*& editor) : editor(editor) {}
    bool mapFileExists(const std::string& name) const override {
        return editor && editor->getController().mapFileExists(name);
    }
    bool deleteMapFiles(const std::string& name) override {
        return editor && editor->getController().deleteMapFiles(name);
    }
    std::string getMapName() const override { return editor ? editor->getMapName() : std::string(); }
    std::filesystem::path getMapFolder() const override {
        return editor ? editor->getMapFolder() : std::filesystem::path();
    }
    void forgetMap() override {
        if (editor) editor->getController().forgetMap();
    }
    bool editMapProperties() override { return editor && editor->editMapProperties(); }
    bool createNewMap() override { return editor && editor->createNewMap(); }

private:
    MyrDedOzozor*& editor;
};

// The floor editor as the main window holds it: whatever the frame's listener hears about the
// event list, and every floor it opens, also refills the event table (made after the editor).
class FloorEditorWithEventTable : public MyrDedOzozor, private DedOzozorListener {
public:
    FloorEditorWithEventTable(std::filesystem::path tempFolder, EventTablePane*& table)
        : MyrDedOzozor(std::move(tempFolder)), table(table) {}
    void setListener(DedOzozorListener* value) override {
        listener = value;
        MyrDedOzozor::setListener(value ? this : nullptr);
    }
    bool openMap(const std::string& name) override {
        if (!MyrDedOzozor::openMap(name)) return false;
        if (table) table->refresh();
        return true;
    }

private:
    bool keyTyped(int key) override { return listener->keyTyped(key); }
    void tileChosen(int index) override { listener->tileChosen(index); }
    void eventListChanged() override {
        listener->eventListChanged();
        if (table) table->refresh();
    }
    void statusChanged() override { listener->statusChanged(); }

    EventTablePane*& table;
    DedOzozorListener* listener = nullptr;
};

// The frame makes the map editor, then the palette; the palette is attached to the editor as
// soon as both exist.
class MapEditorExtensions : public EditorExtensions {
public:

    std::unique_ptr<MapEditorPort> makeMapEditor() override {
        auto pane = std::make_unique<FloorEditorWithEventTable>(std::filesystem::path(getTempFolderPath()), eventTable);
        editor = pane.get();
        return pane;
    }
    std::unique_ptr<PanePort> makeTilePalette() override {
        auto tiles = std::make_unique<MyrMapTilePane2>();
        if (editor) editor->attachPalette(*tiles);
        connectAreaPane();
        return tiles;
    }
    bool runCommandDialog(int command, int argument, AppFrame& frame) override {
        if (editor && command == CmdMapGenerator) {
            runDungeonGenerator(*editor, frame.getHWND());
            return true;
        }
        return EditorExtensions::runCommandDialog(command, argument, frame);
    }

    std::unique_ptr<MapTreePort> makeMapTree() override { return std::make_unique<MapTreePane>(treeEditor); }

private:
    MyrDedOzozor* editor = nullptr;
    FloorEditorForTree treeEditor{editor};

    // ---- the event table: it lists the floor editor's events; a chosen row selects its event ----
public:
    std::unique_ptr<PanePort> makeEventTable() override {
        auto table = std::make_unique<EventTablePane>();
        table->setEventManagerSource([this]() -> EventManager* { return editor ? editor->getEventManager() : nullptr; });
        table->setListener(&eventChooser);
        eventTable = table.get();
        return table;
    }

private:
    class EventChooser : public EventTableListener {
    public:
        explicit EventChooser(MyrDedOzozor*& editor) : editor(editor) {}
        void onEventChosen(int event) override {
            if (editor) editor->selectEvent(event);
        }

    private:
        MyrDedOzozor*& editor;
    };
    EventChooser eventChooser{editor};
    EventTablePane* eventTable = nullptr;

    // ---- the area settings pane, tile settings (225) and photo to map (211) ----
public:
    std::unique_ptr<PanePort> makeAreaSettingPane() override {
        auto pane = std::make_unique<AreaSettingPane>();
        areaPane = pane.get();
        pane->setListener(&areaLink);
        return pane;
    }

private:
    // What the area pane tells the floor editor: the chosen number is the value it paints,
    // a field edit repaints, and a chosen area scrolls into view.
    class AreaPaneLink : public AreaSettingPaneListener {
    public:
        explicit AreaPaneLink(MyrDedOzozor*& editor) : editor(editor) {}
        void onTileChosen(int number) override {
            if (editor) editor->setCurrentTile(number);
        }
        void onAreasChanged() override {
            if (editor) editor->refresh();
        }

    private:
        MyrDedOzozor*& editor;
    };

    // Both exist once the palette is asked for (the frame makes the area pane and the editor
    // first).
    void connectAreaPane() {
        if (!editor || !areaPane) return;
        MyrDedOzozor* floorEditor = editor;
        AreaSettingPane* pane = areaPane;
        editor->setAreaHooks(
            [floorEditor, pane] {
                pane->setAreaManager(floorEditor->getAreaManager(), floorEditor->getEnemyTableID());
                floorEditor->setCurrentTile(pane->getSelectedNumber());
            },
            [pane] { pane->updateAreas(); },
            [this, floorEditor, pane] {
                // Quietly: the floor's current tile and scroll position stay as they are.
                pane->setListener(nullptr);
                pane->setSelectionHook({});
                pane->setAreaManager(floorEditor->getAreaManager(), floorEditor->getEnemyTableID());
                pane->setListener(&areaLink);
                pane->setSelectionHook([floorEditor] { scrollToCurrentArea(*floorEditor); });
            },
            [pane](int number) {
                if (number != pane->getSelectedNumber()) pane->selectTile(number);
            });
        pane->setSelectionHook([floorEditor] { scrollToCurrentArea(*floorEditor); });
    }

    // Centres the current area's cells in the view unless all of them show already.
    static void scrollToCurrentArea(MyrDedOzozor& floorEditor) {
        const AreaModel* area = floorEditor.getAreaManager()->getCurrentArea();
        if (!area || area->getCellCount() == 0) return;
        int left = 0, top = 0, right = 0, bottom = 0;
        for (int i = 0; i < area->getCellCount(); ++i) {
            int x = 0, y = 0;
            area->getCell(i, x, y);
            left = i == 0 ? x : std::min(left, x);
            right = i == 0 ? x : std::max(right, x);
            top = i == 0 ? y : std::min(top, y);
            bottom = i == 0 ? y : std::max(bottom, y);
        }
        FloorEditController& controller = floorEditor.getController();
        const int firstColumn = controller.getFirstVisibleColumn();
        const int firstRow = controller.getFirstVisibleRow();
        const int columns = controller.getPageColumns();
        const int rows = controller.getPageRows();
        if (left >= firstColumn && right < firstColumn + columns && top >= firstRow && bottom < firstRow + rows) return;
        controller.setScrollPosition((left + right + 1) / 2 - columns / 2, (top + bottom + 1) / 2 - rows / 2);
    }

    bool registerTileAndPhotoCommands() {
        setCommandDialog(CmdTileSettings, [this](int, AppFrame& frame) {
            openTileSettings(frame.getHWND());
            if (editor) editor->refresh();
            if (eventTable) eventTable->refresh();
        });
        setCommandDialog(CmdPhotoMapping, [this](int, AppFrame& frame) {
            if (editor) runPhotoToMap(*editor, frame.getHWND());
        });
        return true;
    }

    AreaSettingPane* areaPane = nullptr;
    AreaPaneLink areaLink{editor};
    bool tileAndPhotoCommands = registerTileAndPhotoCommands();
};

}  // namespace

void installMapEditor() { installEditorExtensions(std::make_unique<MapEditorExtensions>()); }

}  // namespace editor
