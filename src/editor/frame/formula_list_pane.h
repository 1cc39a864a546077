#pragma once
// A group "Formulas" of formula pickers: one row per formula slot (a caption, a picker of the
// formula database's records "%03d: name" by position after "None", and a "..." button that
// opens the formula database on the picked one). Rows answer -1 or change nothing for an index
// outside them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/group_box.h"

namespace editor {

class FormulaListPane : public toolkit::Component {
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kFirstRowTop = 14;
    static constexpr int kFirstButtonId = 1000;

    FormulaListPane();
    ~FormulaListPane() override;

    // A row: caption, the description and declarations the formula editor shows.
    void addRow(const std::string& caption, const std::string& description, const std::string& declarations);
    void setCaptionWidth(int width) { captionWidth = width; }
    bool create(toolkit::HWND parent) override;
    void setBounds(int x, int y, int width, int height) override;
    // 20 per row plus 20.
    int getPreferredHeight() const { return kRowHeight * static_cast<int>(rows.size()) + kRowHeight; }
    int getRowCount() const { return static_cast<int>(rows.size()); }

    // Refills every picker from the formula database, each row keeping its formula id.
    void fillLists();
    // The row's formula id, -1 for "None" or a row outside the pane.
    int getFormulaId(int row);
    // Selects the id's entry ("None" when it is not there); nothing for a row outside the pane.
    void setFormulaId(int row, int id);
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::ComboBox* getPicker(int row);
    // What "..." runs before the pickers are refilled (the frame's formula database command);
    // without one the pane says that the formula database is not available.
    void setOpenFormulaDatabase(std::function<void()> open) { openFormulaDatabase = std::move(open); }

private:
    struct Row {
        std::string caption, description, declarations;
        std::unique_ptr<toolkit::ComboBox> picker;
        std::unique_ptr<toolkit::Button> button;
        toolkit::HWND label = nullptr;
    };
    void layoutRows(int width);
    // The captions' column: the width set, or as much as the widest shown caption needs.
    int captionSpace() const;
    toolkit::GroupBox group;
    std::vector<Row> rows;
    int captionWidth = 70;
    std::function<void()> openFormulaDatabase;
};

}  // namespace editor
