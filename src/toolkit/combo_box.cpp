/*
 * Gives a Qt combo box the message interface of a Windows one: CB_ messages and direct calls end
 * in the same item methods, and what the user does reaches the parent as WM_COMMAND notifications.
 * create binds the widget, attaches the edit if the style has one, and connects hooks that report
 * the list opening, closing and being picked from. The flags listOpen, picked and awaitingPick
 * join these reports into one pick or one cancel, whichever order Qt sends them in. The face is
 * painted here, while the list's colours and least width are settled just before it opens.
 */
#include "toolkit/combo_box.h"
#include "media/qt_color.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "foundation/text_conversion.h"
#include "platform/case_fold.h"
#include "toolkit/combo_search.h"
#include "toolkit/combo_widget.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/system_colors.h"
#include "toolkit/text_shaping.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL |
// CBS_HASSTRINGS.
constexpr uint32_t kComboStyle = 0x50210243u;
constexpr int kEditDialogCode = 0x83;
constexpr int kHoverTimer = 1;
constexpr COLORREF kFrameColor = 0xFAAA96;
constexpr COLORREF kFocusFill = 0xFFD790;
constexpr COLORREF kButtonFace = 0xFFD4BE;
constexpr COLORREF kButtonHover = 0xFFE8DC;
constexpr COLORREF kButtonPressed = 0xCDB696;
constexpr COLORREF kChevron = 0xDC502E;
constexpr COLORREF kDisabledText = 0x808080;


// The colours of the record on the widget's palette (set only when they differ, so a paint
// does not schedule another).
void applyColors(QWidget* widget, const ControlColors& colors) {
    QPalette palette = widget->palette();
    const QColor text = toQColor(colors.textColor);
    const QColor base = toQColor(colors.brushColor);
    if (palette.color(QPalette::Text) == text && palette.color(QPalette::Base) == base &&
        palette.color(QPalette::WindowText) == text) {
        return;
    }
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    widget->setPalette(palette);
}

// Before the combo's edit paints, it asks the combo for its colours (WM_CTLCOLOREDIT).
class EditColorRequest : public QObject {
public:
    EditColorRequest(QWidget* edit, HWND combo) : QObject(edit), combo(combo) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // False on each path lets the edit paint as usual. combo is a QPointer, so it turns null
        // by itself once the combo's widget is gone.
        if (event->type() != QEvent::Paint || !combo) return false;
        auto* edit = static_cast<QWidget*>(watched);
        const auto* object = dynamic_cast<const ComboBox*>(findObject(combo));
        if (!object) return false;
        // These colours stand if nobody answers the message. The receiver gets a pointer to this
        // local record and may overwrite it before sendMessage returns.
        ControlColors colors{object->getForegroundColor(), object->getBackgroundColor(), OPAQUE_MODE,
                             object->getBackgroundColor()};
        sendMessage(combo, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&colors), reinterpret_cast<LPARAM>(edit));
        applyColors(edit, colors);
        return false;
    }

private:
    QPointer<QWidget> combo;
};

}  // namespace

// ---- the edit ----

ComboBox::ComboTextField::~ComboTextField() = default;

