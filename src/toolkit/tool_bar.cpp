/*
 * Shows a list of button entries as a QToolBar and reports clicks to the parent window as
 * WM_COMMAND. The entries are the lasting record of image, state, style and texts; the Qt actions
 * are made from them by rebuild and refreshed by applyEntry. Buttons may therefore be added before
 * the window exists, and they outlive its destruction. A click travels from the action through
 * clicked, which settles the check state in the entry before the parent hears of it.
 */
#include "toolkit/tool_bar.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "foundation/text_conversion.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/resource_manager.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr uint32_t kToolBarStyle = 0x5601004D;
constexpr int kToolTipWidth = 320;

// The alpha of the pixel is ignored; only red, green and blue are compared.
bool isMask(QRgb pixel, COLORREF mask) {
    return makeColor(qRed(pixel), qGreen(pixel), qBlue(pixel)) == mask;
}

// Cuts the strip into cells; mask-coloured pixels become transparent.
std::vector<QImage> cutCells(const QImage& strip, COLORREF mask) {
    const StripCells geometry = stripCells(strip.width(), strip.height());
    std::vector<QImage> out;
    for (int i = 0; i < geometry.count; ++i) {
        QImage cell = strip.copy(i * geometry.width, 0, geometry.width, geometry.height).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < cell.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
            // Pixels outside the mask are forced opaque, so any alpha the strip carries has no
            // effect on the icon.
            for (int x = 0; x < cell.width(); ++x) row[x] = isMask(row[x], mask) ? 0 : (row[x] | 0xFF000000u);
        }
        out.push_back(cell);
    }
    return out;
}

}  // namespace

StripCells stripCells(int stripWidth, int stripHeight) {
    StripCells cells;
    cells.height = std::max(stripHeight, 0);
    // Cells are square except in a strip 15 high, where they are 16 wide. A strip of 160 by 15
    // gives 10 cells; one of 100 by 24 gives 4, and its last 4 columns are left out.
    cells.width = cells.height == 15 ? 16 : cells.height;
    // A height of 0 gives a width of 0, so this test also prevents a division by zero.
    cells.count = cells.width > 0 ? std::max(stripWidth, 0) / cells.width : 0;
    return cells;
}

QImage makeDisabledStrip(const QImage& strip, COLORREF mask) {
    QImage out = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Masked pixels keep their colour so that cutCells can still find them and make them
            // transparent.
            if (isMask(row[x], mask)) continue;
            // The weights add up to 256, so the shift by 8 brings the sum back to 0..255. Pure red
            // gives 77 * 255 >> 8 = 76, which the next line lightens to 172; anything from 159 up
            // becomes 255.
            const int g = (77 * qRed(row[x]) + 151 * qGreen(row[x]) + 28 * qBlue(row[x])) >> 8;
            const int value = std::min(255, g + 96);
            row[x] = qRgba(value, value, value, qAlpha(row[x]));
        }
    }
    return out;
}

ToolBar::ToolBar() = default;

ToolBar::~ToolBar() { destroy(); }

bool ToolBar::create(HWND parent) {
    // Calling create again replaces the old bar, and a null parent still leaves the previous one
    // destroyed.
    destroy();
    if (!parent) return false;
    auto* bar = new QToolBar(getClientWidget(parent));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bindWindow(bar, this, "ToolbarWindow32", kToolBarStyle);
    className = "ToolbarWindow32";
    subclassWindow(bar);
    // Gives actions to the entries that were added while there was no bar.
    rebuild();
    bar->show();
    return true;
}

void ToolBar::destroy() {
    // Only the action pointers are cleared; the entries stay, so a later create shows the same
    // buttons.
    for (Entry& entry : buttons) entry.action = nullptr;  // the bar owns its actions
    BaseWindow::destroy();
}

bool ToolBar::setBitmap(const std::string& name, COLORREF mask) {
    ResourceManager& cache = ResourceManager::getInstance();
    QImage strip;
    // A cached name is never loaded from elsewhere: if the cache returns no bitmap, the strip
    // stays null and the call fails below.
    if (cache.contains(name)) {
        if (BitmapHandle cached = cache.getBitmap(name)) strip = cached->getImage().copy();
    } else {
        Bitmap bitmap;
        bitmap.setColorKeyEnabled(true);
        try {
            if (bitmap.load(toWide(name))) strip = bitmap.getImage().copy();
        } catch (const std::exception&) {
            // A strip the loader refuses counts as missing.
        }
    }
    // Failing before cells is touched keeps the former images in use.
    if (strip.isNull() || strip.width() <= 0 || strip.height() <= 0) return false;
    cells = cutCells(strip, mask);
    // Both lists are cut from strips of the same size, so one image index serves both in
    // applyEntry.
    disabledCells = cutCells(makeDisabledStrip(strip, mask), mask);
    rebuild();
    return true;
}

