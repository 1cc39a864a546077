#include "editor/frame/app_frame.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <algorithm>

#include "editor/frame/command_names.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/temp_recovery.h"
#include "editor/text/game_api_declarations.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/program_location.h"
#include "platform/temp_folder.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/window_registry.h"
#include "toolkit/message_dispatch.h"

namespace editor {

using namespace toolkit;

namespace {

// The width the map tree and the event table open at when they ask for none.
constexpr int kSidePageWidth = 200;

Component* componentOf(PanePort& port) { return dynamic_cast<Component*>(&port); }

// A tab's title: the language file's text of the key, else the key.
std::u16string tabTitle(const char* key) {
    if (const Element* item = LanguageManager::getInstance().bindItem(key, nullptr)) {
        std::u16string text = item->getAttribute(u"text");
        if (!text.empty()) return text;
    }
    return toWide(key);
}

Rect toRect(const QRect& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()); }

}  // namespace

void loadStartLanguage(const std::string& chosen) {
    LanguageManager& language = LanguageManager::getInstance();
    std::string failure;
    const auto load = [&](const std::string& path) {
        try {
            if (language.loadItems(path)) return true;
            failure = language.getLastError();
        } catch (const std::exception& error) {
            failure = path + ": " + error.what();
        }
        return false;
    };
    const std::string stored = chosen.empty() ? getSettingString("View", "Language", "") : chosen;
    if (load(stored)) return;
    const std::string fallback =
        QLocale::system().language() == QLocale::Japanese ? "Languages/Japanese.xml" : "Languages/English.xml";
    if (!stored.empty()) platform::warn("editor: " + failure + "; " + fallback + " is used instead");
    if (!load(fallback)) platform::warn("editor: " + failure + "; the built-in menu and captions are shown");
}

AppFrame::AppFrame(EditorPaths paths) : paths(std::move(paths)) {
    registerWindowClass(kClassName, "IDM_MENU", 0, IDC_ARROW);
}

AppFrame::~AppFrame() {
    tilePalette.reset();
    mapTree.reset();
    mapEditor.reset();
}

bool AppFrame::createWindow() { return BaseWindow::createWindow(); }

int AppFrame::getMenuBarHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }

bool AppFrame::onCreate() {
    HWND self = getHWND();
    // The panes take their captions from the string table as they are made: the chosen
    // language comes first.
    loadStartLanguage(paths.language);
    reloadStringTables(paths.project, paths.program);
    // The script editors check scripts against the game's vocabulary (declared once per process).
    registerGameApiDeclarations();
    if (WindowRecord* record = findRecord(self)) record->acceptDroppedFiles = true;
    menuBar = new QMenuBar(self);
    menuModel = buildBuiltInMenu();
    menuView.build(*menuBar, menuModel, [this](int command) { onCommand(static_cast<WPARAM>(command), 0); },
                   [this] { updateMenuState(); });

    EditorExtensions& extensions = editorExtensions();
    areaPane = extensions.makeAreaSettingPane();
    mapEditor = extensions.makeMapEditor();
    tilePalette = extensions.makeTilePalette();
    mapTree = extensions.makeMapTree();
    eventTable = extensions.makeEventTable();

    if (!coolBar.create(self, 1) || !toolWindow.create(self) || !leftPane.create(self, TabbedPane::Left) ||
        !rightPane.create(self, TabbedPane::Right) || !placeholder.create(self) || !areaPane->create(self)) {
        return false;
    }
    showWindow(areaPane->window(), false);
    showWindow(placeholder.getHWND(), false);
    if (!mapEditor->create(self)) {
        postMessage(self, WM_CLOSE);
        return false;
    }
    mapEditor->setListener(this);
    toolkit::setFocus(mapEditor->window());
    if (!tilePalette->create(self) || !mapTree->create(self) || !eventTable->create(self)) return false;
    mapTree->setListener(this);
    if (!statusbar.create(self)) return false;
    showWindow(statusbar.getHWND(), true);
    moveWindow(toolWindow.getHWND(), 0, 0, toolWindow.getPreferredWidth(), ToolWindow::kHeight);

    // A side pane opens as wide as its first page's window: the pages get their widths before
    // they become tabs (a page never sized would keep its pane folded to the strip).
    setWindowSize(tilePalette->window(), tilePalette->getPreferredWidth(), 0);
    for (PanePort* page : {static_cast<PanePort*>(mapTree.get()), eventTable.get()}) {
        setWindowSize(page->window(), page->getPreferredWidth() > 0 ? page->getPreferredWidth() : kSidePageWidth, 0);
    }
    // Captioned in the chosen language by rebuildMenu, once the language file is loaded.
    rightPane.addTab(tabTitle("Map"), componentOf(*mapTree));
    rightPane.addTab(tabTitle("Event"), componentOf(*eventTable));
    leftPane.addTab(tabTitle("Tile"), componentOf(*tilePalette));
    coolBar.addBand(toolWindow.getHWND(), 1, false);
    toolWindow.getSlider().setValue(mapEditor->getEventOpacity());
    getToolBar().setButtonStyle(CmdPaint, TBSTYLE_CHECKGROUP, true);
    const int parts[] = {200, 550, -1};
    statusbar.setParts(3, parts);
    setText(paths.programName.empty() ? platform::getApplicationName() : paths.programName);
    loadSettings();
    return true;
}

