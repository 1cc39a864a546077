/*
 * Lets the user pick an icon from one sheet image and shows the choice on a button. A click on the
 * pane's button opens the modal IconChoiceDialog, whose palette reports picks through
 * tileSelected; on OK the pane takes the icon over and fires a change event. Drawing and palette
 * share one SystemIconManager, which holds the loaded sheet and its icon size. A negative icon
 * means none.
 */
#include "editor/database/game_icon_pane.h"

#include <QWidget>

#include <algorithm>
#include <fstream>
#include <string>

#include "editor/grid/map_tile_pane.h"
#include "foundation/string_table.h"
#include "media/bitmap.h"
#include "media/picture_io.h"
#include "toolkit/checkerboard.h"
#include "toolkit/resource_manager.h"

namespace editor {

namespace {

constexpr int kCellSize = 24;
constexpr int kButtonStrip = 36;

// Returns the holder by reference so that getInstance and reset can replace or drop the manager in
// place.
std::unique_ptr<SystemIconManager>& iconManager() {
    static std::unique_ptr<SystemIconManager> manager;
    return manager;
}

// A file shorter than eight bytes fails the read and so counts as no PNG.
bool isPngFile(const std::filesystem::path& file) {
    static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    return in.read(head, 8) && std::equal(head, head + 8, kSignature);
}

}  // namespace

SystemIconManager::SystemIconManager() : image(std::make_unique<Image>()), folder(std::filesystem::current_path()) {
    const auto file = picture_io::resolveStored(kPath);
    if (!file || !isPngFile(*file)) return;
    try {
        // The sheet is kColumns icons wide and icons are square, so the width alone gives the icon
        // size.
        if (image->load(kPath)) iconSize = image->getWidth() / kColumns;
    } catch (const std::exception&) {
        iconSize = 0;
    }
}

// The manager is rebuilt once the current directory differs from the one it was loaded in. That
// destroys the old manager and its image, so fetch the instance anew instead of keeping a
// reference.
SystemIconManager& SystemIconManager::getInstance() {
    std::unique_ptr<SystemIconManager>& manager = iconManager();
    std::error_code ignored;
    if (!manager || manager->folder != std::filesystem::current_path(ignored)) manager.reset(new SystemIconManager());
    return *manager;
}

void SystemIconManager::reset() { iconManager().reset(); }

// An icon size of 0 marks a sheet that could not be used; callers then get null.
Image* SystemIconManager::getImage() const { return iconSize > 0 ? image.get() : nullptr; }

void SystemIconManager::drawIcon(Graphics& g, int icon, const Rect& destination) {
    if (!isDrawable(icon)) return;
    // Icons are numbered row by row: with 16 columns and 32-pixel icons, icon 35 would start at
    // (96, 64).
    const Rect source((icon % kColumns) * iconSize, (icon / kColumns) * iconSize, iconSize, iconSize);
    g.drawImage(*image, destination, source);
}

IconChoiceDialog::IconChoiceDialog(int icon) : palette(std::make_unique<MapTilePane>()), selected(icon) {}
IconChoiceDialog::~IconChoiceDialog() = default;

bool IconChoiceDialog::onInitDialog() {
    SystemIconManager& icons = SystemIconManager::getInstance();
    palette->create(m_hWnd);
    palette->setSourceTileSize(icons.getIconSize());
    palette->getLayout().setCellSize(kCellSize);
    if (Image* sheet = icons.getImage()) palette->setImage(sheet);
    int width = kCellSize * SystemIconManager::kColumns;
    width = std::clamp(width, 320, 512) + toolkit::getVerticalScrollBarWidth();
    paletteWidth = width;
    palette->setBounds(0, 0, width, 460);
    palette->showTile(selected < 0 ? 0 : selected);
    palette->setListener(this);
    // Called before the next line turns -1 into 0, so the title shows no number when no icon was
    // set, while OK without a pick returns icon 0, the tile shown.
    tileSelected(selected);
    if (selected < 0) selected = 0;
    createButtons(OkId | CancelId | ApplyId);
    applyButton.setText(StringTable::getNarrow("No icon"));
    applyButton.setEnabled(true);
    centerOn(width, 500, nullptr);
    return true;
}

// The Apply button serves as "No icon": closing with OkId makes the caller take -1 as a choice,
// not as a cancel.
bool IconChoiceDialog::onApply() {
    selected = -1;
    close(OkId);
    return false;
}

void IconChoiceDialog::onSize(toolkit::WPARAM, toolkit::LPARAM) {
    // Without a palette window there is nothing to lay out yet.
    if (!palette->getHWND()) return;
    const QSize client = m_hWnd->size();
    palette->setBounds(0, 0, client.width(), client.height() - kButtonStrip);
}

void IconChoiceDialog::tileSelected(int icon) {
    selected = icon;
    std::string title = StringTable::getNarrow("Select Icon");
    if (icon < 0) title += ": Graphics/System/icons.png";
    else title += " (" + std::to_string(icon) + "): Graphics/System/icons.png";
    setTitleString(title);
}

void GameIconPane::GameIconButton::paint(Graphics& g) {
    toolkit::fillCheckerboard(g, Rect(0, 0, getWidth(), getHeight()), 5, 0xC8C8C8, 0x808080);
    // The 32-pixel icon sits in the 36-pixel button with a 2-pixel border on each side.
    SystemIconManager::getInstance().drawIcon(g, icon, Rect(2, 2, 32, 32));
}

void GameIconPane::GameIconButton::setIcon(int value) {
    icon = value;
    repaint();
}

GameIconPane::GameIconPane() { registerWindowClass("GameIconPane", "", 0, toolkit::IDC_ARROW); }
GameIconPane::~GameIconPane() { GameIconPane::destroy(); }

bool GameIconPane::onCreate() {
    button.create(m_hWnd, "", 0, 0, 36, 36);
    button.setActionListener(this);
    return false;
}

toolkit::LRESULT GameIconPane::forwardSize(toolkit::WPARAM, toolkit::LPARAM) {
    if (button.getHWND()) button.setBounds(0, 0, getWidth(), getHeight());
    return 0;
}

// Cancel leaves the icon unchanged and fires nothing. The icon is set before the event, so
// listeners already find the new one on the button.
void GameIconPane::actionPerformed(toolkit::ActionEvent&) {
    IconChoiceDialog dialog(button.getIcon());
    if (!toolkit::Dialog::showModal(m_hWnd, dialog)) return;
    setIcon(dialog.getSelectedIcon());
    toolkit::ChangeEvent event(this, dialog.getSelectedIcon(), 0);
    fireChangeEvent(event);
}

// Fires no change event itself, so code can fill the pane without it looking like a user's pick.
void GameIconPane::setIcon(int icon) {
    button.setIcon(icon);
    button.setToolTip(icon < 0 ? StringTable::getNarrow("No icon") : std::to_string(icon), 500);
}

}  // namespace editor