void ToolBar::addButton(int image, int commandId, const char* text, uint8_t state, uint8_t style) {
    insertButton(getButtonCount(), image, commandId, text, state, style);
}

void ToolBar::insertButton(int index, int image, int commandId, const char* text, uint8_t state, uint8_t style) {
    Entry entry;
    entry.image = image;
    entry.commandId = commandId;
    entry.state = state;
    // Command 0 makes a separator whatever style was asked for, because find never returns an
    // entry with that id.
    entry.style = commandId == 0 ? TBSTYLE_SEP : style;
    if (text != nullptr) entry.text = toWide(std::string(text));
    // An index out of range is moved to the nearest end, so a negative one inserts at the front.
    index = std::clamp(index, 0, getButtonCount());
    // Inserting may move the entries in memory, so an Entry pointer from find must not be kept
    // across this.
    buttons.insert(buttons.begin() + index, entry);
    rebuild();
}

void ToolBar::insertSeparator(int index) { insertButton(index, -1, 0, nullptr, 0, TBSTYLE_SEP); }

ToolBar::Entry* ToolBar::find(int commandId) {
    if (commandId == 0) return nullptr;
    // With duplicate command ids the first entry wins, and the later ones cannot be reached
    // through the id.
    for (Entry& entry : buttons)
        if (entry.commandId == commandId) return &entry;
    return nullptr;
}

const ToolBar::Entry* ToolBar::find(int commandId) const { return const_cast<ToolBar*>(this)->find(commandId); }

void ToolBar::setButtonState(int commandId, uint8_t state, bool replace) {
    Entry* entry = find(commandId);
    if (entry == nullptr) return;
    // Without replace, bits can only be added; clearing one, such as TBSTATE_ENABLED, takes a call
    // with replace and the full new state.
    entry->state = replace ? state : static_cast<uint8_t>(entry->state | state);
    applyEntry(*entry);
}

uint8_t ToolBar::getButtonState(int commandId) const {
    const Entry* entry = find(commandId);
    return entry != nullptr ? entry->state : 0;
}

void ToolBar::setButtonStyle(int commandId, uint8_t style, bool replace) {
    Entry* entry = find(commandId);
    if (entry == nullptr) return;
    entry->style = replace ? style : static_cast<uint8_t>(entry->style | style);
    // A rebuild is needed because the separator form and the drop-down arrow are set only when the
    // action is made.
    rebuild();
}

void ToolBar::setButtonToolTip(int commandId, const std::string& text) {
    Entry* entry = find(commandId);
    if (entry == nullptr) return;
    entry->toolTip = toWide(text);
    applyEntry(*entry);
}

QAction* ToolBar::getAction(int commandId) const {
    const Entry* entry = find(commandId);
    // Null while there is no bar. A rebuild makes new actions, so a caller should ask again after
    // adding buttons or changing a style or the bitmap.
    return entry != nullptr ? entry->action : nullptr;
}

void ToolBar::rebuild() {
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    if (bar == nullptr) return;
    bar->clear();
    for (Entry& entry : buttons) {
        if ((entry.style & TBSTYLE_SEP) != 0) {
            entry.action = bar->addSeparator();
            entry.action->setVisible((entry.state & TBSTATE_HIDDEN) == 0);
            continue;
        }
        entry.action = bar->addAction(QString());
        const int id = entry.commandId;
        // The lambda holds the id, not the entry, since entries move when the list grows; clicked
        // looks the entry up again. The signal triggered is not sent by setChecked, so applyEntry
        // cannot cause a click.
        QObject::connect(entry.action, &QAction::triggered, bar, [this, id] { clicked(id); });
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry.action))) {
            button->setAutoRaise(true);
            button->setToolButtonStyle(entry.text.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
            if ((entry.style & TBSTYLE_DROPDOWN) != 0) button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        applyEntry(entry);
    }
}

