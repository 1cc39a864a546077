/*
 * Edits the event-floor kinds on a private list, which is copied to the shared one when saving
 * succeeds. onInitDialog loads the list, builds the controls and shows the first chosen kind.
 * Choosing a palette cell calls selectKind, which stores the shown kind through readKind before
 * showKind fills the controls from the next one. onCommand marks in touched which controls were
 * operated, and readKind changes just those fields on a copy of the stored kind; the scripts are
 * compared with the text first shown instead. The showing flag keeps the page's own filling of
 * controls from counting as an edit.
 */
#include "editor/map/event_tile_dialog.h"
#include "editor/text/ui_text.h"

#include <QPainter>

#include <algorithm>

#include "editor/frame/unapplied_edits.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "map/sprite_list.h"
#include "toolkit/messages.h"
#include "toolkit/key_table.h"
#include "toolkit/property_sheet.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char16_t* kPicturePath = u"Graphics/System/eventFloor.png";
// The left column is wide enough for the longest check box caption in either language.
constexpr int kLeft = 4, kColumn = 170, kRight = 182, kRightWidth = 460;
// Resource kinds of the texture picker by display position: floor, wall, ceiling.
constexpr int kTextureKinds[3] = {6, 8, 7};
// Indexed like flagOf, setFlag and touched.flags; a change of order has to be made in the captions
// and both switches together.
constexpr const char* kFlagTexts[BaseEventTileDialog::kFlagCount] = {
    "Is Dark Floor", "Visible on the Map", "Show Details on the Map", "Visible on the Floor", "Sync with Layer 1 Tile"};
// Indexed by ScriptType, as are the radio buttons.
constexpr const char* kTypeTexts[4] = {"Use Default Script", "Use Normal Script", "Is WarpFloor", "Is TreasureBox"};


// The five check boxes' fields, in the boxes' order.
bool flagOf(const MyrFloorData& kind, int i) {
    switch (i) {
    case 0: return kind.isDark();
    case 1: return kind.isVisible2D();
    case 2: return kind.isShowingDetails();
    case 3: return kind.isVisible3D();
    default: return kind.isSyncWithLayer1();
    }
}

void setFlag(MyrFloorData& kind, int i, bool on) {
    switch (i) {
    case 0: kind.setDark(on); break;
    case 1: kind.setVisible2D(on); break;
    case 2: kind.setShowingDetails(on); break;
    case 3: kind.setVisible3D(on); break;
    default: kind.setSyncWithLayer1(on); break;
    }
}

// The first match wins, so a kind with both the warp and the edit-dialog flag shows as WarpFloor.
// readKind keeps both flags as long as the type isn't operated.
int scriptTypeOf(const MyrFloorData& kind) {
    if (kind.isWarp()) return BaseEventTileDialog::WarpFloor;
    if (kind.isUseEditDialog()) return BaseEventTileDialog::NormalScript;
    if (kind.isTreasureBox()) return BaseEventTileDialog::TreasureBox;
    return BaseEventTileDialog::DefaultScript;
}

}  // namespace

// ---- the texture picker ----

BaseEventTileDialog::GameResourcePane::GameResourcePane() = default;
BaseEventTileDialog::GameResourcePane::~GameResourcePane() = default;

bool BaseEventTileDialog::GameResourcePane::onCreate() {
    GroupComponent::onCreate();
    caption = text("Texture");
    HWND self = getHWND();
    label.create(self, caption, 0, 0, 40, 20);
    // The caption keeps its 40 pixels, or as many as its text needs.
    labelWidth = std::max(40, measureStringWidth(toWide(caption), label.getFont()) + 4);
    fileBox.create(self, 0, labelWidth, 0, 80, 300);
    browseButton.create(self, "...", 0, 0, 20, 20);
    reload();
    return true;
}

