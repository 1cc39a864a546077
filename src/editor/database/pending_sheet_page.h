#pragma once
// PendingSheetPage: the page of a database sheet tab the page factory has no page for (every
// tab of the shipped sheet has one): it shows the tab's title and "is not available yet.",
// saves nothing and is never changed.
#include <string>

#include "toolkit/dialog.h"

namespace editor {

class PendingSheetPage : public toolkit::Dialog {
public:
    explicit PendingSheetPage(std::string title);
    bool onInitDialog() override;
    bool save() override { return true; }

private:
    std::string title;
};

}  // namespace editor
