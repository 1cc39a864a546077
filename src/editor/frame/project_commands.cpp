// The main window's project data commands: export, system settings, new project and the map
// page of a tree item.
#include <QApplication>
#include <QCursor>

#include "database/system_database.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/create_project_dialog.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/export_project_dialog.h"
#include "editor/frame/map_html_dialogs.h"
#include "editor/frame/map_html_page.h"
#include "editor/frame/project_export.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/string_table_dialog.h"
#include "editor/frame/system_dialog.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/temp_folder.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// A busy cursor for the length of a synchronous run.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

fs::path tempFolder() { return platform::hasTempFolder() ? fs::path(platform::getTempFolder()) : fs::path(); }

// The last export folder, when it still exists outside the project.
std::string exportPreset(const fs::path& project) {
    const std::string stored = getSettingString("Path", "GameDataExport", "");
    if (stored.empty()) return {};
    std::error_code error;
    if (!fs::is_directory(stored, error)) return {};
    return checkExportDestination(project, stored, {}, false) ? std::string() : stored;
}

// Asks the editors with unsaved edits; false when the export must not go on.
bool saveOpenEditors() {
    const auto editors = editorExtensions().editorsWithUnsavedEdits();
    if (editors.empty()) return true;
    if (!platform::notifier().askYesNo(AppFrame::kCaption,
                                       StringTable::getNarrow("Open windows hold unsaved edits. Save them and export?"),
                                       platform::NotifyIcon::Question, false)) {
        return false;
    }
    for (const auto* editor : editors) {
        std::string error;
        if (!editor->saveEdits(&error)) {
            platform::notifier().showMessage(AppFrame::kCaption, error, platform::NotifyIcon::Warning);
            return false;
        }
    }
    return true;
}

}  // namespace

void AppFrame::exportProject() {
    const std::string hierarchy = mapTree->writeHierarchy();
    const std::vector<MapListItem> maps = mapListOf(hierarchy);
    if (std::none_of(maps.begin(), maps.end(), [](const MapListItem& item) { return !item.isFolder; })) {
        showMessage(StringTable::getNarrow("There is no map that can be output"));
        return;
    }
    ExportProjectDialog dialog(paths.project);
    dialog.setPath(exportPreset(paths.project));
    if (!toolkit::Dialog::showModal(getHWND(), dialog)) return;
    if (!saveOpenEditors()) return;
    ExportRequest request;
    request.project = paths.project;
    request.program = paths.program;
    request.mapFolder = mapEditor->getMapFolder();
    request.tempFolder = tempFolder();
    request.hierarchy = hierarchy;
    request.destination = dialog.getPath();
    request.media = dialog.getMedia();
    request.rename = dialog.isRename();
    request.replaceProject = dialog.isReplaceProject();
    request.gameProgram = paths.game;
    request.gameIni = paths.program / "Game.ini";
    request.saveMapToTemp = [this](std::string* error) { return mapEditor->saveMapToTemp(error); };
    request.rememberDestination = [](const fs::path& folder) { setSettingString("Path", "GameDataExport", folder.string()); };
    request.status = [this](const std::string& text) { statusbar.setText(0, text); };
    ExportReport report;
    {
        const BusyCursor busy;
        report = runProjectExport(request);
    }
    statusbar.setText(0, "");
    if (!report.written) {
        showMessage(report.error);
        return;
    }
    if (!report.leftOut.empty()) {
        std::string text = StringTable::getNarrow("The export left out:");
        for (const std::string& line : report.leftOut) text += "\r\n" + line;
        showMessage(text);
    }
    std::string question = StringTable::getNarrow(
        "Exported GameData.gamedata to [directory]. Would you like to open the folder?");
    for (size_t at; (at = question.find("[directory]")) != std::string::npos;)
        question.replace(at, 11, request.destination.string());
    if (platform::notifier().askYesNo(kCaption, question, platform::NotifyIcon::Question, false))
        platform::notifier().openWithDesktop(request.destination.string());
}

void AppFrame::openSystemDialog() {
    // The pane's "..." opens the formula database at the picked row over the row's
    // declarations (the editor extensions' opener), so a formula using them runs there.
    SystemDialog dialog;
    // Compared with the record the dialog read from the file, not with what memory held before.
    if (toolkit::Dialog::showModal(getHWND(), dialog) &&
        getDefaultVisibleDistance() != dialog.getOpenedVisibleDistance()) {
        mapEditor->refresh();
    }
}

void AppFrame::openCreateProjectDialog() {
    CreateProjectDialog dialog(paths.project.parent_path().string(), platform::starterProjectFolder());
    if (!toolkit::Dialog::showModal(getHWND(), dialog) || dialog.getCreated().empty()) return;
    // The editor holds one project: the new one is opened by closing this one and starting the
    // editor on it (runEditor does, once this editor has let go of its lock).
    const std::string question =
        dialog.getCreated().string() + "\n\n" + StringTable::getNarrow("Open the new project now? This project is closed first.");
    if (!platform::notifier().askYesNo(kCaption, question, platform::NotifyIcon::Question, true)) return;
    projectToOpen = dialog.getCreated();
    toolkit::postMessage(getHWND(), toolkit::WM_CLOSE);
}

void AppFrame::openStringTableManager(bool secondLanguage) {
    StringTableDialog dialog(paths.project, paths.program, secondLanguage);
    if (toolkit::Dialog::showModal(getHWND(), dialog)) reloadStringTables(paths.project, paths.program);
}

void AppFrame::exportMapAsHtml(const std::string& name, bool) {
    const std::string hierarchy = mapTree->writeHierarchy();
    std::vector<std::string> maps = mapsUnder(hierarchy, name);
    const std::string title = name.empty() ? mapEditor->getMapName() : name;
    if (maps.empty()) {
        showMessage(StringTable::getNarrow("No output map selected"));
        return;
    }
    // The page is drawn from the working copies: one that cannot take the open map's edits
    // would give a page of an older floor, told as done.
    std::string failure;
    if (!mapEditor->saveMapToTemp(&failure)) {
        showMessage(failure);
        return;
    }
    MapPageTemplateStore store;
    store.load(paths.program, paths.project);
    SaveMapPageChooser chooser(store);
    toolkit::FileDialogData data;
    data.owner = getHWND();
    data.title = StringTable::getNarrow("Export this map as HTML") + ": " + title;
    data.filters = {{"HTML File", "*.htm;*.html"}};
    data.fileName = title + ".html";
    data.defaultExtension = "html";
    data.flags = toolkit::OFN_OVERWRITEPROMPT;
    data.chooser = &chooser;
    if (!toolkit::getSaveFileName(data) || data.results.empty()) return;
    MapPageRequest request;
    request.maps = std::move(maps);
    request.mapFolder = mapEditor->getMapFolder();
    request.tempFolder = tempFolder();
    request.title = toWide(title);
    request.pageTemplate = store.getTemplate();
    const BusyCursor busy;
    if (auto error = exportMapPage(request, data.results.front())) showMessage(*error);
}

}  // namespace editor
