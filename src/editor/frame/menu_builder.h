#pragma once
// The menu bar as data: built from a language file's Menu element (or the built-in menu), then
// put on a QMenuBar. Each entry gets a slot number so the shortcut table can name the entry
// whose shortcut it binds. Headless: no widget is needed to build, update or print a model.
#include <QMenuBar>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/frame/accelerator_manager.h"

class Element;
class QAction;

namespace editor {

struct MenuEntry {
    enum class Kind { Item, Separator, SubMenu };
    Kind kind = Kind::Item;
    std::u16string title;
    std::u16string shortcut;  // the text after the tab (a hint in the built-in menu)
    int command = 0;
    int argument = 0;
    bool greyed = false;
    bool checked = false;
    bool radio = false;
    bool removed = false;
    int slot = -1;
    std::vector<MenuEntry> children;
};

struct MenuModel {
    std::vector<MenuEntry> popups;  // SubMenu entries: the pop-ups of the bar
    AcceleratorManager accelerators;
    bool builtIn = false;
    int slotCount = 0;
    // Tooltips of the layer buttons 9-13 from the layer entries: title, and " (shortcut)".
    std::map<int, std::u16string> layerToolTips;
};

// Menus nested deeper than this are cut.
constexpr int kMenuDepthLimit = 32;

MenuModel buildBuiltInMenu();
// The model of a Menu element; languageFiles and currentFile fill the "language" sub-menu.
MenuModel buildMenuModel(const Element& menu, const std::vector<std::string>& languageFiles,
                         const std::string& currentFile);

// What the main window's state says about the menu as a pop-up opens.
struct MenuState {
    bool canUndo = false;
    bool canRedo = false;
    bool absoluteCoordinate = true;
    int checkedLayer = -1;  // 0-4, or -1
};
// Greys, checks and removes entries as a pop-up of the bar opens.
void updateMenuState(MenuModel& model, const MenuState& state);
// Every entry of the command (any depth, removed ones excluded).
std::vector<MenuEntry*> findEntries(MenuModel& model, int command);

// The printed form of dkit editor menu.
std::string dumpMenu(const MenuModel& model);

// The bar's actions by slot, so a model change reaches the widgets.
class MenuBarView {
public:
    // Builds the bar's menus from the model; shortcuts of the bound entries go on their actions.
    // Triggered actions call onCommand with (command | argument << 16); a pop-up about to show
    // calls onOpen first.
    void build(QMenuBar& bar, const MenuModel& model, std::function<void(int)> onCommand,
               std::function<void()> onOpen);
    // Applies the model's flags and removals to the actions.
    void sync(const MenuModel& model);
    QAction* actionOf(int slot) const;

private:
    std::map<int, QAction*> actions;
    QWidget* shortcutHost = nullptr;
};

}  // namespace editor
