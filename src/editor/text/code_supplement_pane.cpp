/*
 * Shows completion names in a tree and the documentation of one of them in a second pop-up beside
 * it. The owner passes candidates in through setCandidates, which filters them into shownItems;
 * moveSelection and the tree's notifications then pick a name, and buildHint turns it into text
 * for the hint pop-up. Mouse moves reach the same hint through an event filter on the tree's
 * viewport. selectedIndex is -1 until moveSelection runs, and while it is -1 selection changes
 * show no hint.
 */
#include "editor/text/code_supplement_pane.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "editor/text/completion.h"
#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/reserved_words.h"
#include "toolkit/messages.h"
#include "toolkit/tree_control.h"

namespace editor {

using namespace toolkit;

// Looks the path up together with the file's modification time. A file that exists but fails to
// load is cached as null under that time, so it is not parsed again until it changes. When the
// time cannot be read the result is null and an earlier entry stays in the cache.
std::shared_ptr<const text::BuiltinClassReference> loadSharedReference(const std::string& path) {
    struct Entry {
        std::filesystem::file_time_type time;
        std::shared_ptr<const text::BuiltinClassReference> reference;
    };
    static std::map<std::string, Entry> cache;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return nullptr;
    auto it = cache.find(path);
    if (it != cache.end() && it->second.time == time) return it->second.reference;
    auto reference = std::make_shared<text::BuiltinClassReference>();
    if (!reference->load(path)) reference.reset();
    cache[path] = Entry{time, reference};
    return reference;
}

// Mouse moves over the list show the hint of the item under the pointer.
class CodeSupplementPane::HoverFilter : public QObject {
public:
    explicit HoverFilter(CodeSupplementPane& pane) : pane(pane) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            pane.showHintAt(p.x(), p.y());
        }
        // The move is passed on, so the tree still handles it after the hint is shown.
        return QObject::eventFilter(watched, event);
    }

private:
    CodeSupplementPane& pane;
};

CodeSupplementPane::HintPopupPane::HintPopupPane() : hintEditor(std::string()) {}

CodeSupplementPane::HintPopupPane::~HintPopupPane() { destroy(); }

bool CodeSupplementPane::HintPopupPane::onCreate() {
    hintEditor.setFocusable(false);
    hintEditor.create(getHWND());
    hintEditor.setReadOnly(true);
    hintEditor.setFrameShown(true);
    hintEditor.setCaretBlinking(false);
    applyScriptEditorStyle(hintEditor);
    setSize(320, 200);
    return true;
}

LRESULT CodeSupplementPane::HintPopupPane::forwardSize(WPARAM, LPARAM) {
    // A size message can arrive before onCreate has made the editor, hence the check of both
    // windows.
    if (hintEditor.getHWND() && getHWND()) hintEditor.setBounds(0, 0, getWidth(), getHeight());
    return 0;
}

// Sizes the pop-up by the widest line, summed unit by unit, and by the number of line feeds, with
// 200 as the minimum each way. A widest line of 300 gives a width of 348; a row height of 14 with
// 20 feeds gives 14 + 8 + 280 = 302.
void CodeSupplementPane::HintPopupPane::setHint(const std::string& text) {
    hintEditor.setText(text);
    const std::u16string wide = toWide(text);
    int widest = 0;
    int lineWidth = 0;
    for (char16_t c : wide) {
        if (c == u'\n') {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
        } else if (c != u'\r') {
            lineWidth += hintEditor.getCharWidth(c);
        }
    }
    // The last line has no line feed to close it, so it is compared here.
    widest = std::max(widest, lineWidth);
    const int row = hintEditor.getRowHeight();
    const int feeds = static_cast<int>(std::count(wide.begin(), wide.end(), u'\n'));
    setSize(std::max(widest + 48, 200), std::max(row + 8 + feeds * row, 200));
}

void CodeSupplementPane::HintPopupPane::clear() { hintEditor.setText(std::u16string_view()); }

CodeSupplementPane::CodeSupplementPane() = default;

CodeSupplementPane::~CodeSupplementPane() {
    // Deleting the filter detaches it from the viewport, so no mouse move can call into the pane
    // while its windows are being destroyed.
    hoverFilter.reset();
    destroy();
}

