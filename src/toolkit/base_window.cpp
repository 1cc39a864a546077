/*
 * Gives a toolkit object its Qt widget and turns the messages sent to that widget into virtual
 * hooks. The create operations first destroy a window the object still has, then go through
 * createHostWindow, which binds the widget to the object before it sends WM_CREATE. Messages
 * arrive in dispatchMessage, which asks the matching hook first and falls back to windowProc. The
 * shared state is m_hWnd: null before creation and again once WM_DESTROY has passed, so methods
 * that touch the widget test it. The free functions at the end measure text, walk the widget tree
 * and build labels.
 */
#include "toolkit/base_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cassert>
#include <cstdio>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_writer.h"
#include "platform/main_thread.h"
#include "toolkit/handles.h"
#include "toolkit/hosts.h"
#include "toolkit/language_lookup.h"
#include "toolkit/scrollbar.h"
#include "toolkit/tool_tip.h"
#include "toolkit/window_class.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// Order matters in the condition: the test for a missing QApplication comes before the thread
// comparison, which dereferences the instance.
void assertMainThread() {
    assert(platform::MainThread::isMainThread() || !QApplication::instance() ||
           QThread::currentThread() == QApplication::instance()->thread());
}

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty: it would match at every position and the
// loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The rectangle centring is done against: the parent's client area for a child, the owner's
// window for an owned top-level window, else the screen's available area.
Rect centringReference(HWND window) {
    // A widget that is not a window has a parent in Qt, so parentWidget() is not null here.
    if (!window->isWindow()) return getClientRect(window->parentWidget());
    if (QWidget* owner = window->parentWidget()) return getWindowRect(owner->window());
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return Rect(area.x(), area.y(), area.width(), area.height());
}

}  // namespace

BaseWindow::BaseWindow() = default;

// Virtual calls no longer reach a derived class at this point. A subclass whose destroy() override
// does cleanup has to run it from its own destructor.
BaseWindow::~BaseWindow() { BaseWindow::destroy(); }

void BaseWindow::destroy() {
    if (!m_hWnd) return;
    HWND window = m_hWnd;
    // m_hWnd stays set during this call so that handlers can still use it. WM_DESTROY may clear it
    // in dispatchMessage, hence the local copy.
    destroyWindow(window);
    m_hWnd = nullptr;
}

QWidget* BaseWindow::makeHostWidget(QWidget* parent) {
    // The cast sees the full type only after construction has finished, so the window must not be
    // created from a base class constructor.
    if (dynamic_cast<Scrollbar*>(this)) return new ToolkitScrollHost(parent);
    return new ToolkitHost(parent);
}

bool BaseWindow::createHostWindow(HWND parent, uint32_t style, int x, int y, int width, int height,
                                  const std::string& text, int id) {
    assertMainThread();
    if (!QApplication::instance()) return false;
    const bool child = style & WS_CHILD;
    // A child goes into the viewport of a scrolling parent; a top-level window keeps the given
    // parent as its owner.
    QWidget* widget = makeHostWidget(child ? getClientWidget(parent) : parent);
    // Qt embeds a widget that has a parent; the flag keeps an owned window top-level.
    if (!child && parent) widget->setWindowFlag(Qt::Window);
    // Visibility and the disabled state are left out of the bound style and put into effect
    // further down, once geometry and text are set.
    bindWindow(widget, this, getClassName(), style & ~(WS_VISIBLE | WS_DISABLED), 0, id);
    m_hWnd = widget;
    // x alone decides: with CW_USEDEFAULT there, y, width and height are not read. A child then
    // starts empty and waits for its owner to give it bounds.
    if (x == CW_USEDEFAULT) {
        if (child) widget->setGeometry(0, 0, 0, 0);
        else widget->resize(640, 480);
    } else if (child) {
        widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    } else {
        moveWindow(widget, x, y, width, height);
    }
    if (!text.empty()) setWindowText(widget, text);
    if (style & WS_DISABLED) widget->setEnabled(false);
    if (sendMessage(widget, WM_CREATE, 0, reinterpret_cast<LPARAM>(this)) == -1) {
        destroy();
        return false;
    }
    // A WM_CREATE handler can destroy the window without answering -1; the widget pointer must not
    // be used after that.
    if (!m_hWnd) return false;
    // Without WS_VISIBLE the window stays hidden, also when its parent is shown later (Qt
    // shows a child with its parent unless it was hidden explicitly).
    if (style & WS_VISIBLE) widget->show(); else widget->hide();
    // A tip set before the window existed was only stored, so it is applied now.
    if (!toolTipText.empty()) applyToolTip();
    return true;
}

bool BaseWindow::createWindow() {
    destroy();
    return createHostWindow(nullptr, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT);
}