LRESULT BaseEventTileDialog::GameResourcePane::forwardSize(WPARAM wParam, LPARAM lParam) {
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    if (label.getHWND()) {
        label.setBounds(0, 0, labelWidth, height);
        // The box gets what the label and the button leave: a width of 170 with a 40 pixel label
        // gives 170 - 40 - 20 = 110. The extra 300 in height is room for the drop-down list.
        fileBox.setBounds(labelWidth, 0, std::max(width - labelWidth - 20, 0), height + 300);
        browseButton.setBounds(width - 20, 0, 20, 20);
    }
    return GroupComponent::forwardSize(wParam, lParam);
}

void BaseEventTileDialog::GameResourcePane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    const HWND from = reinterpret_cast<HWND>(lParam);
    if (from && from == browseButton.getHWND()) {
        // The browse button's command stays in the pane and doesn't reach the page. The rows are
        // rebuilt when the resource manager call answers true.
        if (editorExtensions().openResourceManager(getHWND(), kind)) reload();
        return;
    }
    // The listener runs before the page receives the command below, so the texture is already
    // marked as touched by then.
    if (from && from == fileBox.getHWND() && hiWord(wParam) == CBN_SELCHANGE && picked && !selecting) picked();
    // The page hears every command of its controls (Apply follows them).
    if (HWND parent = getParentWindow(getHWND())) sendMessage(parent, WM_COMMAND, wParam, lParam);
}

// Asks for the "None" row whatever the kind; setPath relies on it when it falls back to row 0.
bool BaseEventTileDialog::GameResourcePane::showsNoneFor(int) const { return true; }

void BaseEventTileDialog::GameResourcePane::setKind(int value) {
    kind = value;
    reload();
}

ResourceListAdapter* BaseEventTileDialog::GameResourcePane::adapter() const {
    return dynamic_cast<ResourceListAdapter*>(fileBox.getListAdapter());
}

void BaseEventTileDialog::GameResourcePane::reload() {
    if (!fileBox.getHWND()) return;
    // Read before the adapter is replaced, because getPath looks the row up in the old one. If the
    // new rows don't contain the path, setPath ends on row 0.
    const std::string path = getPath();
    selecting = true;
    fileBox.setListAdapter(new ResourceListAdapter(kind, this));
    selecting = false;
    setPath(path);
}

std::string BaseEventTileDialog::GameResourcePane::getPath() const {
    const ResourceListAdapter* rows = adapter();
    return rows ? rows->getPath(const_cast<ComboBoxLight&>(fileBox).getSelectedIndex()) : std::string();
}

int BaseEventTileDialog::GameResourcePane::setPath(const std::string& path) {
    const ResourceListAdapter* rows = adapter();
    // An empty or unlisted path gives -1. Row 0 is then selected, but -1 is still returned, so a
    // caller can tell this from a path that was found.
    const int found = rows && !path.empty() ? rows->indexOfPath(path) : -1;
    selecting = true;
    fileBox.setSelectedIndex(std::max(found, 0));
    selecting = false;
    return found;
}

// ---- the page ----

BaseEventTileDialog::BaseEventTileDialog() {
    palette.setListener(this);
    setKeepsSheetOpenOnFailedSave(true);
}

BaseEventTileDialog::~BaseEventTileDialog() = default;

