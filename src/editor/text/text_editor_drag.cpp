// Drag and drop of text: the editor as the source of a drag (text/plain, copy or move) and as
// the target of drags from itself (one undo step for a move) and from elsewhere. A drag that
// carries local files is a file drop, never text.
#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include <algorithm>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/host_events.h"
#include "toolkit/key_table.h"

namespace editor {

using namespace toolkit;

// Runs a whole drag from start to end. DraggingOut is set before the drag and cleared only after
// it returns, because onDragOver() and onDrop() use that mode to tell the editor's own drag from a
// foreign one.
void TextEditor::startDrag(int) {
    const text::TextRange r = getSelectionRange();
    if (r.start == r.end) return;
    mouseMode = MouseMode::DraggingOut;
    if (getCapture() == m_hWnd) releaseCapture();
    auto* data = new QMimeData;
    data->setText(QString::fromStdU16String(getSelectedText()));
    // A read-only text offers only a copy, since a move would have to remove the dragged text.
    const Qt::DropActions allowed = isReadOnly() ? Qt::CopyAction : (Qt::CopyAction | Qt::MoveAction);
    if (dragRunner) {
        // The runner only borrows the data, which is deleted here. On the other path setMimeData()
        // passes ownership to the QDrag, so it must not be deleted again.
        dragRunner(data, allowed);
        delete data;
    } else {
        auto* drag = new QDrag(viewportOf(m_hWnd));
        drag->setMimeData(data);
        drag->exec(allowed, Qt::CopyAction);
    }
    mouseMode = MouseMode::Idle;
    dropPosition = -1;
    invalidateAll();
}

bool TextEditor::acceptsTextDrop() const { return !isReadOnly(); }

HRESULT TextEditor::DragEnter(const DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect) {
    // Decided once on entry and kept for the whole drag, because DragOver() receives no data to
    // look at.
    fileDrag = !localFiles(data.getMimeData()).empty();
    if (fileDrag) {
        effect = acceptFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    if (!acceptsTextDrop()) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    return DropTarget::DragEnter(data, keys, point, effect);
}

HRESULT TextEditor::DragOver(uint32_t keys, WindowPoint point, uint32_t& effect) {
    if (fileDrag) {
        effect = acceptFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    if (!acceptsTextDrop()) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // The incoming effect holds what the source allows. It is saved because onDragOver()
    // overwrites effect with its choice and needs the original to see whether a move is permitted.
    dragAllowed = effect;
    return DropTarget::DragOver(keys, point, effect);
}

HRESULT TextEditor::Drop(const DataObject& data, uint32_t keys, WindowPoint point, uint32_t& effect) {
    if (fileDrag) {
        // The flag is cleared whether or not files are accepted, so it does not outlast this drag.
        fileDrag = false;
        if (!acceptFiles) {
            effect = DROPEFFECT_NONE;
            return S_OK;
        }
        std::vector<std::string> names = localFiles(data.getMimeData());
        onFilesDropped(names);
        return S_OK;
    }
    if (!acceptsTextDrop()) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    return DropTarget::Drop(data, keys, point, effect);
}

void TextEditor::onDragEnter() {
    // Only an idle editor switches to ForeignDrag. During its own drag the mode stays DraggingOut,
    // also when the pointer leaves and comes back.
    if (mouseMode == MouseMode::Idle) mouseMode = MouseMode::ForeignDrag;
}

void TextEditor::onDragLeave() {
    if (mouseMode == MouseMode::ForeignDrag) mouseMode = MouseMode::Idle;
    killAutoScrollTimer();
    dropPosition = -1;
    invalidateAll();
}

void TextEditor::onDragOver(uint32_t keys, WindowPoint point, uint32_t& effect) {
    const WindowPoint local = screenToClient(viewportOf(m_hWnd), point);
    const Hit hit = hitTest(local.x, local.y);
    // Repaints only when the drop position changes, not for each movement of the pointer.
    if (dropPosition != hit.index) {
        dropPosition = hit.index;
        dropPoint = {hit.x, hit.y};
        invalidateAll();
    }
    const bool own = mouseMode == MouseMode::DraggingOut;
    // A move needs the editor's own drag, no Ctrl key and a source that allows it. Anything else
    // is shown as a copy, so a foreign drag never offers a move.
    const bool move = own && !(keys & MK_CONTROL) && (dragAllowed & DROPEFFECT_MOVE);
    effect = move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    onMouseMove(local.x, local.y);
}

HRESULT TextEditor::onDrop(int x, int y, const DataObject& data, uint32_t effect) {
    killAutoScrollTimer();
    dropPosition = -1;
    const bool own = mouseMode == MouseMode::DraggingOut;
    // An own drag keeps its mode here, since startDrag() is still running and resets it when the
    // drag returns.
    if (!own) mouseMode = MouseMode::Idle;
    invalidateAll();
    if (!data.hasFormat(CF_TEXT)) return S_OK;  // a picture inserts nothing
    const WindowPoint local = screenToClient(viewportOf(m_hWnd), {x, y});
    const int at = hitTest(local.x, local.y).index;
    std::u16string dropped = data.getText();
    std::erase(dropped, u'\0');
    filterSingleLineText(dropped);
    dropped = normalizeLineEnds(std::move(dropped));
    if (dropped.empty()) return S_OK;
    const int length = static_cast<int>(dropped.size());
    if (static_cast<size_t>(getDocument().getLength()) + dropped.size() > 0x7FFFFFFEu) {
        beep();
        return S_OK;
    }
    const text::TextRange r = getSelectionRange();
    // An own drag dropped onto its selection only collapses the selection there (a plain click
    // inside a selection is such a drag).
    if (own && at >= r.start && at < r.end) {
        select(at, at);
        return S_OK;
    }
    const bool move = own && (effect & DROPEFFECT_MOVE) && !(getKeyState(VK_CONTROL) < 0);
    if (move) {
        // A drop right at the end of the selection would move the text to where it already is, so
        // the text is left alone and only the selection is set again.
        if (at == r.end) {
            select(r.start, r.end);
            return S_OK;
        }
        const std::u16string& all = getDocumentText();
        // Copied out before the edit, because all is a reference to the document's text, which
        // replaceRange() changes.
        const std::u16string moved = all.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.end - r.start));
        // Moving back rewrites the stretch from the drop point to the selection's end in one
        // replacement. In "abcdef" with "de" selected (3 to 5) and a drop at 1, "bcde" becomes
        // "debc": the text is "adebcf" and 1 to 3 is selected.
        if (at < r.start) {
            const std::u16string between = all.substr(static_cast<size_t>(at), static_cast<size_t>(r.start - at));
            replaceRange(moved + between, {at, r.end}, true);
            select(at, at + static_cast<int>(moved.size()));
        } else {
            // Moving forward is the mirror case. In "abcdef" with "bc" selected (1 to 3) and a
            // drop at 5, the range 1 to 5 becomes "debc". The removed text shifts the target left,
            // so the selection ends at 5 instead of starting there.
            const std::u16string between = all.substr(static_cast<size_t>(r.end), static_cast<size_t>(at - r.end));
            replaceRange(between + moved, {r.start, at}, true);
            select(at - static_cast<int>(moved.size()), at);
        }
        return S_OK;
    }
    // A copy or a foreign drop is inserted at an empty range, so nothing is overwritten. The
    // length was taken after filtering and line-end conversion and therefore matches what is
    // selected next.
    replaceRange(dropped, {at, at}, true);
    select(at, at + length);
    if (m_hWnd && focusable) setFocus();
    return S_OK;
}

}  // namespace editor
