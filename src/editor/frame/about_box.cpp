/*
 * Shows the program's credits with a small game running over them. The timer drives everything:
 * each tick calls update(), which advances the game and invalidates the pane, and paint() then
 * draws the current state. The key handlers just record keys in the pane's key state, to which
 * both the player and the game hold pointers, so the pane must outlive their use of it.
 */
#include "editor/frame/about_box.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "media/graphics.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kOkId = 1;
constexpr COLORREF kBackground = 0x200000;

LogFont aboutFont(int weight) {
    LogFont font;
    font.face = u"IPAGothic";
    font.height = 12;
    font.weight = weight;
    return font;
}

// The text is measured in the font currently set, so set the font first. In a 320-wide pane a text
// 100 wide starts at x = 110.
void drawCentred(Graphics& g, std::u16string_view text, int y) {
    g.drawString(text, (g.getWidth() - g.getStringWidth(text)) / 2, y);
}

}  // namespace

QIcon editorIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 256}) {
        const QString name = QStringLiteral(":/editor/icons/editor-%1.png").arg(size);
        // A QIcon given the name of a missing file no longer counts as null, so missing sizes are
        // skipped here to keep the fallback test below meaningful.
        if (QPixmap(name).isNull()) continue;
        icon.addFile(name);
    }
    if (!icon.isNull()) return icon;
    QPixmap drawn(32, 32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 90, 170));
    painter.setPen(QPen(QColor(230, 230, 240), 2));
    // The 2-pixel pen straddles the outline, so a 28-pixel square inset by 2 covers 1 to 31 and is
    // not cut off at the pixmap's edge.
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    painter.setPen(QColor(250, 220, 90));
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("D"));
    return QIcon(drawn);
}

VersionPane::VersionPane() { player.setKeys(&keys); }

bool VersionPane::onCreate() {
    setBackgroundColor(kBackground);
    game.setPlayer(&player);
    game.setKeys(&keys);
    player.setPosition(144.0, 160.0);
    // Started after the player and keys are connected, so the first tick finds the game set up.
    // The interval also sets the game's pace: at most 50 steps a second.
    setTimer(getHWND(), kTimerId, 20);
    return Component::onCreate();
}

LRESULT VersionPane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimerId) {
            update();
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Without this answer the dialog would use the arrow keys to move the focus, and Enter and
        // Escape for its buttons, before the pane saw them.
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_DESTROY:
        killTimer(window, kTimerId);
        break;
    default:
        break;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

bool VersionPane::onKeyDown(WPARAM key, LPARAM) {
    keys.keyDown(static_cast<int>(key));
    return true;
}

bool VersionPane::onKeyUp(WPARAM key, LPARAM) {
    keys.keyUp(static_cast<int>(key));
    return true;
}

void VersionPane::update() {
    game.update();
    invalidateRect(getHWND());
}

// For a height of 240 the lines are drawn at y = 104, 122, 140 and 220. The game is drawn last, so
// it passes over the text.
void VersionPane::paint(Graphics& g) {
    const int h = g.getHeight();
    g.setFillColor(kBackground);
    g.fillRect(0, 0, g.getWidth(), h);
    g.setTextColor(0xFFFFFF);
    g.setBackgroundMode(Transparent);
    g.setFont(aboutFont(700));
    drawCentred(g, productName + u" " + buildText, h / 2 - 16);
    g.setFont(aboutFont(400));
    drawCentred(g, lastUpdateText, h / 2 + 2);
    drawCentred(g, authorText, h / 2 + 20);
    drawCentred(g, noticeText, h - 20);
    game.draw(g);
}

bool VersionDialog::onInitDialog() {
    setTitle("About");
    if (!pane.create(getHWND())) return false;
    pane.setBounds(0, 0, VersionPane::kWidth, VersionPane::kHeight);
    // Centred under the pane: 142 to 178 around x = 160, and 244 to 264 in a client area 268 high,
    // which leaves 4 pixels above and below.
    okButton.create(getHWND(), kOkId, "OK", 142, 244, 36, 20);
    HWND self = getHWND();
    self->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    self->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    centerOn(VersionPane::kWidth, 268, nullptr);
    // Key presses go to the focused window, so the pane needs the focus for the game to be
    // playable.
    toolkit::setFocus(pane.getHWND());
    return true;
}

void VersionDialog::onCommand(HWND control, int id, int code) {
    if (id == kOkId && control == okButton.getHWND()) {
        close(OkId);
        return;
    }
    Dialog::onCommand(control, id, code);
}

void showAboutBox(HWND owner) {
    VersionDialog dialog;
    dialog.getPane().setIcon(editorIcon());
    Dialog::showModal(owner, dialog);
}

}  // namespace editor
