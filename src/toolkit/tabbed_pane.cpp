#include "toolkit/tabbed_pane.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "toolkit/key_table.h"
#include "toolkit/menu.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr int CloseCommand = 1;
constexpr int CloseOthersCommand = 3;
constexpr int CloseLeftCommand = 4;
constexpr int CloseRightCommand = 5;
constexpr int CornerRadius = 8;

COLORREF brighten(COLORREF color, int amount) {
    const auto channel = [&](int shift) {
        return static_cast<COLORREF>(std::min(255, static_cast<int>((color >> shift) & 0xFF) + amount)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The font the pane draws with: the "@" of a vertical strip's face is a drawing instruction, not
// part of the family's name.
QFont drawingFont(LogFont font) {
    if (!font.face.empty() && font.face.front() == u'@') font.face.erase(0, 1);
    return toQFont(font);
}

}  // namespace

bool isUprightInColumn(char16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

BitmapHandle makeCloseButtonStrip() {
    auto strip = std::make_shared<Bitmap>();
    if (!strip->create(72, 24)) return strip;
    QImage& image = strip->getImage();
    image.fill(qRgb(250, 250, 250));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fills[3] = {QColor(250, 250, 250), QColor(255, 220, 200), QColor(230, 150, 120)};
    for (int cell = 0; cell < 3; ++cell) {
        const QRectF box(cell * 24 + 2, 2, 20, 20);
        painter.setPen(cell == 0 ? Qt::NoPen : QPen(QColor(160, 100, 100), 1));
        painter.setBrush(fills[cell]);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(QPen(cell == 2 ? QColor(255, 255, 255) : QColor(80, 80, 80), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(cell * 24 + 7, 7), QPointF(cell * 24 + 17, 17));
        painter.drawLine(QPointF(cell * 24 + 7, 17), QPointF(cell * 24 + 17, 7));
    }
    return strip;
}

TabbedPane::TabbedPane() {
    setForegroundColor(getSysColor(COLOR_BTNTEXT));
    registerWindowClass("TabbedPane", "", 0, IDC_ARROW);
}

TabbedPane::~TabbedPane() { TabbedPane::destroy(); }

bool TabbedPane::create(HWND parent, int newPlacement) {
    destroy();
    if (!createHostWindow(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | 0x400u,
                          0, 0, 0, 0, getClassName())) {
        return false;
    }
    font = LogFont{};
    setPlacement(newPlacement);
    return true;
}

void TabbedPane::destroy() {
    for (int i = getTabCount() - 1; i >= 0; --i) removeTab(i);
    select(-1, false);
    Component::destroy();
    selectedIndex = -1;
    pressedIndex = -1;
}

void TabbedPane::setPlacement(int value) {
    placement = value;
    const bool vertical = value == Right || value == Left;
    std::u16string face = font.face;
    if (!face.empty() && face.front() == u'@') face.erase(0, 1);
    font.face = vertical ? u"@" + face : face;
    if (m_hWnd && vertical) {
        setWindowStyle(m_hWnd, getWindowStyle(m_hWnd) | (value == Right ? 0x82u : 0x80u));
    }
    repaint(nullptr, false);
}

void TabbedPane::setClosable(bool flag) {
    if (flag) closeImage = ResourceManager::getInstance().getBitmap(CloseButtonStripName);
    closable = flag;
    repaint(nullptr, false);
}

void TabbedPane::setTabImage(const Image& image) {
    if (image.getWidth() > 0 && image.getHeight() > 0) {
        tabImage = std::make_unique<Image>(image);
    } else {
        tabImage.reset();
    }
    repaint(nullptr, false);
}

const TabbedPane::TabItem* TabbedPane::getTab(int index) const {
    return index >= 0 && index < getTabCount() ? &tabs[static_cast<size_t>(index)] : nullptr;
}

void TabbedPane::showTab(int index) {
    for (int i = 0; i < getTabCount(); ++i) {
        if (HWND page = tabs[static_cast<size_t>(i)].pageWindow) showWindow(page, i == index);
    }
}

void TabbedPane::hideAllTabs() { showTab(-1); }

void TabbedPane::addTab(const std::u16string& title, Component* page) { insertTab(title, page, getTabCount()); }

void TabbedPane::insertTab(const std::u16string& title, Component* page, int index) {
    doInsertTab(title, page, index);
}

void TabbedPane::doInsertTab(const std::u16string& title, Component* page, int index) {
    if (page) {
        const auto found = std::find_if(tabs.begin(), tabs.end(), [&](const TabItem& t) { return t.page == page; });
        if (found != tabs.end()) {
            // A page has one tab: it moves (by exchange) instead of getting a second one.
            moveTab(static_cast<int>(found - tabs.begin()), std::min(index, getTabCount() - 1));
            repaint(nullptr, false);
            return;
        }
    }
    const int at = std::clamp(index, 0, getTabCount());
    TabItem item;
    item.page = page;
    item.pageWindow = page ? page->getHWND() : nullptr;
    item.title = title;
    item.width = defaultTabWidth;
    tabs.insert(tabs.begin() + at, std::move(item));
    if (selectedIndex >= at) ++selectedIndex;
    repaint(nullptr, false);
}

bool TabbedPane::removeTab(int index) {
    if (index < 0 || index >= getTabCount()) return false;
    tabs.erase(tabs.begin() + index);
    if (selectedIndex >= getTabCount()) selectedIndex = getTabCount() - 1;
    repaint(nullptr, false);
    return true;
}

bool TabbedPane::closeTab(int index) {
    if (!closable || !removeTab(index)) return false;
    int next = index;
    if (index > 0 && index >= getTabCount()) next = getTabCount() - 1;
    if (getTabCount() == 0) next = -1;
    select(next, false);
    showTab(next);
    notifySelectionChange();
    return true;
}

void TabbedPane::moveTab(int from, int to) {
    if (from == to || !getTab(from) || !getTab(to)) return;
    std::swap(tabs[static_cast<size_t>(from)], tabs[static_cast<size_t>(to)]);
    if (selectedIndex == from) {
        select(to, false);
    } else if (selectedIndex == to) {
        select(from, false);
    }
}

void TabbedPane::select(int index, bool notify) {
    if (index >= getTabCount()) index = 0;
    if (index < 0 || getTabCount() == 0) index = -1;
    if (index == selectedIndex) return;
    selectedIndex = index;
    showTab(index);
    if (notify) {
        repaint(nullptr, false);
        notifySelectionChange();
    }
}

void TabbedPane::notifySelectionChange() {
    ChangeEvent event(this, TCN_SELCHANGE, 0);
    fireChangeEvent(event);
    fireEvent(TCN_SELCHANGE, 0);
}

void TabbedPane::setTabTitle(int index, const std::u16string& title) {
    if (index < 0 || index >= getTabCount()) return;
    tabs[static_cast<size_t>(index)].title = title;
    repaint(nullptr, false);
}

Rect TabbedPane::getTabRect(int index) const {
    int offset = 0;
    for (int i = 0; i < index && i < getTabCount(); ++i) offset += tabs[static_cast<size_t>(i)].width;
    const int length = getTab(index) ? tabs[static_cast<size_t>(index)].width : defaultTabWidth;
    const int t = stripHeight;
    switch (placement) {
    case Right:
        return Rect(clientWidth() - t, offset, t, length);
    case Left:
        return Rect(0, offset, t, length);
    default:
        return Rect(offset, 0, length, t);
    }
}

Rect TabbedPane::getCloseRect(int index) const {
    const Rect r = getTabRect(index);
    return Rect(r.right() - 16, r.top() + (stripHeight - 12) / 2, 12, 12);
}

int TabbedPane::clientWidth() const { return m_hWnd ? getClientRect(m_hWnd).width : 0; }

int TabbedPane::hitTest(int x, int y) const {
    for (int i = 0; i < getTabCount(); ++i) {
        if (getTabRect(i).contains(x, y)) return i;
    }
    return -1;
}

int TabbedPane::getTabUnderMouse() const {
    if (!m_hWnd) return -1;
    const WindowPoint point = getMousePosition();
    return hitTest(point.x, point.y);
}

void TabbedPane::paint(Graphics& g) {
    const int width = g.getWidth();
    const int height = g.getHeight();
    const int t = stripHeight;
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, width, height);
    switch (placement) {
    case Left:
        g.drawLine(t - 1, 0, t - 1, height, borderColor);
        break;
    case Right:
        g.drawLine(width - t, 0, width - t, height, borderColor);
        break;
    default:
        g.drawLine(0, t - 1, width, t - 1, borderColor);
        break;
    }
    for (int i = 0; i < getTabCount(); ++i) drawTab(g, i);
}

void TabbedPane::drawTab(Graphics& g, int index) {
    const Rect r = getTabRect(index);
    const bool selected = index == selectedIndex;
    const int underMouse = isMouseOver() ? getTabUnderMouse() : -1;
    g.setFont(font);
    g.setTextColor(foregroundColor);
    g.setBackgroundMode(Transparent);
    if (!tabImage) {
        g.setPen(PenSolid, 1, tabOutlineColor);
        if (selected) {
            selectedTabColor = brighten(backgroundColor, 30);
            g.setFillColor(selectedTabColor);
            Rect shape = r;
            switch (placement) {
            case Top: shape.height += 8; break;
            case Right: shape.x -= 4; shape.width += 4; break;
            case Bottom: shape.y -= 8; break;
            default: shape.width += 4; break;
            }
            g.drawRoundRect(shape.x, shape.y, shape.width, shape.height, CornerRadius, CornerRadius);
        } else {
            g.setFillColor(backgroundColor);
            g.drawRoundRect(r.x, r.y, r.width, r.height, CornerRadius, CornerRadius);
        }
        if (selected || index == underMouse) g.fillRectAlpha(Rect(r.x + 1, r.y + 1, r.width - 2, 2), 0x20A0FF, 200);
        if (selected && isFocused()) {
            g.setPen(PenSolid, 1, 0xFFC896);
            g.setHollowBrush();
            g.drawRoundRect(r.x + 2, r.y + 3, r.width - 4, r.height - 3, CornerRadius, CornerRadius);
        }
    } else {
        const int cellY = selected ? 78 : index == underMouse ? 26 : 0;
        g.drawImage(*tabImage, r, Rect(0, cellY, 64, 26));
    }
    g.setPen(PenSolid, 1, foregroundColor);
    drawCloseButton(g, index, closeButtonState(index));
    drawTitle(g, index, r);
}

void TabbedPane::drawTitle(Graphics& g, int index, const Rect& r) {
    const bool selected = index == selectedIndex;
    const std::u16string& title = tabs[static_cast<size_t>(index)].title;
    const QFont qfont = drawingFont(font);
    const QFontMetrics metrics(qfont);
    QImage& target = g.getImage().getBitmap().getImage();
    if (target.isNull() || title.empty()) return;
    QPainter painter(&target);
    painter.setFont(qfont);
    painter.setPen(QColor(static_cast<int>(foregroundColor & 0xFF), static_cast<int>((foregroundColor >> 8) & 0xFF),
                          static_cast<int>((foregroundColor >> 16) & 0xFF)));
    painter.setClipRect(r.x, r.y, r.width, r.height);
    if (placement == Top || placement == Bottom) {
        const int room = std::max(0, r.width - (closable ? 20 : 4));
        const QString text = metrics.elidedText(QString::fromStdU16String(title), Qt::ElideRight, room);
        const int top = r.top() + (stripHeight - 12) / 2 + (selected ? 1 : 0);
        const int x = r.x + (r.width - metrics.horizontalAdvance(text)) / 2;
        painter.drawText(x, top + metrics.ascent(), text);
        return;
    }
    // A column read from top to bottom: upright full-width characters one under the other, the
    // other runs turned clockwise with their bottom on the column's left edge.
    const QString text = QString::fromStdU16String(title);
    const int lineHeight = metrics.height();
    int length = 0;
    for (const QChar c : text) length += isUprightInColumn(c.unicode()) ? lineHeight : metrics.horizontalAdvance(c);
    int x = r.left() + 6 + (!title.empty() && (title.front() >= 0x80) ? 1 : -1);
    int y = std::max(r.top() + (r.height - length) / 2, r.top() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (isUprightInColumn(text[i].unicode())) {
            painter.drawText(x, y + metrics.ascent(), QString(text[i]));
            y += lineHeight;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isUprightInColumn(text[end].unicode())) ++end;
        const QString run = text.mid(i, end - i);
        painter.save();
        painter.translate(x, y);
        painter.rotate(90);
        painter.drawText(0, -metrics.descent(), run);
        painter.restore();
        y += metrics.horizontalAdvance(run);
        i = end;
    }
}

bool TabbedPane::isMouseOverClose(int index) const {
    if (!closable || !m_hWnd || !isMouseOver() || !getTab(index)) return false;
    const WindowPoint mouse = getMousePosition();
    return getCloseRect(index).contains(mouse.x, mouse.y);
}

int TabbedPane::closeButtonState(int index) const {
    if (!isMouseOverClose(index)) return CloseNormal;
    // pressedIndex is only kept while the left button, pressed on this close box, is held.
    return index == pressedIndex ? ClosePressed : CloseHovered;
}

void TabbedPane::drawCloseButton(Graphics& g, int index, int state) {
    if (!closable) return;
    const Rect c = getCloseRect(index);
    const bool overClose = isMouseOverClose(index);
    if (!closeImage) {
        if (overClose) {
            g.fillRectAlpha(c, 0xDCDCDC, 200);
            g.drawDoubleFrame(c, 1, 0xA06464, 0x505050);
        }
        g.drawLine(c.x + 2, c.y + 3, c.x + 9, c.y + 10, foregroundColor);
        g.drawLine(c.x + 2, c.y + 9, c.x + 9, c.y + 2, foregroundColor);
        return;
    }
    if (selectedIndex < 0) return;
    if (index != selectedIndex && !overClose) return;
    const int cell = std::clamp(state, static_cast<int>(CloseNormal), static_cast<int>(ClosePressed));
    g.drawBitmap(*closeImage, c, Rect(cell * 24, 0, 24, 24));
}

bool TabbedPane::onDrawItem(LPARAM) { return false; }

void TabbedPane::onNavigationKey(WPARAM key) {
    if (key == VK_TAB) {
        moveFocus(getKeyState(VK_SHIFT) >= 0, m_hWnd);
        return;
    }
    if (getTabCount() < 2) return;
    if (key == VK_LEFT) select(std::max(0, selectedIndex - 1), true);
    if (key == VK_RIGHT) select(std::min(getTabCount() - 1, selectedIndex + 1), true);
}

void TabbedPane::startHover() { Component::onMouseEnter(); }

bool TabbedPane::onTimer(uintptr_t, LPARAM) { return true; }

bool TabbedPane::onMouseMove(int, int) {
    if (!isMouseOver()) startHover();
    repaint(nullptr, false);
    return true;
}

bool TabbedPane::onLButtonDown(int x, int y) {
    pressedIndex = hitTest(x, y);
    if (pressedIndex >= 0) {
        const int hit = pressedIndex;
        select(hit, true);
        if (!closable || !getCloseRect(hit).contains(x, y)) pressedIndex = -1;
    }
    return true;
}

bool TabbedPane::onLButtonUp() {
    const bool closeBoxHeld = pressedIndex >= 0;
    const int under = getTabUnderMouse();
    if (under >= 0 && under == pressedIndex) {
        const WindowPoint mouse = getMousePosition();
        if (closable && getCloseRect(under).contains(mouse.x, mouse.y)) {
            closeTab(under);
        } else {
            select(under, true);
        }
    }
    pressedIndex = -1;
    if (closeBoxHeld) repaint(nullptr, false);  // the pressed close box is drawn as it is now
    return true;
}

bool TabbedPane::onRButtonDown(int x, int y) {
    const int index = hitTest(x, y);
    if (!closable || index < 0) return false;
    PopupMenu menu;
    menu.addItem("Close", CloseCommand);
    menu.addSeparator();
    menu.addItem("Close &Other Tabs", CloseOthersCommand);
    menu.addItem("Close &Left Tabs", CloseLeftCommand);
    menu.addItem("Close &Right Tabs", CloseRightCommand);
    runCloseCommand(menu.showAtCursor(m_hWnd, TPM_RETURNCMD | TPM_NONOTIFY), index);
    return true;
}

void TabbedPane::runCloseCommand(int command, int index) {
    if (!getTab(index)) return;
    switch (command) {
    case CloseCommand:
        closeTab(index);
        break;
    case CloseOthersCommand:
        for (int i = getTabCount() - 1; i >= 0; --i) {
            if (i != index) closeTab(i);
        }
        break;
    case CloseLeftCommand:
        for (int i = index - 1; i >= 0; --i) closeTab(i);
        break;
    case CloseRightCommand:
        for (int i = getTabCount() - 1; i > index; --i) closeTab(i);
        break;
    default:
        break;
    }
}

void TabbedPane::forwardCommand(WPARAM wParam, LPARAM lParam) { sendMessage(getParent(), WM_COMMAND, wParam, lParam); }

LRESULT TabbedPane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case TCM_GETITEMCOUNT:
        return getTabCount();
    case TCM_GETITEMA:
        return 0;
    case TCM_SETITEMA:
        if (const auto* item = reinterpret_cast<const TCITEM*>(lParam); item && (item->mask & TCIF_TEXT)) {
            setTabTitle(index, item->pszText);
        }
        return 0;
    case TCM_INSERTITEMA:
        if (const auto* item = reinterpret_cast<const TCITEM*>(lParam)) {
            doInsertTab((item->mask & TCIF_TEXT) ? item->pszText : std::u16string(),
                        (item->mask & TCIF_PARAM) ? reinterpret_cast<Component*>(item->lParam) : nullptr, index);
        }
        return 0;
    case TCM_DELETEITEM:
        removeTab(index);
        return 0;
    case TCM_GETITEMRECT:
        if (auto* rect = reinterpret_cast<Rect*>(lParam)) {
            *rect = getTabRect(index);
            return 1;
        }
        return 0;
    case TCM_GETCURSEL:
        return selectedIndex;
    case TCM_SETCURSEL:
        select(index, false);
        return 0;
    case TCM_HITTEST:
        if (auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam)) {
            const int hit = hitTest(info->pt.x, info->pt.y);
            info->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return hit;
        }
        return -1;
    case TCM_GETROWCOUNT:
        return 1;
    case WM_NOTIFY:
        sendMessage(getParent(), message, wParam, lParam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DRAWITEM:
        return onDrawItem(lParam) ? 1 : 0;
    case WM_KEYDOWN:
        onNavigationKey(wParam);
        return 0;
    default:
        return Component::windowProc(window, message, wParam, lParam);
    }
}

}  // namespace toolkit
