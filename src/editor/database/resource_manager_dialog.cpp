/*
 * Shows the resource catalogue one kind at a time and applies each change to it at once, through a
 * CatalogueEdit that can undo them all. The table's rows mirror the current kind's list by index,
 * so every change to the list is followed by the same change to the rows. While the code itself
 * fills controls, the filling flag makes the notification and command handlers ignore the notices
 * this raises. Imports are planned first, then run with a question for each clash, and then
 * reported together. OK saves an edited catalogue, while Cancel and closing restore it.
 */
#include "editor/database/resource_manager_dialog.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "editor/frame/unapplied_edits.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "map/resource_import.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "toolkit/base_window.h"
#include "toolkit/file_chooser.h"
#include "toolkit/folder_browser.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kKindListTop = 28;
constexpr int kKindListWidth = 180;
constexpr int kKindListHeight = 218;
constexpr int kButtonWidth = 20;
// These follow the order of the addColumn calls in onInitDialog and must change with it.
constexpr int kIdColumn = 0, kTypeColumn = 1, kFileColumn = 2;
constexpr const char* kCaption = "Quarnix";


std::string folderOf(int kind) { return toMultiByte(getResourceFolder(kind)); }

// Each value replaces the first "%s" still present: "%s: %s" with "a.png" and "too big" gives
// "a.png: too big". A value without a placeholder left is ignored.
std::string formatted(const char* format, const std::string& a, const std::string& b = {}) {
    std::string out = format;
    for (const std::string* value : {&a, &b}) {
        const size_t at = out.find("%s");
        if (at == std::string::npos) break;
        out.replace(at, 2, *value);
    }
    return out;
}

const char* filterName(int kind) {
    switch (kind) {
    case 1: return "BGM File";
    case 2: return "BGS File";
    case 3: return "Sound File";
    default: return "Image File";
    }
}

// Returns the folder followed by names relative to it, or nothing when cancelled. Several chosen
// files already come in that form. A single one comes as a full path and is split: "/music/a.ogg"
// becomes "/music" and "a.ogg".
std::vector<std::string> chooseFiles(HWND owner, int kind, const std::string& folder) {
    FileDialogData data;
    data.owner = owner;
    data.filters = {{filterName(kind), resourceFilePatterns(kind)}};
    data.initialFolder = folder;
    data.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    if (!getOpenFileName(data) || data.results.empty()) return {};
    if (data.results.size() > 1) return data.results;
    const std::filesystem::path chosen(data.results.front());
    return {chosen.parent_path().string(), chosen.filename().string()};
}

