#pragma once
// The base of the map editor proper: the set of virtual operations through which the main
// window, the map tree, the event and area panes and the map dialogs drive whichever map editor
// is shown, with what an editor that does not implement one answers. The dungeon floor editor
// overrides what it supports; its editing state lives in its controller.
#include <filesystem>
#include <string>

#include "editor/frame/editor_extensions.h"
#include "editor/grid/base_ded_ozozor.h"

class AbstractMap;
class AreaManager;
class EventManager;
class GameEvent;
class Image;

namespace editor {

class AbstractDedOzozor : public BaseDedOzozor, public MapEditorPort {
public:
    enum Mode { CellLayers = 0, EventLayer = 1, AreaLayer = 2 };

    ~AbstractDedOzozor() override;

    virtual bool isPaintToolAvailable() const { return true; }
    virtual AreaManager* getAreaManager() { return nullptr; }
    virtual EventManager* getEventManager() { return nullptr; }
    virtual int getEnemyTableID() const = 0;
    virtual AbstractMap* getMap() = 0;
    virtual Image* getLayerImage(int layer) { (void)layer; return nullptr; }
    virtual std::string getBgm() const { return {}; }
    virtual void selectEvent(int index) { (void)index; }
    // Creates an event on the cell, or edits the one standing there.
    virtual void placeEvent(int column, int row) { (void)column, (void)row; }
    virtual bool editMapProperties() { return true; }
    virtual bool createNewMap() { return true; }
    virtual void replace() {}
    virtual bool undo() { return false; }
    virtual bool redo() { return false; }
    virtual int getMode() const = 0;
    // The working copy of the open map in the editor's temporary folder (empty: none).
    virtual std::filesystem::path getTempMapPath() const { return {}; }
    virtual bool saveMapToTempAs(const std::string& name) { (void)name; return false; }
    virtual bool mapFileExists(const std::string& name) const { (void)name; return false; }
    virtual bool prepareMapName(const std::string& name, bool keepMap) { (void)name, (void)keepMap; return false; }
    virtual bool deleteMapFiles(const std::string& name) { (void)name; return false; }
    virtual void copyEvent(GameEvent* event) { (void)event; }
    virtual void pasteEvent(int column, int row) { (void)column, (void)row; }
    virtual void deleteEvent(GameEvent* event) { (void)event; }

    // MapEditorPort
    bool isToolAvailable(int tool) const override { return tool != kPaintTool || isPaintToolAvailable(); }
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }

protected:
    static constexpr int kPaintTool = 5;
};

}  // namespace editor
