#pragma once
// FormulaPickPane: the formula pickers of a record page, telling the page which row the author
// picked in (also the entry already shown), so that a formula the page holds is released.
#include <functional>

#include "editor/frame/formula_list_pane.h"
#include "toolkit/messages.h"

namespace editor {

class FormulaPickPane : public FormulaListPane {
public:
    void setPickListener(std::function<void(int row)> listener) { onPick = std::move(listener); }

    bool onCommand(toolkit::HWND control, int id, int code) override {
        if (onPick && (code == toolkit::CBN_SELCHANGE || code == toolkit::CBN_SELENDOK)) {
            for (int row = 0; row < getRowCount(); ++row) {
                if (getPicker(row) && getPicker(row)->getHWND() == control) onPick(row);
            }
        }
        return FormulaListPane::onCommand(control, id, code);
    }

private:
    std::function<void(int row)> onPick;
};

}  // namespace editor