// Compares without the dot and in lower case, so "SHOT.PNG" is looked up as "png"; the listed
// extensions must be lower case to match. A name without an extension never matches. The unsigned
// char cast is needed because tolower is undefined for negative values.
bool hasKindExtension(int kind, const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto& extensions = resourceExtensions(kind);
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

// A character without a separate upper-case form stands alone, so "mp3" gives "*.[mM][pP]3".
// Patterns are joined by semicolons.
std::string resourceFilePatterns(int kind) {
    std::string patterns;
    for (const std::string& extension : resourceExtensions(kind)) {
        if (!patterns.empty()) patterns += ';';
        patterns += "*.";
        for (char c : extension) {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            patterns += upper == c ? std::string(1, c) : std::string("[") + c + upper + "]";
        }
    }
    return patterns;
}

// The static is returned by reference: assigning to it replaces the chooser for every later
// import, in other dialogs too.
GameResourceManagerDialog::FileChooser& GameResourceManagerDialog::fileChooser() {
    static FileChooser chooser = chooseFiles;
    return chooser;
}

GameResourceManagerDialog::FolderChooser& GameResourceManagerDialog::folderChooser() {
    static FolderChooser chooser = [](HWND owner, const std::string& folder) { return browseForFolder(owner, folder, ""); };
    return chooser;
}

// The clamp keeps the kind valid as a list number and, less one, as a row: 0 becomes 1, which is
// row 0.
GameResourceManagerDialog::GameResourceManagerDialog(int initialKind)
    : kind(std::clamp(initialKind, 1, getResourceTypeCount())) {}

GameResourceManagerDialog::~GameResourceManagerDialog() = default;

std::filesystem::path GameResourceManagerDialog::projectFolder() const { return picture_io::projectResolver().getRoot(); }

// Loads the catalogue, builds the controls, lays them out and then shows the initial kind. The
// flag stays set until the kind's row has been selected, so the fill is left to the explicit
// selectKind call.
bool GameResourceManagerDialog::onInitDialog() {
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    catalogue.load();
    // Made after the load, so that Cancel goes back to the catalogue as loaded.
    edit = std::make_unique<CatalogueEdit>(catalogue);
    filling = true;  // the controls' own notices while they are made change nothing
    HWND window = getHWND();
    setTitleString(text("Resource Manager"));
    centerOn(kWidth, kHeight, nullptr);
    kindList.create(window);
    kindList.setBounds(0, kKindListTop, kKindListWidth, kKindListHeight);
    kindList.addColumn(text("Resource Type"), kKindListWidth);
    // Kinds count from 1 and rows from 0, so kind k is always row k - 1.
    for (int k = 1; k <= getResourceTypeCount(); ++k) kindList.insertRow(folderOf(k), -1);
    itemTable.create(window);
    itemTable.addColumn("ID", 20);
    itemTable.addColumn(text("Type"), 36);
    itemTable.addColumn(text("Filename"), 200);
    // The import buttons keep their widths, or grow to show their captions whole.
    importButton.create(window, text("Import"), 184, 4, 70, 18);
    // A caption measuring 90 gives a width of 102; a short one keeps 70. The next button's
    // position is taken from this final width, which leaves a gap of 4 between them.
    importButton.setSize(std::max(70, measureStringWidth(toWide(importButton.getText()), importButton.getFont()) + 12), 18);
    importFolderButton.create(window, text("Import Folder..."), 188 + importButton.getWidth(), 4, 100, 18);
    importFolderButton.setSize(
        std::max(100, measureStringWidth(toWide(importFolderButton.getText()), importFolderButton.getFont()) + 12), 18);
    upButton.create(window);
    upButton.setDirection(0);
    downButton.create(window);
    downButton.setDirection(1);
    scaleField.createPane(window, 8, 252, 120, 18);
    scaleField.localize(text("Image Scale"));
    // The step first: the range lays the number edit out, wide enough for "1.3" only with a
    // fractional step.
    scaleField.setStep(0.1f);
    scaleField.setRange(0.0f, 2.0f);
    flipCheck.create(window, "", 0, 0, 200, 18);
    flipCheck.localize("ResourceManager: Flip when moving in a dungeon");
    aspectCheck.create(window, "", 0, 0, 200, 18);
    aspectCheck.localize("ResourceManager: Maintain aspect ration");
    createButtons(OkId | CancelId);
    // The arguments are unused; this call places the table, the check boxes and the arrow buttons,
    // which were created without final bounds.
    onSize(0, 0);
    kindList.selectRow(kind - 1);
    filling = false;
    selectKind(kind);
    if (catalogue.isUnread()) showMessage("Data/ResourceManager.xml could not be read; the catalogue will not be written.");
    return true;
}

// Can be called before the table exists, in which case there is nothing to place yet.
void GameResourceManagerDialog::onSize(WPARAM, LPARAM) {
    if (!itemTable.getHWND()) return;
    // The parts are placed in the client area: the window's size (at least the designed one)
    // less its frame.
    const auto client = getClientRectOf(*this);
    // The difference between window and client width is the frame. With a frame of 10, a window
    // 480 wide gives 470, and one 400 wide also gives 470, because the designed width is the
    // minimum.
    const int width = std::max(getWidth(), kWidth) - (getWidth() - client.width);
    const int height = std::max(getHeight(), kHeight) - (getHeight() - client.height);
    const int tableWidth = width - kKindListWidth;
    // Keeps 82 below the table for the two check boxes and the dialog buttons: a height of 430
    // gives a table of 320. It never gets lower than 40.
    const int tableHeight = std::max(height - 82 - kKindListTop, 40);
    itemTable.setBounds(kKindListWidth, kKindListTop, tableWidth, tableHeight);
    // The file column takes what the others leave; 56 is the 20 and 36 of the first two columns. A
    // table 290 wide gives it 217.
    itemTable.setColumnWidth(kFileColumn, std::max(tableWidth - 17 - 56, 24));
    flipCheck.setBounds(kKindListWidth, kKindListTop + tableHeight + 4, 200, 18);
    aspectCheck.setBounds(kKindListWidth, kKindListTop + tableHeight + 24, 200, 18);
    downButton.setBounds(width - 2 * kButtonWidth, 2, kButtonWidth, kButtonWidth);
    upButton.setBounds(width - 3 * kButtonWidth, 2, kButtonWidth, kButtonWidth);
}

// The kind is stored first because updateItemRow and updateButtons read it. Empty rows are
// inserted as one batch and their cells are filled afterwards.
void GameResourceManagerDialog::selectKind(int newKind) {
    kind = newKind;
    ResourceItemList& list = edit->getCatalogue().getList(kind);
    filling = true;
    itemTable.beginUpdate();
    itemTable.removeAllItems();
    for (int i = 0; i < list.getCount(); ++i) itemTable.insertRow(std::u16string(), -1);
    itemTable.endUpdate();
    for (int i = 0; i < list.getCount(); ++i) updateItemRow(i);
    const bool enemies = kind == ResourceEnemyImage;
    const bool backgrounds = kind == ResourceBackground;
    scaleField.getHWND()->setVisible(enemies);
    // Set while filling is still true, so that showing the stored scale does not write it back
    // through onCommand.
    if (enemies) scaleField.setValue(edit->getCatalogue().getScale(ResourceEnemyImage));
    flipCheck.getHWND()->setVisible(backgrounds);
    aspectCheck.getHWND()->setVisible(backgrounds);
    filling = false;
    updateButtons();
}

// An index without an entry is ignored. The type cell shows the movement type of a picture entry
// and stays blank for other entries.
void GameResourceManagerDialog::updateItemRow(int row) {
    const ResourceItem* item = edit->getCatalogue().getList(kind).get(row);
    if (!item) return;
    itemTable.setValueAt(std::to_string(item->getId()), row, kIdColumn);
    const auto* image = dynamic_cast<const ImageResourceItem*>(item);
    itemTable.setValueAt(image ? std::to_string(image->getMovementType()) : std::string(), row, kTypeColumn);
    itemTable.setValueAt(item->getPath(), row, kFileColumn);
}

// With three rows, row 0 can only move down, row 2 only up and row 1 both ways. Without a
// selection the index is -1, which would pass the upper bound alone, hence the test against 0.
void GameResourceManagerDialog::updateButtons() {
    const int selected = itemTable.getSelectedIndex();
    upButton.setEnabled(selected > 0);
    downButton.setEnabled(selected >= 0 && selected < itemTable.getRowCount() - 1);
    const bool options = selected >= 0 && edit->hasOptions(kind, selected);
    flipCheck.setEnabled(options);
    aspectCheck.setEnabled(options);
    updateOptions();
}

// The cast relies on hasOptions accepting picture entries only. Where there are no options, the
// boxes keep their last state and updateButtons has disabled them.
void GameResourceManagerDialog::updateOptions() {
    const int selected = itemTable.getSelectedIndex();
    if (kind != ResourceBackground || !edit->hasOptions(kind, selected)) return;
    const auto* image = static_cast<const ImageResourceItem*>(edit->getCatalogue().getList(kind).get(selected));
    flipCheck.setStateAndRepaint(image->getMovementType() == 1);
    aspectCheck.setStateAndRepaint(image->getScalingType() == 1);
}

LRESULT GameResourceManagerDialog::onNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (!header || filling) return 0;
    if (header->hwndFrom == kindList.getHWND() && header->code == LVN_ITEMCHANGED) {
        const int row = kindList.getSelectedIndex();
        // Selecting the kind already shown does not rebuild the table, so its selection survives.
        if (row >= 0 && row + 1 != kind) selectKind(row + 1);
    } else if (header->hwndFrom == itemTable.getHWND()) {
        if (header->code == LVN_ITEMCHANGED) updateButtons();
        if (header->code == NM_RCLICK) showItemMenu();
    }
    return 0;
}