void BaseEventTileDialog::loadPicture() {
    std::string reason;
    try {
        // A picture that loads but is smaller than 16 by 16 counts as a failure too, since it
        // holds no complete cell.
        if (kindPicture.load(kPicturePath) && kindPicture.getWidth() >= kCellSize && kindPicture.getHeight() >= kCellSize)
            return;
        reason = kindPicture.isLoaded() ? "smaller than one cell" : toMultiByte(kindPicture.getBitmap().getLastError());
    } catch (const Exception& failure) {
        reason = failure.what();
    }
    // Numbered grey cells, one per kind, so that every kind stays reachable.
    fallbackPicture = true;
    logWarningLine(u"Tile Settings: " + std::u16string(kPicturePath) + u": " + toWide(reason) +
                   u"; the kinds are shown as numbered cells");
    // At least one cell, so that an empty list still gets a picture with a width; 3 kinds give 48
    // by 16 pixels.
    const int count = std::max(kinds.size(), 1);
    kindPicture.create(kCellSize * count, kCellSize);
    QImage& surface = kindPicture.getBitmap().getImage();
    surface.fill(QColor(128, 128, 128));
    QPainter painter(&surface);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    for (int i = 0; i < count; ++i) {
        // QPainter's outline covers one pixel more than the given width and height, so 15 keeps it
        // inside the 16 pixel cell.
        painter.drawRect(kCellSize * i, 0, kCellSize - 1, kCellSize - 1);
        painter.drawText(QRect(kCellSize * i, 0, kCellSize, kCellSize), Qt::AlignCenter, QString::number(i));
    }
    kindPicture.setCellSize(kCellSize, kCellSize);
}

bool BaseEventTileDialog::onInitDialog() {
    HWND self = getHWND();
    // A private copy: Cancel leaves the map editor's kinds as the file has them.
    kinds.load("EventFloor.xml", 0);
    // Taken before any edit: save compares the list's text with this one to decide whether the
    // file has to be written.
    savedText.take(kinds.writeListText(), !kinds.isUnread());
    // Has to come after kinds.load, because the fallback picture draws one cell per loaded kind.
    loadPicture();
    SpriteList::getInstance().load();

    createStaticText(self, text("Name"), kLeft, 4, 46, 20);
    nameField.createPane(self, 50, 4, 104, 20);
    for (int i = 0; i < kFlagCount; ++i)
        flagBoxes[static_cast<size_t>(i)].create(self, text(kFlagTexts[i]), kLeft, 24 + 20 * i, kColumn, 20);
    createSeparatorLabel(self, text("Display Position"), kLeft, 124, kColumn, 20);
    displayPositionBox.create(self, 0, kLeft, 144, kColumn, 80);
    for (const char* row : {"Floor", "Wall", "Ceiling"}) displayPositionBox.addItem(text(row));
    displayPositionBox.setSelectedIndex(0);
    texturePane.createPane(self, kLeft, 164, kColumn, 20);
    texturePane.setPickListener([this] {
        if (!showing) touched.texture = true;
    });
    createSeparatorLabel(self, text("Script Type"), kLeft, 188, kColumn, 20);
    for (int i = 0; i < 4; ++i)
        scriptTypeButtons[static_cast<size_t>(i)].create(self, text(kTypeTexts[i]), kLeft, 208 + 20 * i, kColumn, 20);
    spriteBox.create(self, 0, kLeft, 268, kColumn, 300);
    // Row 0 stands for no sprite; readKind turns it back into an empty id.
    spriteBox.addItem(text("None"));
    const SpriteList& sprites = SpriteList::getInstance();
    for (int i = 0; i < sprites.getSpriteCount(); ++i) {
        const std::u16string id = sprites.getSpriteElement(i)->getAttribute(u"id");
        if (!id.empty()) spriteBox.addItem(toMultiByte(id));
    }
    spriteBox.setSelectedIndex(0);

    // The header editor takes up whatever the palette leaves, so the footer keeps its place. A 16
    // pixel picture gives a palette of 34, y = 38, a header of 286 and y2 = 38 + 20 + 286 = 344;
    // the highest palette, 128, gives 132 + 20 + 192 = 344 as well. The footer then starts at 364
    // with its minimum height of 60.
    const int paletteHeight = std::min(kindPicture.getHeight() + 18, 128);
    palette.create(self);
    palette.setBounds(kRight, 4, kRightWidth, paletteHeight);
    const int y = 4 + paletteHeight;
    createStaticText(self, text("Default Script"), kRight, y, 342 - kRight - 4, 20);
    createStaticText(self, text("Header"), 342, y, 120, 20);
    headerEditor.create(self);
    const int headerHeight = std::max(320 - paletteHeight, 20);
    headerEditor.setBounds(kRight, y + 20, kRightWidth, headerHeight);
    const int y2 = y + 20 + headerHeight;
    createStaticText(self, text("Footer"), 342, y2, 120, 20);
    footerEditor.create(self);
    footerEditor.setBounds(kRight, y2 + 20, kRightWidth, std::max(400 - (y2 + 20), 60));
    headerEditor.setShowLineNumbers(false);
    footerEditor.setShowLineNumbers(false);
    headerEditor.setPlaceholderText(toWide(text("Tile Settings: Header hint")));
    footerEditor.setPlaceholderText(toWide(text("Tile Settings: Footer hint")));
    checkScriptType(DefaultScript);

    palette.setSourceTileSize(kCellSize);
    palette.getLayout().setCellSize(kCellSize);
    palette.setImage(&kindPicture);
    // If a cell was already chosen through onTileChosen, currentIndex is set and the kind has been
    // shown. This comes last because selectKind fills and enables controls that must exist by
    // then.
    if (currentIndex < 0) selectKind();
    if (!isShowingKind()) setControlsEnabled(false);
    return false;
}