bool CodeSupplementPane::onCreate() {
    list.create(getHWND());
    list.setTreeStyle(list.getTreeStyle() | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT);
    list.setForegroundColor(text::rgb(233, 233, 233));
    list.setBackgroundColor(text::rgb(30, 30, 30));
    if (QWidget* viewport = list.getTreeControl() ? list.getTreeControl()->viewport() : nullptr) {
        hoverFilter = std::make_unique<HoverFilter>(*this);
        // Without tracking, Qt reports moves only while a button is held, and hovering would show
        // nothing.
        viewport->setMouseTracking(true);
        viewport->installEventFilter(hoverFilter.get());
    }
    hintPopup.create(getHWND());
    return true;
}

void CodeSupplementPane::setVisible(bool visible) {
    PopupWindow::setVisible(visible);
    if (hintPopup.getHWND()) hintPopup.setVisible(visible);
}

bool CodeSupplementPane::hasFocus() const {
    return (getHWND() && getHWND()->hasFocus()) || (list.getHWND() && list.getHWND()->hasFocus());
}

LRESULT CodeSupplementPane::forwardSize(WPARAM, LPARAM) {
    if (list.getHWND() && getHWND()) list.setBounds(0, 0, getWidth(), getHeight());
    return 0;
}

LRESULT CodeSupplementPane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->hwndFrom == list.getHWND()) {
            if (header->code == TVN_SELCHANGED) {
                // Does nothing while selectedIndex is -1, so selection changes raised while the
                // list is being refilled or closed leave the hint alone.
                showHintForSelection(receiverName, getSelectedItemText());
                return 1;
            }
            if (header->code == NM_CLICK) {
                QWidget* viewport = list.getTreeControl() ? list.getTreeControl()->viewport() : nullptr;
                // The click position is taken from the cursor and mapped to the viewport, the
                // coordinates itemTextAt expects.
                const QPoint p = viewport ? viewport->mapFromGlobal(QCursor::pos()) : QPoint();
                if (ownerListener) ownerListener->onListClicked(itemTextAt(p.x(), p.y()));
                return 0;
            }
        }
    }
    return PopupWindow::windowProc(window, message, wParam, lParam);
}

std::string CodeSupplementPane::setCandidates(std::vector<std::string> newCandidates, const std::string& receiver,
                                              const std::string& prefix, int anchor) {
    candidates = std::move(newCandidates);
    receiverName = receiver;
    anchorIndex = anchor;
    filter(prefix);
    return shownItems.empty() ? std::string() : shownItems.front();
}

// Rebuilds the list from the full candidates, which stay untouched, so a shortened prefix brings
// names back. The index is reset before the items are deleted to keep showHintForSelection quiet
// meanwhile.
void CodeSupplementPane::filter(const std::string& prefix) {
    selectedIndex = -1;
    list.deleteAllItems();
    shownItems = filterCandidates(candidates, prefix);
    for (const std::string& name : shownItems) list.insertRootItem(name.c_str());
}

// A step past either end wraps only when it starts on that end; otherwise it stops there. With 15
// names, +5 from index 12 gives 17, clamped to 14, and the next +5 goes to 0. From -1, before
// anything is selected, both +1 and -1 land on 0.
void CodeSupplementPane::moveSelection(int delta) {
    if (shownItems.empty()) return;
    const int last = static_cast<int>(shownItems.size()) - 1;
    if (selectedIndex == 0 && delta < 0)
        selectedIndex = last;
    else if (selectedIndex == last && delta > 0)
        selectedIndex = 0;
    else
        selectedIndex += delta;
    selectedIndex = std::clamp(selectedIndex, 0, last);
    // The tree is addressed by handles, so the index is turned into an item by walking the root's
    // siblings, which filter inserted in shownItems order.
    TreeItemHandle item = list.getNextItem({}, TVGN_ROOT);
    for (int i = 0; i < selectedIndex && !isNull(item); ++i) item = list.getNextItem(item, TVGN_NEXT);
    list.selectItem(item);
    list.ensureVisible(item);
    showHintForSelection(receiverName, shownItems[static_cast<size_t>(selectedIndex)]);
}