// OK and Cancel go to the base class before the filling test, so they are never swallowed by it.
// The arrow buttons can pass an index outside the table, such as -1 for Up on row 0; moveItem
// rejects it.
void GameResourceManagerDialog::onCommand(HWND control, int id, int code) {
    // Enter (IDOK without a control) presses OK, as in every dialog.
    if (id == OkId || id == CancelId || (!control && id == IDOK)) return Dialog::onCommand(control, id, code);
    if (!control || filling) return;
    const int selected = itemTable.getSelectedIndex();
    if (control == importButton.getHWND()) {
        importFiles();
    } else if (control == importFolderButton.getHWND()) {
        importFolder();
    } else if (control == upButton.getHWND()) {
        moveItem(selected, selected - 1);
    } else if (control == downButton.getHWND()) {
        moveItem(selected, selected + 1);
    } else if (control == scaleField.getHWND() && (code == EN_CHANGE || code == EN_UPDATE)) {
        // The scale goes into the catalogue on each change, not at OK; the restore on Cancel takes
        // it back.
        if (kind == ResourceEnemyImage) edit->getCatalogue().setScale(ResourceEnemyImage, static_cast<float>(scaleField.getValue()));
    } else if (control == flipCheck.getHWND() || control == aspectCheck.getHWND()) {
        // Both boxes are passed together, since one call sets both options. The row is refreshed
        // because its type cell shows the movement type that the flip box controls.
        if (edit->setOptions(kind, selected, flipCheck.isOn(), aspectCheck.isOn())) updateItemRow(selected);
    }
}