void BaseEventTileDialog::checkScriptType(int type) {
    for (int i = 0; i < 4; ++i) scriptTypeButtons[static_cast<size_t>(i)].setChecked(i == type);
}

// With no button checked the answer is -1; for a touched type readKind then clears all three type
// flags.
int BaseEventTileDialog::getScriptType() const {
    for (int i = 0; i < 4; ++i)
        if (scriptTypeButtons[static_cast<size_t>(i)].isChecked()) return i;
    return -1;
}

void BaseEventTileDialog::setControlsEnabled(bool enabled) {
    nameField.setEnabled(enabled);
    for (CheckBox& box : flagBoxes) box.setEnabled(enabled);
    displayPositionBox.setEnabled(enabled);
    texturePane.getFileBox().setEnabled(enabled);
    // Stops before the TreasureBox button on purpose: showKind and readKind take that button's
    // enabled state as the sign that the type is on offer, so it must not be switched along with
    // the others.
    for (int i = 0; i < 3; ++i) scriptTypeButtons[static_cast<size_t>(i)].setEnabled(enabled);
    headerEditor.setEnabled(enabled);
    footerEditor.setEnabled(enabled);
}

void BaseEventTileDialog::onTileChosen(int) { selectKind(); }

void BaseEventTileDialog::selectKind() {
    // Must run while currentIndex still names the shown kind, since readKind starts from the
    // stored entry at that index. Choosing the same cell again stores the edits and leaves the
    // controls as they are.
    if (isShowingKind()) kinds.set(currentIndex, readKind());
    const int chosen = palette.getSelectedIndex();
    if (chosen == currentIndex) return;
    currentIndex = chosen;
    // A cell without a kind shows nothing and takes no edits.
    const MyrFloorData* kind = kinds.get(currentIndex);
    setControlsEnabled(kind != nullptr);
    if (kind) showKind(*kind);
}