bool BaseWindow::create(HWND parent) {
    return createPane(parent, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
}

bool BaseWindow::createPane(HWND parent, int x, int y, int width, int height) {
    destroy();
    // Only a fallback: a subclass that has registered its own class keeps that name.
    if (className.empty()) registerWindowClass("BaseWindowPane", "", 0, IDC_ARROW);
    return createHostWindow(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                            width, height);
}

std::string BaseWindow::getName() const { return getText(); }

// Screen coordinates for a top-level window, coordinates within the parent widget for a child.
// getY() follows the same rule.
int BaseWindow::getX() const {
    if (!m_hWnd) return 0;
    return m_hWnd->isWindow() ? getWindowRect(m_hWnd).x : m_hWnd->x();
}

int BaseWindow::getY() const {
    if (!m_hWnd) return 0;
    return m_hWnd->isWindow() ? getWindowRect(m_hWnd).y : m_hWnd->y();
}

void BaseWindow::localize(const std::string& key) {
    if (LanguageLookup* lookup = getLanguageLookup()) {
        if (const Element* item = lookup->bindItem(key, m_hWnd)) {
            const std::string text = toMultiByte(item->getAttribute(u"text"));
            std::string tip = toMultiByte(item->getAttribute(u"tooltip"));
            if (!tip.empty()) {
                // The language item holds a line break as two characters, a backslash and an n.
                replaceAll(tip, "\\n", "\n");
                setToolTip(tip, 500);
            }
            // An item with a tooltip but no text still gets its caption from the string table or
            // the key below.
            if (!text.empty()) {
                setText(text);
                return;
            }
        }
    }
    // The game installs no language lookup: its windows take the string table's text as well,
    // so that the standard buttons and captions are in the game's language too.
    if (StringTable::getInstance().contains(toWide(key))) {
        setText(StringTable::getNarrow(key));
        return;
    }
    setText(key);
}

void BaseWindow::setText(const std::string& text) { setWindowText(m_hWnd, text); }

void BaseWindow::setText(const std::u16string& text) { setWindowText(m_hWnd, text); }

void BaseWindow::setFontHeight(int height) {
    font.height = height;
    repaint(nullptr, false);
}

void BaseWindow::applyTheme() {
    setBackgroundColor(0x2E2E2E);
    setForegroundColor(0xE6E6E6);
    // A child that is a BaseWindow answers WM_THEME with its own applyTheme(), which passes the
    // message on to its children in turn.
    for (HWND child : getChildWindows(m_hWnd)) sendMessage(child, WM_THEME, 0, 0);
}

void BaseWindow::setBounds(int x, int y, int width, int height) {
    if (m_hWnd) moveWindow(m_hWnd, x, y, width, height);
}

void BaseWindow::setSize(int width, int height) { setWindowSize(m_hWnd, width, height); }

void BaseWindow::setToolTip(const std::string& text, int initialDelay) {
    if (text.empty()) return;
    toolTipText = text;
    toolTipDelay = initialDelay;
    applyToolTip();
}

void BaseWindow::applyToolTip() {
    // The host shows the tip after the initial delay (host_events.cpp); the widget's own
    // property keeps the text for Qt's accessibility and for readers of the widget.
    if (m_hWnd) m_hWnd->setToolTip(toolTipMarkup(toolTipText));
}

// Calls windowProc directly. Going through dispatchMessage would ask onCommand again and come back
// here without end. The other forward methods avoid the same loop.
void BaseWindow::forwardCommand(WPARAM wParam, LPARAM lParam) {
    windowProc(m_hWnd, WM_COMMAND, wParam, lParam);
}

bool BaseWindow::onCommand(HWND, int, int) { return false; }

void BaseWindow::centerWindow() {
    if (!m_hWnd) return;
    // A top-level window knows its frame only once shown.
    m_hWnd->show();
    const Rect reference = centringReference(m_hWnd);
    const int w = getWidth();
    const int h = getHeight();
    // With a reference at x 100, 800 wide, a window of 300 lands at 100 + 250 = 350. One of 1000
    // would give -100, which is raised to 0, so it starts at the left edge and its top-left corner
    // stays reachable.
    const int x = reference.x + std::max((reference.width - w) / 2, 0);
    const int y = reference.y + std::max((reference.height - h) / 2, 0);
    moveWindow(m_hWnd, x, y, w, h);
}

std::string BaseWindow::toString() const {
    char numbers[160];
    // Only numbers go through the buffer: seven of at most 11 characters plus 16 for separators
    // make 93. Class name and text have no length limit and are appended outside it.
    std::snprintf(numbers, sizeof numbers, ", %d, %d, %d, %d, %d, %d, %d, ", getStyle(), getX(),
                  getY(), getWidth(), getHeight(), static_cast<int>(foregroundColor),
                  static_cast<int>(backgroundColor));
    return const_cast<BaseWindow*>(this)->getClassName() + numbers + getName();
}

std::string BaseWindow::toXml() const {
    // Escapes the characters that would break a quoted attribute; escapeXml works on wide text,
    // hence the conversion both ways.
    auto attribute = [](const std::string& value) {
        return toMultiByte(escapeXml(toWide(value), false, 0));
    };
    char numbers[200];
    std::snprintf(numbers, sizeof numbers,
                  "\" X=\"%d\" Y=\"%d\" Width=\"%d\" Height=\"%d\" TextColor=\"%d\" BackColor=\"%d\" "
                  "Text=\"",
                  getX(), getY(), getWidth(), getHeight(), static_cast<int>(foregroundColor),
                  static_cast<int>(backgroundColor));
    return "<Component Class=\"" + attribute(const_cast<BaseWindow*>(this)->getClassName()) +
           numbers + attribute(getName()) + "\" />";
}

LRESULT BaseWindow::notifyParent(int code) {
    // The header lives on the stack, so the receiver must not keep its address. wParam is 0, so
    // the control's id has to be read from the header.
    NotifyHeader header{m_hWnd, static_cast<uintptr_t>(getDlgCtrlId(m_hWnd)), code};
    return sendMessage(getParent(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

bool BaseWindow::onClose() {
    destroy();
    return true;
}

bool BaseWindow::onCreate() { return false; }

LRESULT BaseWindow::forwardCreate(LPARAM lParam) { return windowProc(m_hWnd, WM_CREATE, 0, lParam); }

LRESULT BaseWindow::forwardNotify(WPARAM wParam, LPARAM lParam) {
    return windowProc(m_hWnd, WM_NOTIFY, wParam, lParam);
}

LRESULT BaseWindow::forwardSize(WPARAM wParam, LPARAM lParam) {
    return windowProc(m_hWnd, WM_SIZE, wParam, lParam);
}

bool BaseWindow::onTimer(uintptr_t, LPARAM) { return false; }

bool BaseWindow::onFilesDropped(std::vector<std::string>&) { return false; }

bool BaseWindow::onFilesDroppedAlt(std::vector<std::u16string>&) { return false; }

bool BaseWindow::onFilesDroppedWide(std::vector<std::u16string>&) { return false; }

bool BaseWindow::onDropFiles(HDROP drop) {
    if (!drop) return false;
    // The hook gets a copy it may change; the wide list below is built from the original names.
    // Both wide hooks share one list, so the second sees what the first changed.
    std::vector<std::string> names = drop->names;
    if (onFilesDropped(names)) return true;
    std::vector<std::u16string> wide;
    wide.reserve(drop->names.size());
    for (const std::string& name : drop->names) wide.push_back(toWide(name));
    if (onFilesDroppedAlt(wide)) return true;
    return onFilesDroppedWide(wide);
}

int BaseWindow::registerWindowClass(const std::string& name, const std::string&, uint32_t classStyle,
                                    int cursor) {
    // 0 means either that this object already has a class name or that registerClass answered
    // false. In the second case className is set all the same.
    if (!className.empty()) return 0;
    className = name;
    return registerClass(name, classStyle, cursor) ? 1 : 0;
}

LRESULT BaseWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (subclassed) {
        markNotHandled();
        return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
}

std::string BaseWindow::getClassName() {
    // Remembered only once a window exists; before that an unregistered object answers an empty
    // name and asks again next time.
    if (className.empty() && m_hWnd) className = toolkit::getClassName(m_hWnd);
    return className;
}

void BaseWindow::subclassWindow(HWND window) {
    if (!window) return;
    WindowRecord* record = findRecord(window);
    if (!record) {
        record = &bindWindow(window, this, window->metaObject()->className(), WS_CHILD | WS_VISIBLE);
    }
    record->object = this;
    record->subclassed = true;
    m_hWnd = window;
    subclassed = true;
    // Installed last, so that the first filtered event already finds the record, the handle and
    // the subclassed flag in place.
    installSubclassFilter(window);
}

// Cases that return have settled the message; those that break go on to windowProc, which also
// receives every message without a case.
LRESULT BaseWindow::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A true answer skips windowProc and reports 0, so only forwardCreate can fail the
        // creation with -1.
        if (onCreate()) return 0;
        return forwardCreate(lParam);
    case WM_SIZE:
        forwardSize(wParam, lParam);
        return 0;
    case WM_CLOSE:
        // False keeps the window open. After true the window is destroyed here unless the hook did
        // so itself, as the default one does.
        if (!onClose()) return 0;
        if (m_hWnd) destroy();
        return 0;  // the window is gone: nothing further to do
    case WM_COMMAND:
        // wParam packs two values: 0x00010005 is id 5 with code 1.
        if (!onCommand(reinterpret_cast<HWND>(lParam), loWord(wParam), hiWord(wParam))) {
            forwardCommand(wParam, lParam);
        }
        return 0;
    case WM_TIMER:
        if (onTimer(wParam, lParam)) return 0;
        break;
    case WM_MOUSEWHEEL:
        // The target does not pass the wheel on again: it is itself the window under the pointer,
        // for which findWheelTarget answers null.
        if (HWND target = findWheelTarget(getHWND())) return sendMessage(target, message, wParam, lParam);
        break;
    case WM_DROPFILES:
        if (onDropFiles(reinterpret_cast<HDROP>(wParam))) return 0;
        break;
    case WM_THEME:
        applyTheme();
        return 0;
    default:
        break;
    }
    const LRESULT result = windowProc(window, message, wParam, lParam);
    // The cleanup follows windowProc, because that still needs the subclassed flag to choose its
    // path and handlers may still read m_hWnd.
    if (message == WM_DESTROY) {
        if (subclassed) {
            removeSubclassFilter(window);
            if (WindowRecord* record = findRecord(window)) record->subclassed = false;
            subclassed = false;
        }
        if (m_hWnd == window) m_hWnd = nullptr;
    }
    return result;
}

HWND findWheelTarget(HWND window) {
    if (!window) return nullptr;
    const WindowPoint pointer = getCursorPos();
    HWND target = findToolkitWindow(QApplication::widgetAt(pointer.x, pointer.y));
    if (!target || target == window || isChild(window, target)) return nullptr;
    if (getRootWindow(target) != getRootWindow(window)) return nullptr;
    return target;
}

TextSize getTextExtent(HWND window, const char* text) {
    if (!window) return {};
    QFont font = window->font();
    // The object's font wins over the widget's own, which need not match it. The height is that of
    // a font line, so an empty text has one too.
    if (const WinApiWindow* object = findObject(window)) font = toQFont(object->getFont());
    const QString shown = text ? QString::fromUtf8(text) : QString::fromStdString(getWindowText(window));
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(shown), metrics.height()};
}

HWND getRootOwner(HWND window) {
    if (!window) return nullptr;
    // Alternates between the top-level window and its owner: from a button in a dialog to the
    // dialog, then to the window that owns it.
    QWidget* root = window->window();
    while (root->parentWidget()) root = root->parentWidget()->window();
    return root;
}

Rect getClientRectOf(const WinApiWindow& window) { return getClientRect(window.getHWND()); }

QWidget* getClientWidget(HWND window) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) return area->viewport();
    return window;
}

