// The main window's command dispatcher: menu entries, shortcuts and tool-bar buttons all end
// here as (command id | argument << 16).
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "editor/frame/about_box.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/temp_recovery.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "platform/notifier.h"
#include "platform/settings_path.h"
#include "platform/temp_folder.h"
#include "toolkit/file_chooser.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"

namespace editor {

using namespace toolkit;

namespace {

// The launcher used unless setProcessLauncher installs another. The started program is detached:
// it does not end with the editor or with the local QProcess, and its exit code is not seen. The
// error text is written only when the start itself fails.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, std::string* error) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(list);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    if (process.startDetached()) return true;
    if (error) *error = process.errorString().toStdString();
    return false;
}

// Holds the one current launcher and returns it by reference, so setProcessLauncher can assign to
// it and both startProgram and testPlay pick up the change.
ProcessLauncher& launcher() {
    static ProcessLauncher current = startDetached;
    return current;
}

bool isGroupMember(int id, int first, int last) { return id >= first && id <= last; }

// Checks a button and unchecks the others of its group, keeping their other state bits.
void checkButton(ToolBar& bar, int id) {
    // Walks every id from first to last, so the ids of a group must be consecutive. Only the
    // checked bit changes: a Line button disabled for the event layer stays disabled when the
    // pencil is checked.
    auto group = [&](int first, int last) {
        for (int other = first; other <= last; ++other) {
            const uint8_t state = bar.getButtonState(other);
            bar.setButtonState(other, static_cast<uint8_t>(other == id ? state | TBSTATE_CHECKED : state & ~TBSTATE_CHECKED),
                               true);
        }
    };
    if (isGroupMember(id, CmdPencil, CmdPaint)) {
        group(CmdPencil, CmdPaint);
    } else if (isGroupMember(id, CmdLayer1, CmdAreaLayer)) {
        group(CmdLayer1, CmdAreaLayer);
    } else {
        bar.setButtonState(id, TBSTATE_CHECKED, false);
    }
}

}  // namespace

// An empty function brings back startDetached, so the launcher can always be called.
void AppFrame::setProcessLauncher(ProcessLauncher next) { launcher() = next ? std::move(next) : startDetached; }

bool AppFrame::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, std::string* error) {
    return launcher()(program, arguments, workingFolder, error);
}

void AppFrame::showMessage(const std::string& text) {
    platform::notifier().showMessage(kCaption, text, platform::NotifyIcon::Information);
}

// The command's name starts the sentence, as in "Export this map as HTML is not available yet."
void AppFrame::notAvailable(int command) {
    const std::string name = command == CmdExportMapAsHtml ? "Export this map as HTML" : commandNameOf(command);
    showMessage(name + " " + StringTable::getNarrow("is not available yet."));
}

// Passes mode 0 to the map editor for absolute coordinates and 1 otherwise. Does nothing while
// there is no map editor.
void AppFrame::setCoordinateMode() {
    if (!mapEditor) return;
    mapEditor->setCoordinateMode(absoluteCoordinate ? 0 : 1);
    mapEditor->refresh();
}