void BaseEventTileDialog::showKind(const MyrFloorData& kind) {
    // Filling the controls can send the same commands as the user's input; while this is raised,
    // onCommand and the pick listener mark nothing as touched.
    showing = true;
    touched = Touched{};
    nameField.setText(toMultiByte(kind.getName()));
    headerEditor.setText(std::u16string_view(kind.getScriptBefore()));
    footerEditor.setText(std::u16string_view(kind.getScriptAfter()));
    // Read back from the editors instead of taken from the kind, so that a change the box itself
    // makes to the text isn't seen as an edit in readKind.
    shownHeader = headerEditor.getDocumentText();
    shownFooter = footerEditor.getDocumentText();
    const int sprite = kind.getSprite().empty() ? -1 : spriteBox.findStringExact(toMultiByte(kind.getSprite()));
    spriteBox.setSelectedIndex(std::max(sprite, 0));
    for (int i = 0; i < kFlagCount; ++i) flagBoxes[static_cast<size_t>(i)].setStateAndRepaint(flagOf(kind, i));
    const int position = kind.getDisplayPosition();
    // A position outside 0..2, such as -1 or 5, leaves the box without a selection. It survives in
    // the kind, because readKind writes the position only after the box was operated.
    displayPositionBox.setSelectedIndex(position >= 0 && position <= 2 ? position : -1);
    // A treasure box shows the default type while its button cannot be chosen.
    const int type = scriptTypeOf(kind);
    const RadioButton& treasure = scriptTypeButtons[TreasureBox];
    checkScriptType(type == TreasureBox && !(treasure.getHWND() && isWindowEnabled(treasure.getHWND())) ? DefaultScript
                                                                                                         : type);
    // The texture rows depend on the display position set above, so they are rebuilt first and the
    // kind's path is looked up in the new rows.
    updateTextureKind();
    texturePane.setPath(toMultiByte(kind.getTexture()));
    showing = false;
}

// Starts from a copy of the stored kind, or from a new one if there is none, so fields without an
// operated control keep their values. The const_cast is there for control getters that aren't
// const.
std::unique_ptr<MyrFloorData> BaseEventTileDialog::readKind() const {
    const MyrFloorData* stored = kinds.get(currentIndex);
    auto kind = stored ? std::make_unique<MyrFloorData>(*stored) : std::make_unique<MyrFloorData>();
    auto& self = const_cast<BaseEventTileDialog&>(*this);
    if (touched.name) kind->setName(toWide(self.nameField.getText()));
    if (headerEditor.getDocumentText() != shownHeader) kind->setScriptBefore(headerEditor.getDocumentText());
    if (footerEditor.getDocumentText() != shownFooter) kind->setScriptAfter(footerEditor.getDocumentText());
    if (touched.sprite) {
        const int row = self.spriteBox.getSelectedIndex();
        kind->setSprite(row > 0 ? toWide(self.spriteBox.getItemText(row)) : std::u16string());
    }
    for (int i = 0; i < kFlagCount; ++i)
        if (touched.flags[static_cast<size_t>(i)]) setFlag(*kind, i, flagBoxes[static_cast<size_t>(i)].isSelected());
    if (touched.position) kind->setDisplayPosition(self.displayPositionBox.getSelectedIndex());
    // The three flags are written together and exclude one another: NormalScript clears warp and
    // treasure box and sets the edit dialog, while DefaultScript clears all three.
    if (touched.type) {
        const int type = getScriptType();
        kind->setWarp(type == WarpFloor);
        kind->setUseEditDialog(type == NormalScript);
        const RadioButton& box = scriptTypeButtons[TreasureBox];
        kind->setTreasureBox(type == TreasureBox && box.getHWND() && isWindowEnabled(box.getHWND()));
    }
    if (touched.texture) kind->setTexture(toWide(self.texturePane.getPath()));
    return kind;
}

void BaseEventTileDialog::updateTextureKind() {
    const int row = displayPositionBox.getSelectedIndex();
    // Without a valid row the floor textures (kind 6) are offered; row 1, the wall, gives kind 8.
    texturePane.setKind(kTextureKinds[row >= 0 && row <= 2 ? row : 0]);
}

bool BaseEventTileDialog::save() {
    // The shown kind's edits are still in the controls alone; without this step they would be
    // missing from the text compared and saved next.
    if (isShowingKind()) kinds.set(currentIndex, readKind());
    // On a failed save the shared list stays untouched, and the false answer goes back to the
    // sheet.
    if (!savedText.saveIfChanged(kinds.writeListText(), [this] { return kinds.save(); })) return false;
    // The map editor's kinds follow the file.
    MyrFloorList& shared = MyrFloorList::getInstance();
    shared.clear();
    // The shared list gets copies, so editing can go on after Apply without changing the map
    // editor's kinds before the next save.
    for (int i = 0; i < kinds.size(); ++i) shared.insert(std::make_unique<MyrFloorData>(*kinds.get(i)), i);
    return true;
}

