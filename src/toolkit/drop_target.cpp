/*
 * Runs an OLE-style drop protocol on Qt's drag events. registerWindow puts an event filter on the
 * window; the filter hands drag events to handleDragEvent, which converts point, keys and allowed
 * actions, calls the matching protocol method and turns the resulting effect back into a Qt
 * answer. DragEnter decides whether the drag is accepted, and DragOver, DragLeave and Drop rely on
 * that decision. Registered format numbers come from one table shared by the whole process.
 */
#include "toolkit/drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <mutex>

#include "toolkit/host_events.h"

namespace toolkit {

namespace {

constexpr CLIPFORMAT FirstRegisteredFormat = 0xC000;

struct FormatNames {
    std::mutex mutex;
    std::vector<std::string> names;  // index + FirstRegisteredFormat is the format
};

FormatNames& formatNames() {
    static FormatNames table;
    return table;
}

uint32_t effectsOf(Qt::DropActions actions) {
    uint32_t effect = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effect |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effect |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effect |= DROPEFFECT_LINK;
    return effect;
}

// The answer as the event's drop action: link when answered and allowed by the source, else
// copy, else move; else the drag is refused.
void answer(QDropEvent& event, uint32_t effect) {
    const Qt::DropActions allowed = event.possibleActions();
    Qt::DropAction action = Qt::IgnoreAction;
    // Example: the effect is copy and link but the source allows copy and move. Link fails here,
    // so the next test settles on copy.
    if ((effect & DROPEFFECT_LINK) && (allowed & Qt::LinkAction)) {
        action = Qt::LinkAction;
    } else if ((effect & DROPEFFECT_COPY) && (allowed & Qt::CopyAction)) {
        action = Qt::CopyAction;
    } else if ((effect & DROPEFFECT_MOVE) && (allowed & Qt::MoveAction)) {
        action = Qt::MoveAction;
    }
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    // accept() keeps the action set just before it; acceptProposedAction() would put the source's
    // proposal back.
    event.setDropAction(action);
    event.accept();
}

class DropFilter : public QObject {
public:
    // The window is the filter's QObject parent, so a window destroyed first takes the filter
    // along and both QPointers in DropTarget become null.
    DropFilter(QWidget* window, DropTarget* target) : QObject(window), target(target) {
        setObjectName(QStringLiteral("toolkitDropTarget"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent()) return false;
        return target->handleDragEvent(event);
    }

private:
    // Not owned. The target's destructor calls revoke, which takes the filter off the window
    // before the target is gone.
    DropTarget* target;
};

}  // namespace

CLIPFORMAT registerClipboardFormat(const std::string& mimeType) {
    if (mimeType.empty()) return 0;
    FormatNames& table = formatNames();
    const std::lock_guard lock(table.mutex);
    for (size_t i = 0; i < table.names.size(); ++i) {
        // The number is the position in the table: the first name gets 0xC000, the third 0xC002.
        // Names are only appended, so a number stays valid for the run, but it depends on
        // registration order and may differ in the next one.
        if (table.names[i] == mimeType) return FirstRegisteredFormat + static_cast<CLIPFORMAT>(i);
    }
    table.names.push_back(mimeType);
    return FirstRegisteredFormat + static_cast<CLIPFORMAT>(table.names.size() - 1);
}

std::string getClipboardFormatName(CLIPFORMAT format) {
    FormatNames& table = formatNames();
    const std::lock_guard lock(table.mutex);
    if (format < FirstRegisteredFormat || format - FirstRegisteredFormat >= table.names.size()) return {};
    return table.names[format - FirstRegisteredFormat];
}

bool DataObject::hasFormat(CLIPFORMAT format) const {
    if (!data) return false;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return data->hasText();
    case CF_HDROP:
        return !getFileNames().empty();
    case CF_BITMAP:
    case CF_DIB:
        return data->hasImage();
    default: {
        const std::string name = getClipboardFormatName(format);
        return !name.empty() && data->hasFormat(QString::fromStdString(name));
    }
    }
}

std::u16string DataObject::getText() const {
    return data && data->hasText() ? data->text().toStdU16String() : std::u16string();
}

std::vector<std::string> DataObject::getFileNames() const { return localFiles(data); }

std::string DataObject::getData(CLIPFORMAT format) const {
    const std::string name = getClipboardFormatName(format);
    if (!data || name.empty()) return {};
    const QByteArray bytes = data->data(QString::fromStdString(name));
    // The explicit size keeps zero bytes inside the data. A format the drag does not carry also
    // ends up empty here, so use hasFormat to tell the two apart.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

DropTarget::DropTarget() = default;

DropTarget::~DropTarget() { revoke(); }

void DropTarget::registerWindow(HWND newWindow) {
    // Revoking first means that registering the same window again leaves one filter on it, not
    // two. The accepted formats are kept across registrations.
    revoke();
    if (!newWindow) return;
    window = newWindow;
    filter = new DropFilter(newWindow, this);
    newWindow->installEventFilter(filter);
    newWindow->setAcceptDrops(true);
}

void DropTarget::revoke() {
    if (filter) {
        // Later: revoking may come from a hook the filter is running.
        if (window) window->removeEventFilter(filter);
        filter->deleteLater();
    }
    filter = nullptr;
    if (window) window->setAcceptDrops(false);
    window = nullptr;
    accepted = false;
}

// emplace leaves an existing entry as it is, so adding a format twice, even during a drag, does
// not reset its offered flag.
void DropTarget::addFormat(CLIPFORMAT format) { formats.emplace(format, false); }

bool DropTarget::findFormat(CLIPFORMAT format) const { return formats.count(format) != 0; }

bool DropTarget::isOffered(CLIPFORMAT format) const {
    const auto found = formats.find(format);
    return found != formats.end() && found->second;
}

HRESULT DropTarget::DragEnter(const DataObject& data, uint32_t, WindowPoint, uint32_t& effect) {
    accepted = false;
    for (auto& [format, offered] : formats) {
        // The loop does not stop at the first match: each format needs a fresh flag, or isOffered
        // would answer from an earlier drag.
        offered = data.hasFormat(format);
        accepted = accepted || offered;
    }
    if (!accepted) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (isOffered(CF_HDROP)) effect = DROPEFFECT_LINK;
    onDragEnter();
    return S_OK;
}

HRESULT DropTarget::DragOver(uint32_t keys, WindowPoint point, uint32_t& effect) {
    if (!accepted) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Replaces the source's effects before the hook runs, so onDragOver can narrow or change the
    // answer. For a source allowing copy and move, an unchanged value ends as copy.
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    onDragOver(keys, point, effect);
    return S_OK;
}

HRESULT DropTarget::DragLeave() {
    if (accepted) onDragLeave();
    return S_OK;
}

HRESULT DropTarget::Drop(const DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect) {
    if (!accepted) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (keys & MK_CONTROL) effect = DROPEFFECT_COPY;
    // Cleared before the hooks, so isAccepted is already false inside them, while isOffered still
    // describes this drop.
    accepted = false;
    if (isOffered(CF_HDROP)) {
        effect = DROPEFFECT_LINK;
        std::vector<std::string> names = data.getFileNames();
        // An empty list or a hook answering false falls through to onDrop, with the effect already
        // set to link.
        if (!names.empty() && onFilesDropped(names)) return S_OK;
    }
    return onDrop(point.x, point.y, data, effect);
}

HRESULT DropTarget::onDrop(int, int, const DataObject&, uint32_t) { return S_OK; }
void DropTarget::onDragEnter() {}
void DropTarget::onDragLeave() {}
void DropTarget::onDragOver(uint32_t, WindowPoint, uint32_t&) {}
bool DropTarget::onFilesDropped(std::vector<std::string>&) { return false; }

bool DropTarget::handleDragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three; a
        // drag leave event does not and has its own case.
        auto* drag = static_cast<QDropEvent*>(event);
        const QPoint global = window ? window->mapToGlobal(drag->position().toPoint()) : QPoint();
        const WindowPoint point{global.x(), global.y()};
        const auto keys = static_cast<uint32_t>(mouseKeyFlags(drag->buttons(), drag->modifiers()));
        uint32_t effect = effectsOf(drag->possibleActions());
        const DataObject data(drag->mimeData());
        if (event->type() == QEvent::DragEnter) {
            DragEnter(data, keys, point, effect);
        } else if (event->type() == QEvent::DragMove) {
            DragOver(keys, point, effect);
        } else {
            Drop(data, keys, point, effect);
        }
        // The HRESULTs are not looked at: the effect alone decides whether Qt sees the drag
        // accepted.
        answer(*drag, effect);
        return true;
    }
    case QEvent::DragLeave:
        DragLeave();
        event->accept();
        return true;
    default:
        return false;
    }
}

}  // namespace toolkit