void ComboBox::ComboTextField::attach(ComboBox* combo, HWND edit) {
    // Lets go of an edit bound earlier, so attach can be called again each time the combo is
    // created.
    destroy();
    m_hWnd = nullptr;
    comboBox = combo;
    // A drop-down list has no edit: the field stays without a window, and code that uses its
    // handle must test it first.
    if (!edit || !combo || combo->isDropDownList()) return;
    bindWindow(edit, this, "EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
    className = "EDIT";
    subclassWindow(edit);
    // The edit is the filter's parent and deletes it, so nothing here has to keep the pointer.
    edit->installEventFilter(new EditColorRequest(edit, combo->getHWND()));
}

LRESULT ComboBox::ComboTextField::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* line = qobject_cast<QLineEdit*>(m_hWnd);
    switch (message) {
    case WM_GETDLGCODE:
        return kEditDialogCode;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_TAB) {
            // A negative key state means the key is held, so focus moves forward without Shift and
            // backward with it. The walk starts from the combo, not from the edit inside it.
            if (comboBox) moveFocusFrom(getKeyState(VK_SHIFT) >= 0, comboBox->getHWND());
            return 0;
        }
        if (wParam == 'A' && getKeyState(VK_CONTROL) < 0 && line) {
            line->selectAll();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == '\r' && comboBox) {
            // Return reaches the combo as WM_NOTIFY, where windowProc turns it into an NM_RETURN
            // event. The header is a local, valid only during the call.
            NotifyHeader header{m_hWnd, static_cast<uintptr_t>(getDlgCtrlId(m_hWnd)), NM_RETURN};
            sendMessage(comboBox->getHWND(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
            return 0;
        }
        if (wParam == '\t') return 0;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The combo's face shows whether focus is anywhere within it, so it must be redrawn when
        // its edit gains or loses focus.
        if (comboBox) comboBox->repaint();
        break;
    default:
        break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

// ---- the combo box ----

ComboBox::ComboBox() {
    setBackgroundColor(0xFFFFFF);
    setForegroundColor(getSysColor(COLOR_BTNTEXT));
}

// The qualified name says which destroy runs: during destruction a derived class's override can no
// longer be reached.
ComboBox::~ComboBox() { ComboBox::destroy(); }

// Null before create, after destroy, or when the bound window is another kind of widget; the item
// methods test for this and return an error or empty value.
ComboWidget* ComboBox::widget() const { return dynamic_cast<ComboWidget*>(m_hWnd); }

QComboBox* ComboBox::getComboWidget() const { return widget(); }

int ComboBox::getComboStyle() const { return static_cast<int>(kComboStyle); }

bool ComboBox::isDropDownList() const {
    const uint32_t style = m_hWnd ? getWindowStyle(m_hWnd) : static_cast<uint32_t>(getComboStyle());
    // Both low style bits set mean a list without an edit. Before the window exists the answer
    // comes from getComboStyle: 0x50210243 & 3 is 3, so the default is a drop-down list.
    return (style & 3u) == 3u;
}

bool ComboBox::create(HWND parent, int id, int x, int y, int width, int height) {
    destroy();
    if (!parent || !QApplication::instance()) return false;
    const auto style = static_cast<uint32_t>(getComboStyle());
    auto* combo = new ComboWidget(getClientWidget(parent));
    // The visible and disabled bits are held back here and applied to the widget at the end, once
    // the edit and hooks are in place.
    bindWindow(combo, this, "COMBOBOX", style & ~(WS_VISIBLE | WS_DISABLED), 0, id);
    className = "COMBOBOX";
    subclassWindow(combo);
    combo->setFont(toQFont(font));
    // Must come before textField.attach: lineEdit() is null until the widget is editable.
    combo->setEditableFace((style & 3u) != 3u);
    listWindow = combo->view();
    dropDownWidth = 0;
    // totalHeight covers the face and the open list together. Here 120 is added to the given
    // height, so 20 gives 140; setBounds and setSize store the height as given. The face itself
    // stays kFaceHeight high in each case.
    totalHeight = height + 120;
    moveWindow(combo, x, y, width, kFaceHeight);
    textField.attach(this, combo->lineEdit());
    connectWidget();
    if (style & WS_DISABLED) combo->setEnabled(false);
    if (style & WS_VISIBLE) combo->show(); else combo->hide();
    onCreate();
    // Tested after onCreate, so a window destroyed there is reported as a failure.
    return m_hWnd != nullptr;
}

bool ComboBox::createPane(HWND parent, int x, int y, int width, int height) {
    return create(parent, 0, x, y, width, height);
}

void ComboBox::connectWidget() {
    ComboWidget* combo = widget();
    ComboWidget::Hooks hooks;
    // The hooks hold a bare this, which is why destroy clears them before it lets go of the
    // widget.
    hooks.beforePopup = [this] { beforeListOpens(); };
    hooks.afterPopup = [this] { afterListOpened(); };
    hooks.popupHidden = [this] { onListHidden(); };
    hooks.activated = [this](int index) { onActivated(index); };
    hooks.edited = [this] { notifyParentCommand(CBN_EDITCHANGE); };
    combo->setHooks(std::move(hooks));
}

void ComboBox::destroy() {
    // Comes first, so that a list hidden or a widget deleted during the teardown no longer calls
    // back into this object.
    if (ComboWidget* combo = widget()) combo->clearHooks();
    listOpen = picked = awaitingPick = false;
    listWindow = nullptr;
    Component::destroy();
}

void ComboBox::setBounds(int x, int y, int width, int height) {
    totalHeight = height;
    Component::setBounds(x, y, width, kFaceHeight);
}

void ComboBox::setSize(int width, int height) {
    totalHeight = height;
    Component::setSize(width, kFaceHeight);
}

std::string ComboBox::getName() const { return getText(); }

std::string ComboBox::getText() const {
    if (editable || !isDropDownList()) {
        if (QComboBox* combo = widget(); combo && combo->lineEdit()) return combo->lineEdit()->text().toStdString();
    }
    // The item getters are not const, though the ones used here change nothing in this class.
    auto* self = const_cast<ComboBox*>(this);
    return self->getItemText(self->getSelectedIndex());
}

void ComboBox::setEditable(bool value) { editable = value; }

void ComboBox::setBackgroundColor(COLORREF color) {
    Component::setBackgroundColor(color);
    if (textField.getHWND()) textField.getHWND()->update();
    repaint();
}

void ComboBox::setForegroundColor(COLORREF color) {
    Component::setForegroundColor(color);
    if (textField.getHWND()) textField.getHWND()->update();
    repaint();
}

bool ComboBox::isListShown() const {
    const QComboBox* combo = widget();
    return combo && combo->view() && combo->view()->isVisible();
}

bool ComboBox::isFocusWithin() const {
    if (!m_hWnd) return false;
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf counts children in the same window, such as the edit, but not a list in its own
    // popup window.
    return focus && (focus == m_hWnd || m_hWnd->isAncestorOf(focus));
}

ControlColors ComboBox::ownColors() const {
    return ControlColors{foregroundColor, backgroundColor, TRANSPARENT_MODE, backgroundColor};
}

// Sends the control id and the code in wParam and the combo's handle in lParam. The window is
// tested on each call because a parent's handler may destroy it between two notifications sent in
// a row.
void ComboBox::notifyParentCommand(int code) {
    if (!m_hWnd) return;
    sendMessage(getParent(), WM_COMMAND, makeWParam(getDlgCtrlId(m_hWnd), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- items ----

int ComboBox::addItem(const std::string& text) { return insertItem(text, -1); }

int ComboBox::insertItem(const std::string& text, int index) {
    QComboBox* combo = widget();
    if (!combo) return CB_ERR;
    const int count = combo->count();
    // A negative index appends. With 3 items, -1 becomes 3, 3 also appends, and 4 is refused.
    if (index < 0) index = count;
    if (index > count) return CB_ERR;
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    const int before = combo->currentIndex();
    combo->insertItem(index, QString::fromStdString(text));
    // Qt selects the first item added to an empty list; a new item selects nothing here.
    if (before < 0 && combo->currentIndex() >= 0) {
        // Clearing the index also empties the edit, so what the user had typed was saved above and
        // is put back. The blocker keeps the combo's own signals for this correction from being
        // sent.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(editText);
    }
    combo->update();
    return index;
}

int ComboBox::deleteItem(int index) {
    QComboBox* combo = widget();
    if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
    combo->removeItem(index);
    combo->update();
    // Returns how many items remain, so deleting the last one gives 0, while CB_ERR means that
    // nothing was deleted.
    return combo->count();
}

void ComboBox::removeAllItems() {
    if (QComboBox* combo = widget()) {
        combo->clear();
        if (combo->isEditable()) combo->setEditText(QString());
        combo->update();
    }
    // Zero makes adjustDropDownList measure again when the list next opens.
    dropDownWidth = 0;
}

int ComboBox::getItemCount() {
    const QComboBox* combo = widget();
    return combo ? combo->count() : 0;
}

int ComboBox::getSelectedIndex() {
    const QComboBox* combo = widget();
    return combo ? combo->currentIndex() : CB_ERR;
}

void ComboBox::setSelectedIndex(int index) {
    QComboBox* combo = widget();
    if (!combo) return;
    setRedraw(m_hWnd, false);
    // An index outside the list clears the selection instead of being ignored.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    setRedraw(m_hWnd, true);
    repaint();
}

std::string ComboBox::getItemText(int index) {
    const QComboBox* combo = widget();
    if (!combo || index < 0 || index >= combo->count()) return {};
    return combo->itemText(index).toStdString();
}

// Compares the whole item with the text after folding both, so a mere prefix does not match. The
// walk from start is left to searchItems.
int ComboBox::findString(const std::string& text, int start) {
    const std::u16string wanted = toWide(text);
    return searchItems(getItemCount(), start, [&](int i) { return platform::equalsFolded(toWide(getItemText(i)), wanted); });
}

int ComboBox::findStringExact(const std::string& text) { return ComboBox::findString(text, 0); }

bool ComboBox::selectString(const std::string& text) {
    const int index = findStringExact(text);
    if (index < 0) return false;
    setSelectedIndex(index);
    return true;
}

bool ComboBox::setItemData(int index, int32_t value) {
    QComboBox* combo = widget();
    if (!combo || index < 0 || index >= combo->count()) return false;
    combo->setItemData(index, value, Qt::UserRole);
    return true;
}

int32_t ComboBox::getItemData(int index) {
    const QComboBox* combo = widget();
    if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
    const QVariant value = combo->itemData(index, Qt::UserRole);
    // An item that was never given data reads as 0, so findItemData(0) finds such items too.
    return value.isValid() ? value.toInt() : 0;
}

int32_t ComboBox::getSelectedItemData() { return getItemData(getSelectedIndex()); }

int ComboBox::findItemData(int32_t value) {
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        if (getItemData(i) == value) return i;
    }
    return CB_ERR;
}

// ---- the list ----

// The widest item as the list draws it. A text free of marks in a face that draws it the same
// unshaped is measured unshaped (the same width, a fraction of the time over thousands of
// items); a text with tabs or line breaks goes through the drawing code's own measure.
void ComboBox::computeDropDownWidth() {
    ComboWidget* combo = widget();
    dropDownWidth = 0;
    if (!combo) return;
    const QFont face = toQFont(font);
    QFont plainFace = face;
    plainFace.setStyleStrategy(static_cast<QFont::StyleStrategy>(face.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetrics shaped(face);
    const QFontMetrics unshaped(plainFace);
    const bool faceAllows = drawsSameUnshaped(face);
    // Made at the first text with a tab or line break and then reused, so lists without such texts
    // never pay for it.
    std::optional<Graphics> surface;
    bool marks = false;
    int widest = 0;
    const int count = combo->count();
    for (int i = 0; i < count; ++i) {
        const QString text = combo->itemText(i);
        const bool itemMarks = holdsMarks(text);
        marks = marks || itemMarks;
        int width = 0;
        if (text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n')) {
            if (!surface) {
                surface.emplace(1, 1);
                surface->setFont(font);
            }
            width = surface->getStringWidth(text.toStdU16String());
        } else {
            width = static_cast<int16_t>((faceAllows && !itemMarks ? unshaped : shaped).horizontalAdvance(text));
        }
        widest = std::max(widest, width);
    }
    combo->noteItemTextsSeen(marks);
    dropDownWidth = widest;
}

void ComboBox::adjustDropDownList(HWND list) {
    listWindow = list;
    QComboBox* combo = widget();
    if (!combo) return;
    // Zero stands for not yet measured. An empty list measures 0 and is therefore measured again
    // at each opening.
    if (dropDownWidth == 0) {
        computeDropDownWidth();
        const auto* view = combo->view();
        int rowHeight = view && combo->count() > 0 ? view->sizeHintForRow(0) : 0;
        if (rowHeight <= 0) rowHeight = QFontMetrics(combo->font()).height();
        // The height left below the face is divided into whole rows: 120 pixels with rows of 16
        // give 7. At least one row is shown, however small totalHeight is.
        combo->setMaxVisibleItems(std::max(1, (totalHeight - kFaceHeight) / std::max(rowHeight, 1)));
    }
    const int scrollBar = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    // Room for the scroll bar is added so that it does not cover the widest item. afterListOpened
    // applies this width once Qt has placed the popup.
    leastListWidth = scrollBar + dropDownWidth;
}

void ComboBox::beforeListOpens() {
    QComboBox* combo = widget();
    if (!combo) return;
    HWND list = combo->view();
    ControlColors colors = ownColors();
    // The message comes back to this object's windowProc, where adjustDropDownList sets
    // leastListWidth before the colours are filled in. A zero answer leaves the list's palette
    // alone.
    if (sendMessage(m_hWnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&colors), reinterpret_cast<LPARAM>(list))) {
        applyColors(list, colors);
    }
    notifyParentCommand(CBN_DROPDOWN);
    // Read after CBN_DROPDOWN, since the parent may change the selection while handling it;
    // finishPick compares against this index.
    indexAtOpen = getSelectedIndex();
    listOpen = true;
    picked = false;
    awaitingPick = false;
}

// Qt placed the list from its own measure; it is widened to the least width and kept on the
// screen.
void ComboBox::afterListOpened() {
    QComboBox* combo = widget();
    if (!combo || !combo->view()) return;
    QWidget* popup = combo->view()->window();
    // Without a popup window of its own the list shares the combo's window, which must not be
    // resized or moved.
    if (popup == combo->window()) return;
    QRect frame = popup->geometry();
    if (frame.width() < leastListWidth) frame.setWidth(leastListWidth);
    if (const QScreen* screen = popup->screen()) {
        const QRect area = screen->geometry();
        // On a screen from 0 to 1919, a list 200 wide at x 1800 moves to 1919 + 1 - 200 = 1720. A
        // list wider than the screen keeps its left edge visible.
        if (frame.right() > area.right()) frame.moveLeft(std::max(area.left(), area.right() + 1 - frame.width()));
    }
    if (frame != popup->geometry()) popup->setGeometry(frame);
}

void ComboBox::onListHidden() {
    // Ignores a hide with no opening before it, so one opening is not closed twice.
    if (!listOpen) return;
    listOpen = false;
    if (picked) {
        finishPick();
        return;
    }
    // Qt picks after hiding the list: wait for the pick until the events now queued ran.
    awaitingPick = true;
    QPointer<QWidget> combo = m_hWnd;
    QTimer::singleShot(0, m_hWnd, [this, combo] {
        // The order of the tests matters: findObject shows that the window still belongs to this
        // object before its member is read. A pick that came in meanwhile has cleared
        // awaitingPick, and nothing is cancelled.
        if (combo && findObject(combo) == this && awaitingPick) finishCancel();
    });
}

// Three cases: a pick before the list hides is only noted, and onListHidden finishes it; a pick
// after hiding finishes at once; a change with no list involved sends just CBN_SELCHANGE.
void ComboBox::onActivated(int) {
    if (listOpen) {
        picked = true;
        return;
    }
    if (awaitingPick) {
        finishPick();
        return;
    }
    notifyParentCommand(CBN_SELCHANGE);
}

void ComboBox::finishPick() {
    picked = awaitingPick = false;
    // Picking the item already selected sends no CBN_SELCHANGE: with index 2 at opening and 2
    // picked, the parent gets only CBN_SELENDOK and CBN_CLOSEUP.
    if (getSelectedIndex() != indexAtOpen) notifyParentCommand(CBN_SELCHANGE);
    notifyParentCommand(CBN_SELENDOK);
    notifyParentCommand(CBN_CLOSEUP);
    repaint();
}

void ComboBox::finishCancel() {
    // Cleared before the parent is told, so its handlers already find the choice settled.
    picked = awaitingPick = false;
    notifyParentCommand(CBN_SELENDCANCEL);
    notifyParentCommand(CBN_CLOSEUP);
    repaint();
}

// ---- messages and painting ----

bool ComboBox::onKeyDown(WPARAM key, LPARAM) {
    if (key != VK_RETURN && key != VK_TAB) return false;
    moveFocus(getKeyState(VK_SHIFT) >= 0, m_hWnd);
    return true;
}

LRESULT ComboBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Reads lParam as NUL-terminated narrow text; null counts as an empty text.
    const auto text = [lParam] { return lParam ? std::string(reinterpret_cast<const char*>(lParam)) : std::string(); };
    switch (message) {
    case WM_GETDLGCODE:
        // Asks for Tab as a key message, so that onKeyDown can move the focus itself.
        return DLGC_WANTTAB;
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_MOUSELEAVE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // These messages go through Component; the ones that leave the switch by break go straight
        // to BaseWindow.
        return Component::windowProc(window, message, wParam, lParam);
    case WM_NOTIFY:
        // The header is not looked at: whatever notification arrives here is passed on as Return.
        fireEvent(NM_RETURN, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (!mouseOver) {
            mouseOver = true;
            repaint();
            // The timer looks for the pointer having left, and it is started only on the first
            // move over the combo.
            setTimer(m_hWnd, kHoverTimer, 10);
        } else {
            repaint();  // the drop button follows the pointer
        }
        break;
    case WM_TIMER:
        if (wParam != kHoverTimer) break;
        // While the list is open the timer runs on and the hover look stays, even with the pointer
        // outside the face.
        if (!isListShown() && !updateMouseOver()) {
            killTimer(m_hWnd, kHoverTimer);
            repaint();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        repaint();
        break;
    case WM_CTLCOLORLISTBOX:
        // Measuring happens here because the message arrives before the list is shown. The
        // fall-through then fills in the colours as for the edit.
        adjustDropDownList(reinterpret_cast<HWND>(lParam));
        [[fallthrough]];
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (auto* colors = reinterpret_cast<ControlColors*>(wParam)) {
            *colors = ownColors();
            return 1;
        }
        return 0;
    case CB_ADDSTRING:
        return addItem(text());
    case CB_INSERTSTRING:
        return insertItem(text(), static_cast<int>(wParam));
    case CB_DELETESTRING:
        return deleteItem(static_cast<int>(wParam));
    case CB_RESETCONTENT:
        removeAllItems();
        return 0;
    case CB_GETCOUNT:
        return getItemCount();
    case CB_GETCURSEL:
        return getSelectedIndex();
    case CB_SETCURSEL:
        setSelectedIndex(static_cast<int>(wParam));
        // Answers with the index really in force, so a request outside the list returns -1.
        return getSelectedIndex();
    case CB_FINDSTRING:
        return findString(text(), static_cast<int>(wParam));
    case CB_FINDSTRINGEXACT:
        // Starts at wParam, unlike findStringExact, which starts at 0. The qualified call passes
        // by an override of findString.
        return ComboBox::findString(text(), static_cast<int>(wParam));
    case CB_SELECTSTRING:
        return selectString(text()) ? getSelectedIndex() : CB_ERR;
    case CB_SETITEMDATA:
        return setItemData(static_cast<int>(wParam), static_cast<int32_t>(lParam)) ? 0 : CB_ERR;
    case CB_GETITEMDATA:
        return getItemData(static_cast<int>(wParam));
    case CB_SHOWDROPDOWN:
        if (QComboBox* combo = widget()) {
            if (wParam) combo->showPopup();
            else combo->hidePopup();
        }
        return 1;
    case CB_GETDROPPEDSTATE:
        return isListShown() ? 1 : 0;
    default:
        break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

void ComboBox::paint(Graphics& g) {
    const int width = getWidth();
    const int height = getHeight();
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, width, height);
    g.setPen(PenSolid, 1, kFrameColor);
    g.setTextColor(foregroundColor);
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    const Rect face(1, 1, width - kButtonWidth, height - 2);
    if (isFocusWithin()) {
        g.fillRectAlpha(face, kFocusFill, 96);
        g.drawFocusRect(face);
    }
    // A second tint over the first: a combo with both focus and the pointer looks stronger than
    // with either alone.
    if (mouseOver) g.fillRectAlpha(face, kFocusFill, 96);
    if (!isEnabled()) g.setTextColor(kDisabledText);
    g.drawString(toWide(getText()), 4, 4);
    // Painted after the text, so a long caption running under the button is covered again.
    g.setFillColor(backgroundColor);
    g.fillRect(width - kButtonWidth, 1, kButtonWidth - 1, 17);
    const Rect button(width - 18, 2, 16, 16);
    COLORREF buttonColor = kButtonFace;
    if (mouseOver && isEnabled()) {
        // The hover look of the button depends on the pointer's place at paint time, which is why
        // WM_MOUSEMOVE repaints on each move.
        const WindowPoint pointer = getMousePosition();
        if (button.contains(pointer.x, pointer.y)) {
            buttonColor = getKeyState(VK_LBUTTON) < 0 ? kButtonPressed : kButtonHover;
        }
    }
    g.setFillColor(buttonColor);
    g.drawRoundRect(button.x, button.y, button.width, button.height, 0, 0);
    // The button's middle: at width 120 it spans x 102 to 117, cx is 110, and the chevron runs
    // from (106, 8) down to (110, 12) and up to (114, 8).
    const int cx = width - 10;
    g.setPen(PenSolid, 2, kChevron);
    g.drawLine(cx - 4, 8, cx, 12, 0xFFFFFFFFu);
    g.drawLine(cx + 4, 8, cx, 12, 0xFFFFFFFFu);
    g.setPen(PenSolid, 1, kFrameColor);
    g.setHollowBrush();
    g.drawRoundRect(0, 0, width, height, 2, 2);
    // Last, so that it greys the text, button and frame alike.
    if (!isEnabled()) g.grayscale(Rect(0, 0, width, height));
}

}  // namespace toolkit
