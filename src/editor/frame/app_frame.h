#pragma once
// The editor's main window: menu bar, rebar with the tool window, side panes (tile palette on
// the left; map tree and event table on the right), the map editor or the checkerboard
// placeholder in the middle, and the status bar. Its panes come from EditorExtensions.
#include <QMenuBar>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/editor_extensions.h"
#include "editor/frame/frame_panes.h"
#include "editor/frame/menu_builder.h"
#include "toolkit/base_window.h"
#include "toolkit/channel_pane.h"
#include "toolkit/status_bar.h"

namespace editor {

// The absolute folders and files the editor works with.
struct EditorPaths {
    std::filesystem::path project;
    std::filesystem::path program;  // the programs' resource files (Languages/, Resources/)
    std::filesystem::path game;     // the game program test play starts
    std::string programName;        // the title's program name (empty: the program file's)
    std::string language;           // the language file to load first (empty: [View] Language)
};

// Starts a program detached: no shell, the arguments as given; false with the reason.
using ProcessLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments,
                                           const std::string& workingFolder, std::string* error)>;

// Loads the language file the editor starts in: `chosen` when given, else the settings' [View]
// Language, else English (Japanese on a Japanese system). A chosen file that cannot be loaded
// is noted and the fallback used; with neither the built-in menu and captions show.
void loadStartLanguage(const std::string& chosen);

class AppFrame : public toolkit::BaseWindow,
                 public DedOzozorListener,
                 public MapTreePaneListener {
public:
    static constexpr const char* kClassName = "Vorn's DedOzozor";
    static constexpr const char* kCaption = "Quarnix";
    // The help page beside the programs: Online Help opens it when the settings name none.
    static constexpr const char* kHelpPage = "Resources/Help/index.html";

    explicit AppFrame(EditorPaths paths);
    ~AppFrame() override;

    bool createWindow() override;
    bool onCreate() override;
    bool onClose() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool onFilesDropped(std::vector<std::string>& names) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

    // Command id in the low 16 bits, argument in the high 16 bits.
    void onCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam);
    using toolkit::BaseWindow::onCommand;
    void loadSettings();
    // False when a settings write failed.
    bool saveSettings();
    void rebuildMenu();
    // The side panes' tabs ("Map", "Event", "Tile") in the current language.
    void captionSideTabs();
    void updateMenuState();
    void layout();
    void updateToolBarState();

    // Listeners.
    bool keyTyped(int key) override;
    void tileChosen(int index) override;
    void eventListChanged() override {}
    void statusChanged() override;
    void openMap(const std::string& name, bool isFolder) override;
    void updateTitle(const std::string& name) override;
    void exportMapAsHtml(const std::string& name, bool isFolder) override;

    // Test play's program start (replaceable: tests record instead).
    static void setProcessLauncher(ProcessLauncher launcher);
    // Starts a program detached through that launcher.
    static bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder, std::string* error);

    const EditorPaths& getPaths() const { return paths; }
    MenuModel& getMenuModel() { return menuModel; }
    QMenuBar* getMenuBar() const { return menuBar; }
    toolkit::ToolBar& getToolBar() { return toolWindow.getToolBar(); }
    toolkit::Statusbar& getStatusbar() { return statusbar; }
    MapEditorPort& getMapEditor() { return *mapEditor; }
    MapTreePort& getMapTree() { return *mapTree; }
    PanePort& getAreaPane() { return *areaPane; }
    PanePort& getTilePalette() { return *tilePalette; }
    PanePort& getEventTable() { return *eventTable; }
    PlaceholderPane& getPlaceholder() { return placeholder; }
    toolkit::ChannelPane& getLeftPane() { return leftPane; }
    toolkit::ChannelPane& getRightPane() { return rightPane; }
    bool isAbsoluteCoordinate() const { return absoluteCoordinate; }
    int getZoomSteps() const { return zoomSteps; }
    // The layer of the first checked button among 9-13, or -1.
    int getCheckedLayer();
    int getMenuBarHeight() const;
    // The [Path] Project value saveSettings writes.
    const std::string& getStoredMapFolder() const { return storedMapFolder; }

    // The project data commands (project_commands.cpp).
    void exportProject();
    void openSystemDialog();
    // After OK the author may open the new project: the window then closes as Exit closes it
    // (asking about the edits), and getProjectToOpen names it once it is closed.
    void openCreateProjectDialog();
    // For an end where nobody can be asked (a quit signal): the open floor goes to its working
    // copy and an edited map tree to the temporary folder; true when that folder then holds
    // edits, which it keeps for the next start to offer for recovery.
    bool keepEditsOnQuit();
    // The project to start the editor on after this window has closed; empty for none.
    const std::filesystem::path& getProjectToOpen() const { return projectToOpen; }
    // "StringTable Manager" on Data/StringTable.xml (Data/StringTable2.xml with secondLanguage);
    // after OK the editor's string table is read again.
    void openStringTableManager(bool secondLanguage);

private:
    void switchLayer(int command, toolkit::WPARAM wParam, toolkit::LPARAM lParam);
    void switchToAreaLayer(toolkit::WPARAM wParam, toolkit::LPARAM lParam);
    // The status bar's floor part made again, with a floor open: after a switch of layer or of
    // language it named the tile of the layer before, in the language before.
    void renewStatus();
    void setCoordinateMode();
    void testPlay();
    void saveMapAsImage();
    void openWebPage(const char* key);
    bool saveEdits();
    void notAvailable(int command);
    void showMessage(const std::string& text);

    EditorPaths paths;
    std::filesystem::path projectToOpen;
    QMenuBar* menuBar = nullptr;
    MenuModel menuModel;
    MenuBarView menuView;
    FrameCoolBar coolBar;
    ToolWindow toolWindow;
    toolkit::ChannelPane leftPane;
    toolkit::ChannelPane rightPane;
    toolkit::Statusbar statusbar;
    PlaceholderPane placeholder;
    std::unique_ptr<PanePort> areaPane;
    std::unique_ptr<MapEditorPort> mapEditor;
    std::unique_ptr<PanePort> tilePalette;
    std::unique_ptr<MapTreePort> mapTree;
    std::unique_ptr<PanePort> eventTable;
    bool absoluteCoordinate = true;
    int zoomSteps = 0;
    std::string storedMapFolder = "Project\\";
};

}  // namespace editor