HWND createStaticText(HWND parent, const std::string& text, int x, int y, int width, int height) {
    if (!parent) return nullptr;
    auto* label = new QLabel(getClientWidget(parent));
    // Keeps Qt from reading markup in the text, which would otherwise be shown formatted.
    label->setTextFormat(Qt::PlainText);
    // The label is bound without an object, so getTextExtent measures it with this widget font.
    label->setFont(toQFont(LogFont{}));
    label->setText(QString::fromStdString(text));
    label->setGeometry(x, y + 2, std::max(width, 0), std::max(height - 2, 0));
    bindWindow(label, nullptr, "STATIC", WS_CHILD | WS_VISIBLE);
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    label->show();
    return label;
}

void markDataCaption(HWND window) {
    if (window) window->setProperty("dataCaption", true);
}

// A widget that was never marked has no such property; the invalid value reads as false.
bool isDataCaption(HWND window) { return window && window->property("dataCaption").toBool(); }

HWND createSeparatorLabel(HWND parent, const std::string& text, int x, int y, int width, int height) {
    HWND label = createStaticText(parent, text, x, y, width, height);
    if (!label) return nullptr;
    const TextSize size = getTextExtent(label, nullptr);
    const int textHeight = size.cy == 0 ? height - 4 : size.cy;
    // As a child of the label the rule moves with it and is deleted with it, and its coordinates
    // count from the label's corner.
    auto* rule = new QFrame(label);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // For a width of 200 and a text of 60 x 16 the rule starts at x 60, y 16 / 2 - 2 = 6, and is
    // 140 long. A text wider than the label leaves a rule of length 0.
    rule->setGeometry(size.cx, textHeight / 2 - 2, std::max(width - size.cx, 0), 2);
    bindWindow(rule, nullptr, "STATIC", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
               WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY);
    rule->show();
    return label;
}

}  // namespace toolkit