LRESULT BaseEventTileDialog::onNotify(WPARAM, LPARAM lParam) {
    if (!isPageDialogKey(lParam)) return 0;
    const HWND focused = getFocus();
    // The focus may sit on a widget inside the script editor, so descendants count as well.
    // Answering 1 there sets keys typed into a script apart from those meant for the dialog.
    for (const ScriptEditor* box : {&headerEditor, &footerEditor})
        if (focused && box->getHWND() && (focused == box->getHWND() || box->getHWND()->isAncestorOf(focused))) return 1;
    return 0;
}

void BaseEventTileDialog::onCommand(HWND control, int id, int code) {
    if (control && !showing) {
        for (int i = 0; i < kFlagCount; ++i)
            if (control == flagBoxes[static_cast<size_t>(i)].getHWND()) touched.flags[static_cast<size_t>(i)] = true;
        for (int i = 0; i < 4; ++i) {
            if (control != scriptTypeButtons[static_cast<size_t>(i)].getHWND()) continue;
            // Checks the clicked button and clears the other three, so getScriptType finds a
            // single one.
            checkScriptType(i);
            touched.type = true;
        }
        if (control == nameField.getHWND() && code == EN_UPDATE) touched.name = true;
        if (control == spriteBox.getHWND() && code == CBN_SELCHANGE) touched.sprite = true;
        if (control == displayPositionBox.getHWND() && code == CBN_SELCHANGE) {
            touched.position = true;
            // Swaps the picker's rows for the new position. This is not a pick, so touched.texture
            // stays as it was and, unless the user picks a texture, the stored one is kept.
            updateTextureKind();
        }
    }
    // Passed on for every command, even while showing is raised or when no control is given.
    Dialog::onCommand(control, id, code);
}

void BaseEventTileDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    const int width = loWord(static_cast<uintptr_t>(lParam));
    // Only the width follows the page: at a page width of 700, a box at x = 182 becomes 518 wide,
    // with its position and height unchanged. A size message may come before the editors have
    // windows, so those are skipped.
    for (ScriptEditor* box : {&headerEditor, &footerEditor}) {
        if (!box->getHWND()) continue;
        const QRect r = box->getHWND()->geometry();
        box->setBounds(r.x(), r.y(), std::max(width - r.x(), 0), r.height());
    }
}

MyrEventTileDialog::MyrEventTileDialog() = default;
MyrEventTileDialog::~MyrEventTileDialog() = default;

bool MyrEventTileDialog::onInitDialog() {
    const bool answer = BaseEventTileDialog::onInitDialog();
    // Needs the controls the base class has just created. Disabling the TreasureBox button, and
    // not merely hiding it, is what makes showKind display a treasure box as the default type from
    // here on and readKind refuse to set that flag.
    for (Component* hidden : {static_cast<Component*>(&getScriptTypeButton(TreasureBox)),
                              static_cast<Component*>(&getSpriteBox())}) {
        hidden->setEnabled(false);
        showWindow(hidden->getHWND(), false);
    }
    return answer;
}

bool openTileSettings(HWND owner) {
    PropertySheetDialog sheet;
    sheet.initialize(owner, text("Tile Settings").c_str(), "IDD_DIALOG");
    sheet.setEditGuard(keepsSheetEditsOnEscapeOrClose);
    // The sheet gets the page by reference, so the page has to live until show has returned and
    // the result has been read.
    MyrEventTileDialog page;
    sheet.addPage(page, "EventFloor");
    sheet.show(0);
    return sheet.wasAccepted();
}

}  // namespace editor