void AppFrame::loadSettings() {
    SettingsSession settings;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const Rect placed = restorePlacement(toRect(screen->geometry()), toRect(screen->availableGeometry()));
        getHWND()->setGeometry(placed.x, placed.y, placed.width, placed.height);
    }
    // A window closed maximized opens maximized (over the restored placement above).
    if (getSettingString("Window", "Zoomed", "0") == "1")
        getHWND()->setWindowState(getHWND()->windowState() | Qt::WindowMaximized);
    absoluteCoordinate = getSettingInt("View", "SystemCoordinateEnabled", 1) != 0;
    // At most 64 steps either way; the stored number is the user's to edit (INT_MIN included).
    const int count = std::clamp(getSettingInt("View", "TileScaleCount", 0), -64, 64);
    zoomSteps = 0;
    for (int i = 0; i < std::abs(count); ++i) {
        if (!(count > 0 ? mapEditor->zoomIn() : mapEditor->zoomOut())) break;
        zoomSteps += count > 0 ? 1 : -1;
    }
    setCoordinateMode();
    rebuildMenu();

    const std::string stored = getSettingString("Path", "Project", "");
    std::filesystem::path folder;
    if (auto resolved = resolveMapFolder(paths.project, stored)) {
        folder = *resolved;
        storedMapFolder = stored;
    } else {
        folder = paths.project / "Project";
        storedMapFolder = kDefaultMapFolder;
    }
    mapEditor->setMapFolder(folder);
    // A map folder that leads out of the project through a link is neither read nor written:
    // the map tree starts empty and refuses to save, and the floor editor refuses its maps.
    if (!platform::folderWithinProject(folder, paths.project)) {
        const std::string refusal = mapFolderOutsideProjectText(folder);
        mapTree->refuseFolder(refusal);
        mapTree->insertItem("Project", true);
        showMessage(refusal);
    } else {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (!mapTree->loadHierarchy(folder / "MapHierarchy.ini")) mapTree->insertItem("Project", true);
    }

    int layer = getSettingInt("Editor", "SelectedLayer", kDefaultLayer);
    if (layer < 0 || layer > 4) layer = kDefaultLayer;
    onCommand(static_cast<WPARAM>(CmdLayer1 + layer), 0);
}

bool AppFrame::saveSettings() {
    SettingsSession settings;
    bool written = true;
    HWND self = getHWND();
    if (self) {
        savePlacement(toRect(self->isVisible() ? self->normalGeometry() : self->geometry()), self->isMaximized());
    }
    const int layer = getCheckedLayer();
    if (layer >= 0) written = setSettingInt("Editor", "SelectedLayer", layer) && written;
    written = setSettingString("Path", "Project", storedMapFolder) && written;
    written = setSettingInt("View", "SystemCoordinateEnabled", absoluteCoordinate ? 1 : 0) && written;
    written = setSettingInt("View", "TileScaleCount", zoomSteps) && written;
    written = setSettingString("View", "Language", LanguageManager::getInstance().getCurrentPath()) && written;
    return settings.close() && written;
}

void AppFrame::rebuildMenu() {
    reloadStringTables(paths.project, paths.program);
    captionSideTabs();
    // The panes caption their controls from the string table just read (the layer buttons'
    // tips come from the menu below).
    toolWindow.recaption();
    PanePort* const panes[] = {areaPane.get(), mapEditor.get(), tilePalette.get(), mapTree.get(), eventTable.get()};
    for (PanePort* pane : panes)
        if (pane) pane->recaption();
    renewStatus();
    LanguageManager& language = LanguageManager::getInstance();
    const Element* menu = language.getMenuElement();
    if (!menu) return;
    language.scanLanguageFiles();
    menuModel = buildMenuModel(*menu, language.getFileNames(), language.getCurrentPath());
    for (const auto& [button, tip] : menuModel.layerToolTips) getToolBar().setButtonToolTip(button, toMultiByte(tip));
    menuView.build(*menuBar, menuModel, [this](int command) { onCommand(static_cast<WPARAM>(command), 0); },
                   [this] { updateMenuState(); });
    layout();
}