void CodeSupplementPane::placeAt(int x, int y) {
    const int rows = std::min(static_cast<int>(shownItems.size()), kMaxRows);
    // Three names need 18 * 3 + 6 = 60 pixels; from 15 names on the height stays at 276.
    const int height = kRowHeight * rows + 6;
    const int hintWidth = hintPopup.getHWND() ? hintPopup.getWidth() : 0;
    const int hintHeight = hintPopup.getHWND() ? hintPopup.getHeight() : 0;
    QScreen* screen = getHWND() ? getHWND()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Keep the list inside the area; the hint goes right of it, or left when it does not fit.
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - kWidth));
        // QRect's bottom() is the last row inside, hence the + 1 for the edge. On an area 1080
        // high, a list of 276 asked for at y = 900 would end at 1176 and moves up to 804.
        if (y + height > area.bottom() + 1) y = std::max(area.top(), area.bottom() + 1 - height);
        y = std::max(y, area.top());
        int hintX = x + kWidth;
        // On an area 1920 wide with the list at x = 1700, a hint of 320 would end at 2220, so it
        // goes to 1700 - 320 = 1380.
        if (hintX + hintWidth > area.right() + 1) hintX = std::max(area.left(), x - hintWidth);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the hint is taller than the area.
        int hintY = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - hintHeight));
        if (hintPopup.getHWND()) hintPopup.getHWND()->move(hintX, hintY);
    } else if (hintPopup.getHWND()) {
        hintPopup.getHWND()->move(x + kWidth, y);
    }
    if (getHWND()) getHWND()->setGeometry(x, y, kWidth, height);
}

// Resets the index first, for the same reason as filter. The reference and anchorIndex are kept,
// so the next setCandidates needs no reload.
void CodeSupplementPane::close() {
    selectedIndex = -1;
    setVisible(false);
    list.deleteAllItems();
    candidates.clear();
    shownItems.clear();
    receiverName.clear();
    hintText.clear();
    hintPopup.clear();
}

bool CodeSupplementPane::loadReference(const std::string& path) {
    reference = loadSharedReference(path);
    return reference != nullptr;
}

std::string CodeSupplementPane::buildHint(const std::string& name, const std::string& receiver) const {
    // Without a reference the hint is just the name.
    if (!reference) return name;
    return toMultiByte(reference->buildHint(toWide(name), toWide(receiver)));
}

void CodeSupplementPane::showHintForSelection(const std::string& receiver, const std::string& name) {
    if (selectedIndex == -1) return;
    hintText = buildHint(name, receiver);
    hintPopup.setHint(hintText);
}

void CodeSupplementPane::showHintAt(int x, int y) {
    const std::string name = itemTextAt(x, y);
    // Over empty space the last hint stays.
    if (name.empty()) return;
    hintText = buildHint(name, receiverName);
    hintPopup.setHint(hintText);
}

std::string CodeSupplementPane::itemTextAt(int x, int y) const {
    const TreeHitTest hit = list.hitTest(x, y);
    return list.getItemText(hit.item);
}

std::string CodeSupplementPane::getSelectedItemText() const { return list.getItemText(list.getSelectedItem()); }

void applyScriptEditorStyle(TextEditor& editor) {
    LogFont font;
    font.face = u"MS UI Gothic";
    font.height = 12;
    editor.setFont(font);
    editor.setBackgroundColor(text::rgb(20, 20, 20));
    editor.setForegroundColor(text::rgb(233, 233, 233));
    editor.setColor(COLOR_LINE_BACKGROUND, text::rgb(20, 20, 20));
    editor.setColor(COLOR_LINE_TEXT, text::rgb(160, 160, 160));
    editor.setKeywordStyle(u"//", text::rgb(235, 235, 0), 0);
    editor.setKeywordStyle(u"\"", text::rgb(200, 255, 50), 0);
    editor.setKeywordStyle(u"_NUMBER", text::rgb(255, 90, 160), 0);
    // The reserved word "include" is registered with its leading "#", the way it is written in a
    // script.
    for (const std::string& word : getReservedWords())
        editor.setKeywordStyle(toWide(word == "include" ? "#include" : word), text::rgb(144, 215, 255), 0);
    for (const ClassInterface* cls : getScriptClasses())
        editor.setKeywordStyle(toWide(cls->getName()), text::rgb(0, 230, 0), 0);
    for (const std::string& name : getGlobalFunctionNames())
        editor.setKeywordStyle(toWide(name), text::rgb(255, 130, 30), 0);
}

}  // namespace editor
