/*
 * Builds the tool window's tool bar and opacity slider, supplies the tool-bar pictures and passes
 * commands up to the parent window. One button table gives the tool bar its ids, pictures, states
 * and tool tip keys. registerToolBarPictures stores the strips by name, and ToolWindow::onCreate
 * sets one of those names as its bitmap. Button commands go through forwardCommand to the parent
 * as WM_COMMAND, while slider moves are posted to the root window.
 */
#include "editor/frame/frame_panes.h"

#include <QFile>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "foundation/string_table.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "toolkit/checkerboard.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"

namespace editor {

using namespace toolkit;

namespace {

struct ToolButton {
    int id;
    const char* tip;
    uint8_t style;
    uint8_t state;
};

constexpr uint8_t kOn = TBSTATE_ENABLED;
// The order matters: onCreate gives each entry the next picture of the strip, so a hidden entry
// still holds its place, and an entry put in the middle shifts the pictures of those after it.
// Both runs of check-group buttons, 3 to 5 and 9 to 13, start with their checked one.
constexpr ToolButton kButtons[] = {
    {3, "Pencil Tool", TBSTYLE_CHECKGROUP, kOn | TBSTATE_CHECKED},
    {4, "Line Tool", TBSTYLE_CHECKGROUP, kOn},
    {5, "Paint Tool", TBSTYLE_CHECKGROUP, kOn | TBSTATE_HIDDEN},
    {6, "Zoom in", TBSTYLE_BUTTON, kOn},
    {7, "Zoom out", TBSTYLE_BUTTON, kOn},
    {8, "Unused", TBSTYLE_BUTTON, kOn | TBSTATE_HIDDEN},
    {9, "Layer 1", TBSTYLE_CHECKGROUP, kOn | TBSTATE_CHECKED},
    {10, "Layer 2", TBSTYLE_CHECKGROUP, kOn},
    {11, "Layer 3", TBSTYLE_CHECKGROUP, kOn | TBSTATE_HIDDEN},
    {12, "Event Layer", TBSTYLE_CHECKGROUP, kOn},
    {13, "Area Layer", TBSTYLE_CHECKGROUP, kOn},
    {14, "Always on Top", TBSTYLE_CHECK, kOn},
    {15, "Unused", TBSTYLE_BUTTON, kOn | TBSTATE_HIDDEN},
    {16, "Audio", TBSTYLE_BUTTON, kOn | TBSTATE_HIDDEN},
    {17, "Run", TBSTYLE_BUTTON, kOn | TBSTATE_HIDDEN},
};

BitmapHandle builtInStrip(const char* resource) {
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    auto bitmap = std::make_shared<Bitmap>();
    if (!bitmap->decodeBMP(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()))) {
        return nullptr;
    }
    return bitmap;
}

// Grey 16 x 16 cells numbered from 0 on the mask colour.
BitmapHandle drawnStrip(int cells) {
    auto bitmap = std::make_shared<Bitmap>();
    if (!bitmap->create(16 * cells, 16)) return nullptr;
    QImage& image = bitmap->getImage();
    // The same green that ToolWindow::onCreate passes as the mask colour, 0x00FF00.
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (int i = 0; i < cells; ++i) {
        // A margin of one pixel keeps the mask colour around each number: cell 2 fills x 33 to 46
        // of its 32 to 47.
        const QRect cell(16 * i + 1, 1, 14, 14);
        painter.fillRect(cell, QColor(160, 160, 160));
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter, QString::number(i));
    }
    return bitmap;
}

}  // namespace

void registerToolBarPictures() {
    ResourceManager& cache = ResourceManager::getInstance();
    const struct {
        const char* name;
        const char* resource;
        // Used only when the strip has to be drawn; the 15 for the main strip is one cell for each
        // entry of kButtons.
        int cells;
    } strips[] = {{"Resources/MainTool.bmp", ":/editor/Resources/MainTool.bmp", 15},
                  {"Resources/IDE.bmp", ":/editor/Resources/IDE.bmp", 4}};
    for (const auto& strip : strips) {
        BitmapHandle bitmap = builtInStrip(strip.resource);
        if (!bitmap) {
            platform::warn(std::string("editor: no built-in ") + strip.name + "; drawing numbered cells");
            bitmap = drawnStrip(strip.cells);
        }
        if (bitmap) cache.put(strip.name, bitmap);
    }
}

void FrameCoolBar::forwardCommand(WPARAM wParam, LPARAM lParam) { sendMessage(getParent(), WM_COMMAND, wParam, lParam); }

bool ToolWindow::onCreate() {
    if (!toolBar.create(getHWND())) return false;
    toolBar.setBitmap("Resources/MainTool.bmp", 0x00FF00);
    int image = 0;
    for (const ToolButton& button : kButtons) {
        if (button.id == 6 || button.id == 9 || button.id == 14 || button.id == 17) {
            toolBar.addButton(0, 0, nullptr, TBSTATE_ENABLED, TBSTYLE_SEP);
        }
        // The picture index counts table entries, not separators: id 6 gets picture 3 although a
        // separator stands before it.
        toolBar.addButton(image++, button.id, nullptr, button.state, button.style);
    }
    moveWindow(toolBar.getHWND(), 0, 0, toolBarWidth(), kHeight);
    if (!slider.create(getHWND())) return false;
    slider.setRange(0, 255);
    slider.setValue(255);
    moveWindow(slider.getHWND(), toolBarWidth(), 0, kSliderWidth, 16);
    slider.localize("Event Opacity");
    recaption();
    return Component::onCreate();
}

void ToolWindow::recaption() {
    // The slider takes its text and tool tip from the language file's item (localize above).
    for (const ToolButton& button : kButtons) toolBar.setButtonToolTip(button.id, StringTable::getNarrow(button.tip));
}

void ToolWindow::forwardCommand(WPARAM wParam, LPARAM lParam) { sendMessage(getParent(), WM_COMMAND, wParam, lParam); }

// Gives 320 until the bar has a window and never less afterwards, so getPreferredWidth is at least
// 400.
int ToolWindow::toolBarWidth() const {
    HWND bar = toolBar.getHWND();
    return bar ? std::max(bar->sizeHint().width(), 320) : 320;
}

int ToolWindow::getPreferredWidth() const { return toolBarWidth() + kSliderWidth; }

LRESULT ToolWindow::forwardSize(WPARAM, LPARAM) {
    moveWindow(toolBar.getHWND(), 0, 0, toolBarWidth(), kHeight);
    // The slider is created after the tool bar, so a size handled in between finds no slider
    // window.
    if (slider.getHWND()) moveWindow(slider.getHWND(), toolBarWidth(), 0, kSliderWidth, 16);
    return 0;
}

LRESULT ToolWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) {
        // The slider's value replaces wParam, so the receiver needs no access to the slider; as
        // the message is posted, it is handled after this call has returned.
        postMessage(getRootWindow(getHWND()), WM_HSCROLL, static_cast<WPARAM>(slider.getValue()), lParam);
        return 0;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

void PlaceholderPane::paint(Graphics& g) {
    fillCheckerboard(g, Rect(0, 0, g.getWidth(), g.getHeight()), 5, 0x000000, 0x2E2E2E);
}

}  // namespace editor