void AppFrame::captionSideTabs() {
    const struct {
        ChannelPane& pane;
        PanePort* page;
        const char* key;
    } tabs[] = {{rightPane, mapTree.get(), "Map"}, {rightPane, eventTable.get(), "Event"}, {leftPane, tilePalette.get(), "Tile"}};
    for (const auto& tab : tabs) {
        if (!tab.page) continue;
        // Found by page: a tab keeps its caption wherever it was moved.
        for (int i = 0; i < tab.pane.getTabCount(); ++i)
            if (tab.pane.getTab(i)->page == componentOf(*tab.page)) tab.pane.setTabTitle(i, tabTitle(tab.key));
    }
}

void AppFrame::updateMenuState() {
    MenuState state;
    state.canUndo = mapEditor && mapEditor->canUndo();
    state.canRedo = mapEditor && mapEditor->canRedo();
    state.absoluteCoordinate = absoluteCoordinate;
    state.checkedLayer = getCheckedLayer();
    editor::updateMenuState(menuModel, state);
    menuView.sync(menuModel);
}

int AppFrame::getCheckedLayer() {
    for (int id = CmdLayer1; id <= CmdAreaLayer; ++id) {
        if (getToolBar().getButtonState(id) & TBSTATE_CHECKED) return id - CmdLayer1;
    }
    return -1;
}

void AppFrame::layout() {
    HWND self = getHWND();
    if (!self || !mapEditor || !tilePalette || !areaPane) return;
    const Rect client = getClientRect(self);
    const int width = client.width;
    const int height = client.height;
    const int barHeight = getMenuBarHeight();
    menuBar->setGeometry(0, 0, width, barHeight);
    // The bar keeps the height of its rows: given the client's height it would shrink back and
    // report a height change, and the frame would lay itself out again.
    moveWindow(coolBar.getHWND(), 0, barHeight, width, coolBar.getHeight());
    const int top = barHeight + coolBar.getHeight();
    // The bar's own height, also before the window is first shown.
    HWND bar = statusbar.getHWND();
    const int statusHeight = bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
    const int area = height - statusHeight - top;
    const bool leftShown = isWindowVisible(leftPane.getHWND());
    if (leftShown) {
        // The palette's width follows its tile picture (columns times cell size): its pane opens
        // as wide as the page.
        const int paletteWidth = tilePalette->getPreferredWidth();
        if (HWND page = tilePalette->window(); page && page->width() != paletteWidth)
            setWindowSize(page, paletteWidth, page->height());
        leftPane.setBounds(0, top, paletteWidth, height - statusHeight);
    }
    const int leftWidth = leftShown ? leftPane.getWidth() : 0;
    rightPane.setBounds(std::max(leftWidth, width - 700), top, width, height - statusHeight);
    int left = leftWidth;
    if (isWindowVisible(areaPane->window())) {
        // As wide as its captions need (at least 164).
        left = std::max(areaPane->getPreferredWidth(), 164);
        moveWindow(areaPane->window(), 0, top, left, area);
    }
    moveWindow(mapEditor->window(), left, top, width - left - rightPane.getWidth(), area);
    moveWindow(placeholder.getHWND(), 0, top, width, area);
    moveWindow(statusbar.getHWND(), 0, height - statusHeight, width, statusHeight);
    // The side panes and the status bar stay above the editing area and the placeholder.
    for (HWND above : {leftPane.getHWND(), rightPane.getHWND(), statusbar.getHWND()}) {
        if (above) above->raise();
    }
}

LRESULT AppFrame::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

void AppFrame::forwardCommand(WPARAM wParam, LPARAM lParam) { onCommand(wParam, lParam); }

bool AppFrame::onFilesDropped(std::vector<std::string>&) { return true; }

LRESULT AppFrame::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (!header) return 0;
        if (header->code == RBN_HEIGHTCHANGE) postMessage(getHWND(), WM_SIZE, 0, 0);
        if (header->code == 100 || header->code == 101) statusChanged();
        if (header->code == 103) {
            updateToolBarState();
            setCoordinateMode();
        }
        return 0;
    }
    case WM_HSCROLL:
        mapEditor->setEventOpacity(static_cast<int>(wParam));
        mapEditor->refresh();
        return 0;
    case WM_MOUSEWHEEL: {
        const auto delta = static_cast<int16_t>(hiWord(wParam));
        if (delta > 0) onCommand(CmdZoomIn, 0);
        if (delta < 0) onCommand(CmdZoomOut, 0);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
}

