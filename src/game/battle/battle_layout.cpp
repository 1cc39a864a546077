// Which children show in which phase, their arrangement per battle style, the enemy picture
// area and the painting of the battle window and of its command frame.
#include <algorithm>

#include "game/battle/battle_window.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "media/graphics.h"

namespace game {

namespace {

// Groups in this motion keep their yOffset when placeEnemyPictures runs; the others are put back
// to 0.
constexpr int kLayoutMotionFalling = 2;

// 8 pixels at scale 1, cut to whole pixels: a scale of 1.5 gives 12.
int frameMargin(const LayoutMetrics& m) { return static_cast<int>(8 * m.uiScale); }

// The height of a table of k rows.
int tableHeight(const LayoutMetrics& m, int k) { return (k - 1) * m.rowGap + 2 * frameMargin(m) + k * m.fontSize; }

// The cap comes before the narrowing, because a setting of 256 would otherwise wrap to 0 and make
// the windows invisible.
uint8_t windowOpacity() { return static_cast<uint8_t>(std::min(windowSettings().windowAlpha(), 255)); }

// Changes the frame bit alone; the window's other style bits stay as they are.
void setFramed(GameWindow& window, bool framed) {
    window.setStyle(framed ? (window.getStyle() | kStyleFramed) : (window.getStyle() & ~kStyleFramed));
}

}  // namespace

// Adjusts what is on screen for phase p without touching the phase, the focus or the end state. A
// phase without a case keeps whatever the previous one showed.
void BattleWindow::showWindowsForPhase(int p) {
    const int style = GameWindowStyle::getInstance().getBattleStyle();
    switch (p) {
    case 0:
    case 1:
        commandMenu->setVisible(false);
        commandFrame->setVisible(false);
        enemyTable->setVisible(false);
        if (partyStatus) partyStatus->setVisible(false);
        break;
    case 2:
    case 3:
    case 12:
        messageWindow->setVisible(false);
        enemyTable->resetState();
        enemyTable->setVisible(true);
        break;
    case 6: {
        commandMenu->setVisible(false);
        // Styles 0 and 2 use the default layout, which puts the message window and the enemy table
        // at the same top corner, so the table has to go while messages show.
        const bool tables = style != 0 && style != 2;
        if (partyStatus) partyStatus->setVisible(tables);
        enemyTable->setVisible(tables);
        enemyTable->resetState();
        messageWindow->setVisible(true);
        commandFrame->setVisible(style == 1);
        break;
    }
    case 9:
        commandFrame->setVisible(style == 1);
        break;
    // The victory text looks the same in every style: framed, three lines high, at the top. Style
    // 1 left the message window unframed, with zero opacity and insets, so all of that is undone
    // here.
    case 7: {
        const LayoutMetrics& m = layoutMetrics();
        commandFrame->setVisible(false);
        setFramed(*messageWindow, true);
        messageWindow->setOpacity(windowOpacity());
        messageWindow->setInsets({});
        messageWindow->setBounds(m.standardWindowX, 0, m.standardWindowWidth, messageWindow->heightForLines(3));
        messageWindow->setLocation(messageWindow->getX(), 0);
        messageWindow->setVisible(true);
        break;
    }
    default:
        break;
    }
}

// One group stands at the centre, two stand either side of it, and further groups are parked at x
// -100. At a screen width of 640 and scale 1 the centre is 320 and half is 54, which gives 266 and
// 382 for the first two.
void BattleWindow::placeEnemyPictures() {
    const LayoutMetrics& m = layoutMetrics();
    enemyParty.scale = m.uiScale;
    enemyParty.width = static_cast<float>(m.screenWidth);
    const int c = m.screenWidth / 2;
    const int half = static_cast<int>(108 * m.uiScale) / 2;
    const auto& groups = enemyParty.getGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        MyrEnemyGroup& group = *groups[i];
        group.groupScale = m.uiScale;
        if (groups.size() == 1)
            group.x = c;
        else if (i == 0)
            group.x = c - half;
        else if (i == 1)
            group.x = static_cast<int>(c + half + 8 * m.uiScale);
        else
            group.x = -100;
        // A running fall owns its offset; resetting it here would make the picture jump when the
        // layout changes in mid-fall.
        if (group.motion != kLayoutMotionFalling) group.yOffset = 0;
    }
}

