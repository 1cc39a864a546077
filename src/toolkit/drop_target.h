#pragma once
// DropTarget: takes drags onto one window over Qt's drag and drop. A window is registered with
// it, the clipboard formats it accepts are named, and the drag protocol (DragEnter, DragOver,
// DragLeave, Drop) runs from the window's drag events: a drag offering none of the formats is
// refused and calls no hook; dropped files are handed over whole; anything else goes to onDrop.
//
// Clipboard formats map to MIME data: CF_TEXT and CF_UNICODETEXT to text, CF_HDROP to local
// file URLs, CF_BITMAP and CF_DIB to an image, and a registered format to the MIME type of its
// name. Points are screen coordinates; key states are MK_ flags; effects are DROPEFFECT_ bits.
#include <QPointer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "toolkit/handles.h"

class QEvent;
class QMimeData;
class QObject;

namespace toolkit {

using CLIPFORMAT = uint32_t;
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;

enum : CLIPFORMAT {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_HDROP = 15,
};

enum : uint32_t {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
};

// The format of a MIME type, the same number for the same name (from 0xC000); 0 for an empty
// name. Thread-safe.
CLIPFORMAT registerClipboardFormat(const std::string& mimeType);
// The MIME type of a registered format; empty for others.
std::string getClipboardFormatName(CLIPFORMAT format);

// What a drag carries, read through the clipboard formats (valid during the hook it is given to).
class DataObject {
public:
    explicit DataObject(const QMimeData* data) : data(data) {}
    bool hasFormat(CLIPFORMAT format) const;
    // The text, whole (CF_TEXT and CF_UNICODETEXT).
    std::u16string getText() const;
    // The local files (CF_HDROP), whole, UTF-8; names that are not valid UTF-8 are skipped.
    std::vector<std::string> getFileNames() const;
    // The bytes of a registered format; empty for others.
    std::string getData(CLIPFORMAT format) const;
    const QMimeData* getMimeData() const { return data; }

private:
    const QMimeData* data;
};

class DropTarget {
public:
    DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;
    // Revokes the registration.
    virtual ~DropTarget();

    // Revokes any earlier window; the window then takes drags (null: none).
    void registerWindow(HWND window);
    void revoke();
    // The format is accepted (not offered until a drag offers it).
    void addFormat(CLIPFORMAT format);
    // Whether the format is accepted, offered or not.
    bool findFormat(CLIPFORMAT format) const;
    // Whether the format is accepted and offered by the current (or last) drag.
    bool isOffered(CLIPFORMAT format) const;
    bool isAccepted() const { return accepted; }
    HWND getDropWindow() const { return window.data(); }

    // The drag protocol; effect goes in as the effects the source allows and comes out as the
    // answer (DROPEFFECT_NONE refuses).
    virtual HRESULT DragEnter(const DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect);
    virtual HRESULT DragOver(uint32_t keys, WindowPoint point, uint32_t& effect);
    virtual HRESULT DragLeave();
    virtual HRESULT Drop(const DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect);

    // Hooks: the drop that no file hook took (default S_OK), drag enter, leave and over
    // (default nothing; onDragOver may change the effect), and the dropped files (default
    // false: not taken).
    virtual HRESULT onDrop(int x, int y, const DataObject& data, uint32_t effect);
    virtual void onDragEnter();
    virtual void onDragLeave();
    virtual void onDragOver(uint32_t keys, WindowPoint point, uint32_t& effect);
    virtual bool onFilesDropped(std::vector<std::string>& names);

    // Runs the protocol for one of the window's drag events (its event filter); true when the
    // event was one.
    bool handleDragEvent(QEvent* event);

private:
    QPointer<QWidget> window;
    QPointer<QObject> filter;
    bool accepted = false;
    std::map<CLIPFORMAT, bool> formats;
};

}  // namespace toolkit
