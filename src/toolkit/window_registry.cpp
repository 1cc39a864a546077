/*
 * Maps each toolkit widget to a record with its object, class name, styles, id, serial and
 * creation order. bindWindow enters a widget, and the record goes either through unbindWindow or
 * when Qt reports the widget destroyed, which also detaches the object. The look-ups for children
 * and enclosing windows walk Qt's widget tree but count only widgets that have a record.
 */
#include "toolkit/window_registry.h"

#include <QObject>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "toolkit/winapi_window.h"

namespace toolkit {

namespace {

struct Registry {
    std::mutex mutex;  // guards the map's structure for serial look-ups from other threads
    std::unordered_map<HWND, WindowRecord> records;
    uint64_t nextSerial = 1;
    uint64_t nextOrder = 1;
};

// Creation orders leave room between windows for ones placed after another (setOrderAfter).
constexpr uint64_t kOrderSpacing = 1024;

Registry& registry() {
    static Registry* instance = new Registry;  // outlives every widget
    return *instance;
}

// Runs while the widget is being destroyed, so the pointer serves only as a key and is not
// dereferenced.
void forget(HWND widget) {
    WinApiWindow* object = nullptr;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.records.find(widget);
        if (it == r.records.end()) return;
        object = it->second.object;
        r.records.erase(it);
    }
    // Called after the lock is released: both calls are virtual, and an override that looks
    // something up here would block on the mutex. The comparison spares an object that has since
    // moved to another widget.
    if (object && object->getHWND() == widget) object->detachHandle();
}

}  // namespace

WindowRecord& bindWindow(HWND widget, WinApiWindow* object, std::string className,
                         uint32_t style, uint32_t exStyle, int id) {
    Registry& r = registry();
    bool isNew = false;
    WindowRecord* record = nullptr;
    {
        std::lock_guard lock(r.mutex);
        auto [it, inserted] = r.records.try_emplace(widget);
        isNew = inserted;
        record = &it->second;
        *record = WindowRecord{};
        record->serial = r.nextSerial++;
        record->order = r.nextOrder;
        r.nextOrder += kOrderSpacing;
    }
    // The map keeps its elements in place when it grows, so the pointer stays valid after the
    // lock, until the record is erased.
    record->object = object;
    record->className = std::move(className);
    record->style = style;
    record->exStyle = exStyle;
    record->id = id;
    // A rebound widget is already connected; connecting again would only add a second call.
    if (isNew) {
        QObject::connect(widget, &QObject::destroyed, [widget] { forget(widget); });
    }
    return *record;
}

void setOrderAfter(HWND window, HWND previous, int slot) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.records.find(window);
    auto before = r.records.find(previous);
    if (it == r.records.end() || before == r.records.end()) return;
    // Stays below the next window's order: after a window with order 1, slot 0 gives 2 and the
    // highest slot 1002, while the next window created has 1025.
    it->second.order = before->second.order + 1 + static_cast<uint64_t>(std::clamp(slot, 0, 1000));
}

void unbindWindow(HWND widget) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The object is not told and keeps its handle; only forget detaches it.
    r.records.erase(widget);
}

WindowRecord* findRecord(HWND widget) {
    if (!widget) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.records.find(widget);
    return it == r.records.end() ? nullptr : &it->second;
}

WinApiWindow* findObject(HWND widget) {
    const WindowRecord* record = findRecord(widget);
    return record ? record->object : nullptr;
}

uint64_t getWindowSerial(HWND widget) {
    if (!widget) return 0;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);  // read under the lock: posts come from any thread
    auto it = r.records.find(widget);
    return it == r.records.end() ? 0 : it->second.serial;
}

bool isWindow(HWND widget) { return findRecord(widget) != nullptr; }

namespace {

// Children with a record; widgets without one (a scroll area's viewport, layout helpers) are
// looked through, so the windows placed in a client area count as the window's children.
void collectChildren(QWidget* parent, std::vector<std::pair<uint64_t, HWND>>& ordered) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Dialogs and other top-level widgets can have a Qt parent, yet do not count as its child
        // windows.
        if (!widget || widget->isWindow()) continue;
        if (const WindowRecord* record = findRecord(widget)) {
            ordered.emplace_back(record->order, widget);
        } else {
            collectChildren(widget, ordered);
        }
    }
}

}  // namespace

std::vector<HWND> getChildWindows(HWND parent) {
    std::vector<std::pair<uint64_t, HWND>> ordered;
    if (!parent) return {};
    collectChildren(parent, ordered);
    // Sorts by creation order, not by Qt's child list, so setOrderAfter takes effect here; equal
    // orders fall back to the pointer.
    std::sort(ordered.begin(), ordered.end());
    std::vector<HWND> result;
    result.reserve(ordered.size());
    for (const auto& entry : ordered) result.push_back(entry.second);
    return result;
}

std::vector<HWND> getDescendantWindows(HWND parent) {
    std::vector<HWND> result;
    for (HWND child : getChildWindows(parent)) {
        result.push_back(child);
        // Each child is followed by its own descendants before the next sibling.
        for (HWND grandchild : getDescendantWindows(child)) result.push_back(grandchild);
    }
    return result;
}

HWND findToolkitWindow(HWND widget) {
    // Starts with the widget itself, so a toolkit window finds itself and an inner helper widget
    // finds the window around it.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (findRecord(w)) return w;
    }
    return nullptr;
}

}  // namespace toolkit