// Open uses the first selected row, Remove all of them. A dismissed menu answers 0, which matches
// neither command and returns false.
bool GameResourceManagerDialog::runMenuCommand(int command) {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    if (rows.empty()) return false;
    if (command == kOpen) {
        openItem(rows.front());
        return true;
    }
    if (command != kRemove) return false;
    edit->remove(kind, rows);
    filling = true;
    // Removed from the last row to the first, because each removal shifts the rows below it. For
    // rows 2 and 5, taking 2 first would turn 5 into 4. This needs the indices in ascending order.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) itemTable.removeItem(*row);
    filling = false;
    updateButtons();
    return true;
}

void GameResourceManagerDialog::showItemMenu() {
    const bool any = !itemTable.getSelectedIndices().empty();
    PopupMenu menu;
    menu.addItem(text("Open"), kOpen, any);
    menu.addSeparator();
    menu.addItem(text("Remove"), kRemove, any);
    runMenuCommand(menu.showAtCursor(getHWND(), TPM_RETURNCMD));
}

// The catalogue moves first, and the table follows only if that was accepted, so both keep the
// same order.
void GameResourceManagerDialog::moveItem(int from, int to) {
    if (from < 0 || to < 0 || from == to || to >= itemTable.getRowCount()) return;
    if (!edit->move(kind, from, to)) return;
    filling = true;
    itemTable.moveRow(from, to, true);
    filling = false;
    updateButtons();
}

// The checks run in order, and the first that fails gives the reason. The path may be read only
// after it resolved, so that test leads. The extension test keeps an entry naming another sort of
// file from being handed to the desktop. The error_code form of is_regular_file reports a failure
// as false instead of throwing.
void GameResourceManagerDialog::openItem(int row) {
    const ResourceItem* item = edit->getCatalogue().getList(kind).get(row);
    if (!item) return;
    const std::string& stored = item->getPath();
    const char* reason = nullptr;
    const platform::PathResult resolved =
        stored.empty() ? platform::PathResult::failure("empty") : picture_io::projectResolver().resolve(folderOf(kind) + "/" + stored);
    std::error_code error;
    if (!resolved) reason = "it lies outside the project folder";
    else if (!hasKindExtension(kind, resolved.path())) reason = "it is not a file of this kind";
    else if (!std::filesystem::is_regular_file(resolved.path(), error)) reason = "the file does not exist";
    if (reason) {
        showMessage(formatted("Cannot open %s: %s", stored, reason));
        return;
    }
    platform::notifier().openWithDesktop(resolved.path().string());
}

void GameResourceManagerDialog::importFiles() {
    const std::filesystem::path folder = projectFolder() / folderOf(kind);
    const std::vector<std::string> chosen = fileChooser()(getHWND(), kind, folder.string());
    // An empty answer means cancelled, and a folder without names leaves nothing to import.
    if (chosen.size() < 2) return;
    importNames(chosen.front(), std::vector<std::string>(chosen.begin() + 1, chosen.end()));
}

