/*
 * Lets a dialog hold back Escape or the close box while it has unapplied edits: true tells the
 * caller to drop the message, false to handle it as usual.
 */
#include "editor/frame/unapplied_edits.h"

#include "foundation/string_table.h"
#include "platform/notifier.h"

namespace editor {

using namespace toolkit;

bool keepsEditsOnEscapeOrClose(UINT message, WPARAM wParam, LPARAM lParam, const std::function<bool()>& edited) {
    const bool escape = message == WM_COMMAND && loWord(wParam) == IDCANCEL && lParam == 0;
    if (!(escape || message == WM_CLOSE) || !edited()) return false;
    // Yes means discard, so the answer is turned round.
    return !platform::notifier().askYesNo("Quarnix", StringTable::getNarrow("Discard the edits not applied yet?"),
                                          platform::NotifyIcon::Question, false);
}

bool keepsSheetEditsOnEscapeOrClose(UINT message, WPARAM wParam, LPARAM lParam) {
    return keepsEditsOnEscapeOrClose(message, wParam, lParam, [] { return true; });
}

}  // namespace editor
