#pragma once
// Escape and the close box (Alt+F4 too) are easily pressed: a dialog holding edits not taken yet
// asks first whether to drop them, "Discard the edits not applied yet?" (default No; Escape on
// the question is No). The Cancel button drops them unasked, being the author's choice.
#include <functional>

#include "toolkit/messages.h"

namespace editor {

// For a message reaching a dialog's window: true when it is Escape (the dialog keys' IDCANCEL,
// without a control) or the close box, `edited` answers that the dialog holds edits not taken
// yet, and the author answers No, so that the dialog takes the message and stays as it is.
// `edited` is asked only for those two messages.
bool keepsEditsOnEscapeOrClose(toolkit::UINT message, toolkit::WPARAM wParam, toolkit::LPARAM lParam,
                               const std::function<bool()>& edited);
// The guard of a property sheet (PropertySheetDialog::setEditGuard), which offers it messages only
// while its Apply button is enabled: Escape and the close box ask.
bool keepsSheetEditsOnEscapeOrClose(toolkit::UINT message, toolkit::WPARAM wParam, toolkit::LPARAM lParam);

}  // namespace editor