void AppFrame::onCommand(WPARAM wParam, LPARAM lParam) {
    // The low 16 bits are the command and the next 16 its argument: CmdShift | 2 << 16 arrives as
    // CmdShift with argument 2. Commands without an argument have 0 there.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const int argument = static_cast<int>((wParam >> 16) & 0xFFFF);
    // Most cases below use the map editor without a further test, so commands that arrive before
    // it exists are dropped here.
    if (!mapEditor) return;
    switch (id) {
    case CmdPencil:
    case CmdLine:
    case CmdPaint:
        checkButton(getToolBar(), id);
        mapEditor->setTool(id);
        return;
    case CmdZoomIn:
    case CmdZoomOut:
        // zoomSteps counts only the steps the map editor accepted. At the end of its range it
        // refuses, and then neither the count nor the layout changes.
        if (id == CmdZoomIn ? mapEditor->zoomIn() : mapEditor->zoomOut()) {
            zoomSteps += id == CmdZoomIn ? 1 : -1;
            layout();
        }
        return;
    case CmdEventLayer:
        // The event layer is always entered with the pencil, because switchLayer disables the Line
        // button there. The fall-through then checks the layer's own button and switches as for
        // the other layers.
        checkButton(getToolBar(), CmdPencil);
        mapEditor->setTool(CmdPencil);
        [[fallthrough]];
    case CmdLayer1:
    case CmdLayer2:
    case CmdLayer3:
        checkButton(getToolBar(), id);
        switchLayer(id, wParam, lParam);
        return;
    case CmdAreaLayer:
        checkButton(getToolBar(), id);
        switchToAreaLayer(wParam, lParam);
        return;
    case CmdAlwaysOnTop: {
        HWND root = getRootWindow(getHWND());
        // Qt hides a top-level window when its flags change, so the visibility is read first and
        // the window shown again afterwards. The new setting comes from the tool-bar button's
        // checked bit.
        const bool visible = root->isVisible();
        root->setWindowFlag(Qt::WindowStaysOnTopHint, (getToolBar().getButtonState(CmdAlwaysOnTop) & TBSTATE_CHECKED) != 0);
        if (visible) root->show();
        return;
    }
    case CmdTestPlay: testPlay(); return;
    case CmdOpen:
    case CmdClose: return;
    case CmdSave:
        // The question that saves defaults to saving: Ctrl+S, Enter saves.
        if (platform::notifier().askYesNo(kCaption, StringTable::getNarrow("Save all edits?"),
                                          platform::NotifyIcon::Question, true)) {
            saveEdits();
        }
        return;
    case CmdSaveAsImage: saveMapAsImage(); return;
    // Posted instead of closed directly, so the window handles the close after this command has
    // returned.
    case CmdExit: postMessage(getHWND(), WM_CLOSE); return;
    case CmdAbsoluteCoordinate:
        absoluteCoordinate = !absoluteCoordinate;
        // The command may have several menu entries; all of them get the same tick in the model
        // before sync carries it to the visible menu.
        for (MenuEntry* entry : findEntries(menuModel, CmdAbsoluteCoordinate)) entry->checked = absoluteCoordinate;
        menuView.sync(menuModel);
        setCoordinateMode();
        return;
    case CmdVisitSite: openWebPage("VisitSite"); return;
    case CmdOnlineHelp: openWebPage("OnlineHelp"); return;
    case CmdAbout: showAboutBox(getHWND()); invalidateRect(getHWND()); return;
    case CmdLanguage: {
        LanguageManager& language = LanguageManager::getInstance();
        const std::string path = language.getLanguagePath(argument);
        // An argument for which the language manager has no path is ignored without a message.
        if (path.empty()) return;
        if (language.switchLanguage(argument)) {
            // The menu holds texts in the old language, so it is built again; after a failed
            // switch it is left as it is.
            rebuildMenu();
        } else {
            showMessage(language.getLastError());
        }
        return;
    }
    case CmdShift:
        // The argument indexes the four offsets below, so anything above 3 has to stop here.
        if (argument > 3) return;
        // An extension may take the command over with a dialog of its own. Only when it returns
        // false does the map editor shift by one tile; argument 2 is {1, 0}, one column to the
        // right.
        if (editorExtensions().runCommandDialog(id, argument, *this)) return;
        {
            // Up, down, right, left (columns, rows): the menus list their entries in this order.
            static constexpr int offsets[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
            if (!mapEditor->shiftMap(offsets[argument][0], offsets[argument][1])) notAvailable(id);
        }
        return;
    case CmdRotate:
    case CmdReflect:
        // As with the shift, the extension is asked first, and the map editor does the work only
        // when that returns false.
        if (editorExtensions().runCommandDialog(id, argument, *this)) return;
        if (!(id == CmdRotate ? mapEditor->rotate() : mapEditor->reflect())) notAvailable(id);
        return;
    case CmdOpenMarkerDatabase:
        // For this command lParam carries a window handle, which is handed on to the extension.
        if (!editorExtensions().openMarkerDatabase(reinterpret_cast<toolkit::HWND>(lParam), *this)) notAvailable(id);
        return;
    case CmdCreate: openCreateProjectDialog(); return;
    case CmdExportProject: exportProject(); return;
    case CmdOpenSystemDialog: openSystemDialog(); return;
    case CmdOpenStringTableManager: openStringTableManager(argument != 0); return;
    case CmdPhotoMapping:
    case CmdTileSettings:
    case CmdMapGenerator:
    case CmdOpenDatabase:
    case CmdOpenResourceManager:
    case CmdOpenFlagManager:
    case CmdOpenTreasureBox:
    case CmdOpenNpcDatabase:
    case CmdOpenMessageTable:
    case CmdOpenScriptDatabase:
    case CmdOpenNovelScriptDatabase:
    case CmdOpenFormulaDatabase:
    case CmdOpenTypeDatabase:
        // The frame has no handling of its own for these commands; when the extensions return
        // false, the author is told that the command is not available.
        if (!editorExtensions().runCommandDialog(id, argument, *this)) notAvailable(id);
        return;
    default:
        // The layer entries of the menu have ids 207 above the tool-bar buttons. Subtracting 207
        // and dispatching again gives both the same path; only the id is passed on, so the
        // argument bits become 0.
        if (id >= CmdMenuLayer1 && id <= CmdMenuAreaLayer) {
            checkButton(getToolBar(), id - 207);
            onCommand(static_cast<WPARAM>(id - 207), lParam);
            return;
        }
        // Unknown commands go to the map editor with wParam whole, argument included.
        mapEditor->onCommand(wParam, lParam);
    }
}

// Shows the map with the left pane and the tile palette in place of the area pane, then hands the
// command to the map editor. While the placeholder is visible only the Line button changes: it is
// disabled for the event layer and enabled for the others.
void AppFrame::switchLayer(int command, WPARAM wParam, LPARAM lParam) {
    ToolBar& bar = getToolBar();
    const uint8_t line = bar.getButtonState(CmdLine);
    bar.setButtonState(CmdLine,
                       static_cast<uint8_t>(command == CmdEventLayer ? line & ~TBSTATE_ENABLED : line | TBSTATE_ENABLED),
                       true);
    if (!isWindowVisible(placeholder.getHWND())) {
        showWindow(leftPane.getHWND(), true);
        leftPane.showTab(0);
        showWindow(areaPane->window(), false);
        showWindow(mapEditor->window(), true);
        showWindow(tilePalette->window(), true);
        mapEditor->onCommand(wParam, lParam);
        updateToolBarState();
        layout();
        renewStatus();
    }
}

// Without a map name there is no map to report on, so the status is left alone.
void AppFrame::renewStatus() {
    if (!mapEditor->getMapName().empty()) statusChanged();
}

// The counterpart of switchLayer: hides the left pane and the palette and shows the area pane. The
// Line button is enabled again, as the event layer may have disabled it.
void AppFrame::switchToAreaLayer(WPARAM wParam, LPARAM lParam) {
    ToolBar& bar = getToolBar();
    bar.setButtonState(CmdLine, static_cast<uint8_t>(bar.getButtonState(CmdLine) | TBSTATE_ENABLED), true);
    if (!isWindowVisible(placeholder.getHWND())) {
        showWindow(leftPane.getHWND(), false);
        showWindow(tilePalette->window(), false);
        showWindow(areaPane->window(), true);
        updateToolBarState();
        layout();
    }
    // Unlike in switchLayer, the map editor gets the command even while the placeholder is
    // visible.
    mapEditor->onCommand(wParam, lParam);
    renewStatus();
}

// Saves the map list, then the maps, then the edits of other open windows. True means that all of
// it was saved, so a caller may go on to discard what is open only then.
bool AppFrame::saveEdits() {
    // Every file is tried, also after one failed; one message then lists what was not saved.
    std::vector<std::string> unsaved;
    // One string serves all the saves, so a save that fails has to overwrite it with its own
    // reason; otherwise an earlier reason would be listed twice.
    std::string error;
    if (!mapTree->saveHierarchy(&error)) {
        // No reason: the author chose to keep a map list that could not be read, and nothing is saved.
        if (error.empty()) return false;
        unsaved.push_back(error);
    }
    if (!mapEditor->saveAll(&error)) unsaved.push_back(error);
    // The open windows' edits too (the message table): they would end with the program.
    for (const auto* editor : editorExtensions().editorsWithUnsavedEdits()) {
        if (!editor->saveEdits(&error)) unsaved.push_back(error);
    }
    if (unsaved.empty()) return true;
    std::string message =
        StringTable::getNarrow("Not every edit could be saved; what was not saved is still open in the editor:");
    for (const std::string& line : unsaved) message += "\n" + line;
    showMessage(message);
    return false;
}

// Runs the game on the project folder, with the current map's edits passed through the temporary
// folder, so a test play does not need the project to be saved first.
void AppFrame::testPlay() {
    const std::string program = paths.game.string();
    const QFileInfo info(QString::fromStdString(program));
    // Tested before anything is written, so a missing or non-executable game leaves the temporary
    // folder untouched.
    if (!info.isFile() || !info.isExecutable()) {
        platform::notifier().showMessage(kCaption, "Couldn't run " + program, platform::NotifyIcon::Error);
        return;
    }
    std::vector<std::string> arguments;
    const std::string name = mapEditor->getMapName();
    if (!name.empty()) {
        std::string error;
        // If the edited map cannot be written the game is not started, since it would show an
        // outdated map or none.
        if (!mapEditor->saveMapToTemp(&error)) {
            showMessage("Couldn't run " + program + "\n" + error);
            return;
        }
        // The name is appended directly, so getTempFolder has to end with a separator. For a map
        // "Cave" the arguments become the path of "Cave.map", "--save" and the save's path; with
        // no map open only the last two are passed.
        arguments.push_back(platform::getTempFolder() + name + ".map");
    }
    // The game's save stays in the temporary folder, out of the project, and each test play
    // starts without one: it plays the project as edited, not a party saved by an earlier one.
    const std::string save = platform::getTempFolder() + kTestPlaySave;
    std::error_code ignored;
    // Usually there is no save to remove; the error_code overload keeps a failure from throwing,
    // and the result is ignored.
    std::filesystem::remove(save, ignored);
    arguments.insert(arguments.end(), {"--save", save});
    std::string error;
    // The project is the working folder, so relative paths in the game resolve against it.
    if (!launcher()(program, arguments, paths.project.string(), &error)) {
        platform::notifier().showMessage(kCaption, "Couldn't run " + program + "\n" + error, platform::NotifyIcon::Error);
    }
}

void AppFrame::saveMapAsImage() {
    const std::string name = mapEditor->getMapName();
    if (name.empty()) {
        showMessage(StringTable::getNarrow("No output map selected"));
        return;
    }
    FileDialogData data;
    data.owner = getHWND();
    data.title = "Save '" + name + "' as an image file";
    data.filters = {{"Image File", "*.png;*.bmp"}};
    data.fileName = name + ".png";
    data.defaultExtension = "png";
    // Makes the file dialog itself ask before an existing file is chosen, so no question follows
    // here.
    data.flags = OFN_OVERWRITEPROMPT;
    // A cancelled dialog ends the command without a message.
    if (!getSaveFileName(data) || data.results.empty()) return;
    const std::string& path = data.results.front();
    if (!mapEditor->saveMapImage(path)) showMessage("Couldn't save " + path);
}

// Opens the address stored under the key in [Help]. Only OnlineHelp has a fallback, the local help
// page; with no address at all, a message explains where to set one.
void AppFrame::openWebPage(const char* key) {
    std::string address = getSettingString("Help", key, "");
    const bool help = std::string(key) == "OnlineHelp";
    if (address.empty() && help) {
        // The help page that comes with the programs.
        std::error_code ignored;
        const std::filesystem::path page = paths.program / kHelpPage;
        if (std::filesystem::is_regular_file(page, ignored))
            address = QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString();
    }
    // The texts come from the string tables, with "[page]", "[settings]" and "[address]" filled in.
    const auto text = [&](const char* key) {
        std::string message = StringTable::getNarrow(key);
        message = replaceAll(message, "[page]", (paths.program / kHelpPage).string());
        message = replaceAll(message, "[settings]", platform::getIniFilePath());
        // The address is filled in last, so one that happens to contain "[page]" is shown as it
        // was entered.
        return replaceAll(message, "[address]", address);
    };
    if (address.empty()) {
        showMessage(text(help ? "Online Help opens the editor's help page in the web browser, but [page] is missing and "
                                "no address is set as OnlineHelp in [Help] of [settings]."
                              : "Website opens the web page set as VisitSite in [Help] of the settings file ([settings]) "
                                "in the web browser. None is set: the kit has no website. Its help opens from Help > "
                                "Online Help."));
        return;
    }
    const QUrl url(QString::fromStdString(address));
    const QString scheme = url.scheme().toLower();
    // An address without a scheme, such as "help.html", has an empty one and is refused too; the
    // lower-casing lets "HTTP" pass.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file")) {
        showMessage(text("Only http, https and file addresses are opened: [address]"));
        return;
    }
    if (!platform::notifier().openWithDesktop(address))
        showMessage(text("The web browser could not be started on [address]; open that address in a web browser."));
}

}  // namespace editor
