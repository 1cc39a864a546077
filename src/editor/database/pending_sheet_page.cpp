/*
 * Puts one static line, the title given at construction followed by a looked-up phrase, on an
 * otherwise empty page that has no input.
 */
#include "editor/database/pending_sheet_page.h"

#include <utility>

#include "foundation/string_table.h"
#include "toolkit/base_window.h"

namespace editor {

PendingSheetPage::PendingSheetPage(std::string pageTitle) : title(std::move(pageTitle)) {
    setKeepsSheetOpenOnFailedSave(true);
}

bool PendingSheetPage::onInitDialog() {
    toolkit::createStaticText(m_hWnd, title + " " + StringTable::getNarrow("is not available yet."), 16, 16, 400, 20);
    return true;
}

}  // namespace editor
