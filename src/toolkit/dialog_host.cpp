/*
 * Puts the toolkit's message translation in front of QDialog: each event goes to translateEvent
 * first, and QDialog handles just what that declines.
 */
#include "toolkit/dialog_host.h"

#include <QKeyEvent>

#include "toolkit/host_events.h"
#include "toolkit/hosts.h"

namespace toolkit {

DialogHost::DialogHost(QWidget* owner, bool embedded)
    : QDialog(owner, embedded ? Qt::Widget : Qt::Dialog), embedded(embedded) {
    // QDialog makes itself a window whatever the flags say; a page lives inside its sheet.
    if (embedded) setWindowFlags(Qt::Widget);
    prepareHostWidget(this);
    setSizeGripEnabled(false);
}

bool DialogHost::event(QEvent* event) {
    if (translateEvent(this, this, event, HostKind::Own)) return true;
    return QDialog::event(event);
}

void DialogHost::keyPressEvent(QKeyEvent* event) { event->ignore(); }

bool DialogHost::focusNextPrevChild(bool) { return false; }

// The walk ends at the first window it meets, so a separate popup owned by a dialog yields null,
// not that dialog.
DialogHost* findDialogHost(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<DialogHost*>(w)) return host;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace toolkit