void AppFrame::updateToolBarState() {
    ToolBar& bar = getToolBar();
    const bool paint = mapEditor->isToolAvailable(CmdPaint);
    // The paint tool's button never shows, whatever the map editor says.
    bar.setButtonState(CmdPaint, static_cast<uint8_t>((paint ? TBSTATE_ENABLED : 0) | TBSTATE_HIDDEN |
                                                      (bar.getButtonState(CmdPaint) & TBSTATE_CHECKED)),
                       true);
    if ((bar.getButtonState(CmdPaint) & TBSTATE_CHECKED) && !paint) {
        bar.setButtonState(CmdPaint, TBSTATE_HIDDEN, true);
        bar.setButtonState(CmdPencil, TBSTATE_ENABLED | TBSTATE_CHECKED, true);
        mapEditor->setTool(CmdPencil);
    }
    for (int i = 0; i < 3; ++i) {
        const uint8_t state = bar.getButtonState(CmdLayer1 + i);
        const uint8_t enabled = i < mapEditor->getLayerCount() ? TBSTATE_ENABLED : 0;
        bar.setButtonState(CmdLayer1 + i, static_cast<uint8_t>((state & ~TBSTATE_ENABLED) | enabled), true);
    }
}

bool AppFrame::keyTyped(int key) {
    if (key < '0' || key > '9') return false;
    tileChosen(key - '0');
    return true;
}

void AppFrame::tileChosen(int index) {
    mapEditor->setCurrentTile(index);
    statusChanged();
}

void AppFrame::statusChanged() { statusbar.setText(1, mapEditor->getStatusText()); }

void AppFrame::openMap(const std::string& name, bool isFolder) {
    if (isFolder) {
        showWindow(mapEditor->window(), false);
        showWindow(tilePalette->window(), false);
        showWindow(leftPane.getHWND(), false);
        showWindow(placeholder.getHWND(), true);
        layout();
        invalidateRect(getHWND());
        return;
    }
    if (name.empty()) return;
    if (name != mapEditor->getMapName()) {
        const std::string openName = mapEditor->getMapName();
        std::string error;
        if (!openName.empty() && !mapEditor->saveMapToTemp(&error)) {
            // Opening another map would drop the open map's edits: it stays, and so does the
            // tree's choice of it.
            showMessage(error);
            mapTree->selectByName(openName);
            return;
        }
        if (!mapEditor->openMap(name)) {
            // The map editor said why; the open floor stays, and so does the tree's choice of it.
            if (!openName.empty()) mapTree->selectByName(openName);
            return;
        }
    }
    showWindow(mapEditor->window(), true);
    showWindow(tilePalette->window(), true);
    showWindow(placeholder.getHWND(), false);
    updateToolBarState();
    const int layer = getCheckedLayer();
    if (layer >= 0) onCommand(static_cast<WPARAM>(CmdLayer1 + layer), 0);
    updateTitle(name);
}

void AppFrame::updateTitle(const std::string& name) {
    localize(name + " - " + (paths.programName.empty() ? platform::getApplicationName() : paths.programName));
}

bool AppFrame::onClose() {
    HWND self = getHWND();
    if (self->isMinimized()) self->showNormal();
    self->raise();
    const platform::Answer answer = platform::notifier().askYesNoCancel(
        kCaption, StringTable::getNarrow("Save all edits and exit?"), platform::NotifyIcon::Question,
        platform::Answer::Cancel);
    // A close that does not happen leaves this project open and opens no other.
    if (answer == platform::Answer::Cancel || (answer == platform::Answer::Yes && !saveEdits())) {
        projectToOpen.clear();
        return false;
    }
    saveSettings();
    return true;
}

bool AppFrame::keepEditsOnQuit() {
    std::string error;
    if (!mapEditor->getMapName().empty() && !mapEditor->saveMapToTemp(&error)) platform::warn("editor: " + error);
    if (!keepMapTreeForRecovery(platform::getTempFolder(), mapTree->writeHierarchy(), mapEditor->getMapFolder(), &error))
        platform::warn("editor: the map tree could not be kept for recovery: " + error);
    return keepEditsForRecovery(platform::getTempFolder(), mapEditor->getMapFolder());
}

}  // namespace editor
