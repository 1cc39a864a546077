#pragma once
// The registry of toolkit windows: for each window (its QWidget) the record that stands for the
// classic per-window data: the object bound to it (or none, for standard controls the toolkit
// made), class name, control id, style and extended style, and a serial that tells a window from
// a later one made at the same address. A record goes with its widget; creation order is kept,
// since the focus walk visits siblings in that order.
//
// Records are made and changed on the main thread; serial look-ups (postMessage) may come from
// any thread.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "toolkit/messages.h"

namespace toolkit {

class WinApiWindow;

struct WindowRecord {
    WinApiWindow* object = nullptr;
    std::string className;
    int id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint64_t serial = 0;
    uint64_t order = 0;
    // Messages are the object's only while it is bound by subclassWindow (an event filter).
    bool subclassed = false;
    bool mouseLeaveRequested = false;
    bool acceptDroppedFiles = false;
    // Toolkit timer id -> Qt timer id.
    std::map<uintptr_t, int> timers;
};

// Makes (or replaces) the record of widget; the record goes when the widget is deleted.
WindowRecord& bindWindow(HWND widget, WinApiWindow* object, std::string className,
                         uint32_t style = 0, uint32_t exStyle = 0, int id = 0);
// Places window right after previous in the creation order (slot orders several such windows).
void setOrderAfter(HWND window, HWND previous, int slot);
// Removes the record (the object, if any, is not told).
void unbindWindow(HWND widget);
// The record, or null for a window the toolkit does not know.
WindowRecord* findRecord(HWND widget);
// The object bound to the window, or null.
WinApiWindow* findObject(HWND widget);
// The serial of the window's record, 0 for none; safe from any thread.
uint64_t getWindowSerial(HWND widget);
bool isWindow(HWND widget);
// The direct child windows of parent that have a record, in creation order.
std::vector<HWND> getChildWindows(HWND parent);
// Every descendant window with a record, parents before their children, in creation order.
std::vector<HWND> getDescendantWindows(HWND parent);
// The window itself or its nearest ancestor with a record.
HWND findToolkitWindow(HWND widget);

}  // namespace toolkit