void GameResourceManagerDialog::importFolder() {
    const std::filesystem::path start = projectFolder();
    const std::string chosen = folderChooser()(getHWND(), start.string());
    if (chosen.empty()) return;
    const CollectedFiles collected = collectFiles(chosen, resourceExtensions(kind));
    if (collected.files.empty()) return;
    // Exactly 500 files are imported without asking; 501 bring up the question, whose default
    // answer is no.
    if (collected.files.size() > kAskAbove) {
        char question[256];
        std::snprintf(question, sizeof question, "Import %zu files into %s?", collected.files.size(), folderOf(kind).c_str());
        if (!platform::notifier().askYesNo(kCaption, question, platform::NotifyIcon::Question, false)) return;
    }
    importNames(chosen, collected.files);
}

// The names are planned against the project folder first, and a planning error ends the import
// before anything runs. An error from the run itself is shown, but the table and the report still
// follow, since some files may have been imported.
void GameResourceManagerDialog::importNames(const std::filesystem::path& sourceFolder, const std::vector<std::string>& names) {
    GameResourceManager& catalogue = edit->getCatalogue();
    ImportPlan plan = planResourceImport(projectFolder(), kind, sourceFolder, names);
    if (!plan.error.empty()) {
        showMessage(plan.error);
        return;
    }
    const std::string kindFolder = folderOf(kind);
    runResourceImport(plan, catalogue, [&](const ImportSource& source) {
        const std::string question = formatted("A different file named %s is already in %s. Replace it?", source.entryPath, kindFolder);
        if (!platform::notifier().askYesNo(kCaption, question, platform::NotifyIcon::Question, false)) return ClashAnswer::Skip;
        // Drops the cached picture of that name, so that the old image is not shown for the
        // replaced file.
        ImageManager::getInstance().erase(toWide(kindFolder + "/" + source.entryPath));
        return ClashAnswer::Replace;
    });
    if (!plan.error.empty()) showMessage(plan.error);
    ResourceItemList& list = catalogue.getList(kind);
    filling = true;
    // Adds the missing rows at the end: with 5 rows and 8 entries, rows 5, 6 and 7 are created.
    // This holds because the table matched the list before the import and new entries are
    // appended.
    for (int row = itemTable.getRowCount(); row < list.getCount(); ++row) {
        itemTable.insertRow(std::u16string(), -1);
        updateItemRow(row);
    }
    filling = false;
    std::string report;
    for (const ImportSource& source : plan.sources) {
        // Sources that received an entry or were already listed are no failures and stay out of
        // the report.
        if (source.entryId >= 0 || source.listed) continue;
        if (source.action == ImportAction::Clash) report += "\n" + source.entryPath + ": a different file of that name is already there";
        else report += "\n" + formatted("%s: %s", source.entryPath.empty() ? source.source.filename().string() : source.entryPath, source.reason);
    }
    if (!report.empty()) showMessage(formatted("These files were not imported into %s:", kindFolder) + report);
    updateButtons();
}

// Does nothing before onInitDialog has created the edit.
void GameResourceManagerDialog::restore() {
    if (edit) edit->restore();
}

// Looks at each message before the dialog does; returning 1 marks it as handled, so the dialog
// stays open with its edits. Messages can arrive before the edit exists, hence the null test.
LRESULT GameResourceManagerDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return edit && edit->hasEdits(); })) return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

// A failed save returns false before accepted is set, so runResourceManager cannot report an
// unsaved catalogue as accepted.
bool GameResourceManagerDialog::onOk() {
    // A catalogue nobody changed keeps its file and its time.
    if (edit->hasEdits() && !edit->getCatalogue().save()) return false;
    accepted = true;
    return true;
}

bool GameResourceManagerDialog::onCancel() {
    restore();
    return true;
}

bool GameResourceManagerDialog::onClose() {
    restore();
    return true;
}

// The dialog lives on this stack frame, and its result is read after the modal loop has ended.
// After Cancel or closing it is still false, its initial value.
bool runResourceManager(HWND owner, int initialKind) {
    GameResourceManagerDialog dialog(initialKind);
    Dialog::showModal(owner, dialog);
    return dialog.wasAccepted();
}

}  // namespace editor