void ToolBar::applyEntry(Entry& entry) {
    if (entry.action == nullptr) return;
    entry.action->setVisible((entry.state & TBSTATE_HIDDEN) == 0);
    // A separator follows only the hidden bit; icon, text and check state do not apply to it.
    if ((entry.style & TBSTYLE_SEP) != 0) return;
    QIcon icon;
    // An image index outside the strip, -1 included, leaves the icon empty, as does a bar whose
    // bitmap has not been set yet.
    if (entry.image >= 0 && entry.image < getCellCount()) {
        const auto index = static_cast<size_t>(entry.image);
        icon.addPixmap(QPixmap::fromImage(cells[index]), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(disabledCells[index]), QIcon::Disabled);
    }
    entry.action->setIcon(icon);
    entry.action->setText(QString::fromStdU16String(entry.text));
    // An indeterminate button is disabled even when its enabled bit is set.
    entry.action->setEnabled((entry.state & TBSTATE_ENABLED) != 0 && (entry.state & TBSTATE_INDETERMINATE) == 0);
    entry.action->setCheckable((entry.style & TBSTYLE_CHECK) != 0);
    entry.action->setChecked((entry.state & TBSTATE_CHECKED) != 0);
    if (auto* bar = qobject_cast<QToolBar*>(m_hWnd)) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry.action))) button->setDown((entry.state & TBSTATE_PRESSED) != 0);
    }
    // The tip is escaped because it is placed inside HTML; a "<" in it then shows as typed, and
    // pre-wrap keeps its line breaks.
    const QString tip = QString::fromStdU16String(entry.toolTip).toHtmlEscaped();
    // The width is filled in before the tip, so a "%1" within the tip is not taken for a
    // placeholder. With an empty tip, QAction falls back to the button's text.
    entry.action->setToolTip(tip.isEmpty() ? QString() : QString("<p style='white-space:pre-wrap; max-width:%1px'>%2</p>").arg(kToolTipWidth).arg(tip));
}

void ToolBar::clicked(int commandId) {
    Entry* entry = find(commandId);
    if (entry == nullptr) return;
    if ((entry->style & TBSTYLE_CHECK) != 0) {
        // Qt has already toggled a checkable action when triggered arrives, so this reads the new
        // state.
        const bool checked = entry->action != nullptr && entry->action->isChecked();
        if ((entry->style & TBSTYLE_GROUP) != 0) {
            // A group of check buttons next to each other: one of them is down.
            const auto at = static_cast<size_t>(entry - buttons.data());
            auto inGroup = [](const Entry& e) { return (e.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; };
            // Both walks stop at the first entry that is not a check-group button. With a
            // separator at 2, a click on 3 clears 4 but leaves 0 and 1 alone. Testing i before
            // decrementing ends the loop at index 0 without wrapping.
            for (size_t i = at; i-- > 0 && inGroup(buttons[i]);) {
                buttons[i].state &= static_cast<uint8_t>(~TBSTATE_CHECKED);
                applyEntry(buttons[i]);
            }
            for (size_t i = at + 1; i < buttons.size() && inGroup(buttons[i]); ++i) {
                buttons[i].state &= static_cast<uint8_t>(~TBSTATE_CHECKED);
                applyEntry(buttons[i]);
            }
            // The clicked button is checked even if Qt has just unchecked it, so clicking the
            // button that is down does not leave the group empty; applyEntry below puts the check
            // back on the action.
            entry->state |= TBSTATE_CHECKED;
        } else if (checked) {
            entry->state |= TBSTATE_CHECKED;
        } else {
            entry->state &= static_cast<uint8_t>(~TBSTATE_CHECKED);
        }
        applyEntry(*entry);
    }
    // The message goes out last, so a handler that asks for the button state gets the new one. The
    // entry is not used after it, because the handler may change the button list.
    HWND self = m_hWnd;
    if (HWND parent = getParentWindow(self))
        sendMessage(parent, WM_COMMAND, makeWParam(commandId, 0), reinterpret_cast<LPARAM>(self));
}

LRESULT ToolBar::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        // The first argument is true while Shift is up; getKeyState is negative while the key is
        // held.
        moveFocusFrom(getKeyState(VK_SHIFT) >= 0, window);
        return 0;
    }
    // The Tab was already handled as a key press, so its character is swallowed instead of
    // reaching the base class.
    if (message == WM_CHAR && wParam == '\t') return 0;
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

}  // namespace toolkit