// Resets what the styles share, then applies the current style's own bounds. The shared part must
// come first, because it undoes what style 1 sets. Row counts come from the enemy groups, so these
// must be built before the call. The lock covers the whole pass, so another holder of it never
// sees a half-moved tree.
void BattleWindow::layoutWindows() {
    WindowTreeLock lock(windowTreeMutex());
    const LayoutMetrics& m = layoutMetrics();
    const int style = GameWindowStyle::getInstance().getBattleStyle();
    const int margin = frameMargin(m);
    const int f = m.fontSize;
    const int W = m.screenWidth;
    const int H = m.screenHeight;
    const int L = m.standardWindowX;
    const int SW = m.standardWindowWidth;
    const int n = static_cast<int>(enemyParty.getGroups().size());
    const uint8_t alpha = windowOpacity();

    commandFrame->setVisible(false);
    setFramed(*commandMenu, true);
    commandMenu->setOpacity(alpha);
    // A frame of 1 by 1 means no enemy frame: paint draws it only from a width of 2, which style 1
    // alone provides here.
    enemyFrame->setBounds(0, 0, 1, 1);
    messageWindow->setInsets({});
    placeEnemyPictures();
    // In style 1 the command frame has the same bounds as the message window and supplies the
    // border, so the message window itself stays bare.
    setFramed(*messageWindow, style != 1);
    messageWindow->setOpacity(style == 1 ? 0 : alpha);

    switch (style) {
    case 1: {
        const int top = tableHeight(m, std::max(n, 4));
        const int A = static_cast<int>(104 * m.uiScale);
        enemyTable->setBounds(L, 0, SW, top);
        messageWindow->setInsets({0, f, 0, f / 2});
        const int M = messageWindow->heightForLines(6);
        enemyFrame->setBounds(L, top, A, M);
        messageWindow->setBounds(L + A, top, SW - A, M);
        commandFrame->setBounds(L + A, top, SW - A, M);
        commandFrame->setVisible(true);
        setFramed(*commandMenu, false);
        commandMenu->setOpacity(0);
        commandMenu->setTitle(u"");
        // Shifted right and down inside the command frame. The frame draws its title half a font
        // size below the margin, so the title ends at 1.5 font sizes and the menu begins at 2.
        commandMenu->setBounds(L + A + 4 * f + 2 * margin, top + 2 * f + margin, SW - A, M);
        break;
    }
    case 3: {
        // The height of a six-row table: with a row gap of 4, a font of 16 and a margin of 8 it is
        // 20 + 96 + 16 = 132.
        const int h = 5 * m.rowGap + 6 * f + 2 * margin;
        if (partyStatus) partyStatus->setLocation(0, 0);
        const int x = 3 * margin + 5 * f;
        enemyTable->setBounds(x, H - h, W - f - x, h - f);
        commandMenu->setLocation(f, H - h);
        messageWindow->setBounds(f, 0, W - 2 * f, h);
        // Moved only after sizing, using the height read back from the window, so that its lower
        // edge meets the bottom of the screen.
        messageWindow->setLocation(f, H - messageWindow->getHeight());
        break;
    }
    case 4: {
        const int h = 5 * m.rowGap + 6 * f + 2 * margin;
        // The enemy table takes a fixed 120 pixels, the party status continues to its right and
        // the menu goes directly beneath.
        enemyTable->setBounds(L, 0, 120, h);
        if (partyStatus) partyStatus->setBounds(L + 120, 0, W - 120, h);
        commandMenu->setLocation(0, h);
        break;
    }
    default: {
        const int top = tableHeight(m, std::max(n, 3));
        messageWindow->setBounds(L, 0, SW, messageWindow->heightForLines(3));
        enemyTable->setBounds(L, 0, W - 2 * L, top);
        const int width = 7 * f + 3 * margin;
        // The right edge lands at W - L, mirroring the left inset. The height passed is only the
        // current one; fitHeight then corrects it.
        commandMenu->setBounds(W - width - L, top, width, commandMenu->getHeight());
        commandMenu->fitHeight();
        break;
    }
    }
    // This menu may be absent. Its height is fitted before centering, since the centre depends on
    // it.
    if (friendlyMenu) {
        setFramed(*friendlyMenu, true);
        friendlyMenu->setOpacity(alpha);
        friendlyMenu->fitHeight();
        friendlyMenu->centerOnScreen();
    }
}

// For style 1 the top equals tableHeight of 4 rows and the height tableHeight of 7. That top
// matches layoutWindows as long as there are no more than four groups.
Rect BattleWindow::getEnemyAreaBounds(int style) {
    const LayoutMetrics& m = layoutMetrics();
    const int margin = frameMargin(m);
    if (style == 1)
        return Rect(m.standardWindowX, 4 * m.fontSize + 2 * margin + 3 * m.rowGap, static_cast<int>(104 * m.uiScale),
                    7 * m.fontSize + 2 * margin + 6 * m.rowGap);
    return Rect(m.standardWindowX, 0, m.standardWindowWidth, m.screenHeight - margin - m.fontSize);
}

// Enemies are drawn before the children, so windows lie over the pictures. The enemy frame is a
// hidden child painted by hand here, which puts it beneath the enemies; phases 1 and 13 show
// neither.
void BattleWindow::paint(Graphics& g) {
    if (phase != 1 && phase != 13) {
        const int margin = frameMargin(layoutMetrics());
        Rect area(enemyFrame->getX(), enemyFrame->getY(), enemyFrame->getWidth(), enemyFrame->getHeight());
        if (enemyFrame->getWidth() >= 2) {
            enemyFrame->paintFrame(g);
            // The pictures stay inside the border: a frame 104 wide with a margin of 8 leaves 88.
            area = Rect(area.x + margin, area.y + margin, area.width - 2 * margin, area.height - 2 * margin);
        }
        enemyParty.draw(g, GameWindowStyle::getInstance().getBattleStyle(), area);
    }
    childContainer.paint(g);
}

void BattleWindow::CommandMenuFrameWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    if (isFocused()) drawFocusMark(g);
    paintComponents(g);
    const std::u16string shown = getTitle();
    if (shown.empty()) return;
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    // Centred by measured width: a title of 100 in a window of 300 starts 100 from its left edge.
    g.drawString(shown, getAbsoluteX() + (width - measureText(shown)) / 2, getAbsoluteY() + frameMargin(m) + m.fontSize / 2);
}

}  // namespace game
