#pragma once
// CheckBoxListView: a titled box holding a grid of check boxes whose states make a 32-bit mask,
// with a "..." button in the top right corner that opens a menu to copy, paste, check or
// uncheck all. While no box is checked, the boxes of `highlightMask` are marked. Boxes from 32
// on have no bit: they are never read into a mask and a mask leaves them unticked. Every box is
// `itemWidth` wide, or as wide as the widest caption needs; the grid wraps them at its width.
#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/grid_view.h"

namespace toolkit {

class CheckBoxListView : public Component, public ActionListener, public ChangeListener {
public:
    // Menu commands.
    enum : int { UncheckAllCommand = 1, CheckAllCommand = 2, CopyCommand = 10, PasteCommand = 11 };
    static constexpr COLORREF HighlightColor = 0x80A880;
    static constexpr COLORREF NoHighlight = 0xFFFFFFFFu;

    explicit CheckBoxListView(int itemWidth = 120, int gap = 10);
    ~CheckBoxListView() override;

    // The component, its menu button and its grid together.
    void setEnabled(bool enable) override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    // Marks the boxes of highlightMask while no box is checked; clears every mark otherwise.
    virtual void refreshHighlights();
    // The menu at the pointer; runs the command chosen.
    virtual void showMenu();

    // The grid's adapter (owned by the grid); its views are the check boxes.
    void setAdapter(Adapter* adapter);
    Adapter* getAdapter() const { return grid.getAdapter(); }
    uint32_t getCheckedMask() const;
    void setCheckedMask(uint32_t mask);
    void setHighlightMask(uint32_t mask) { highlightMask = mask; }
    uint32_t getHighlightMask() const { return highlightMask; }
    uint32_t getCopiedMask() const { return copiedMask; }
    void runMenuCommand(int command);
    int getBoxCount() const;
    // Box i, or null when the adapter has no check box for it.
    CheckBox* getBox(int index) const;
    GridView& getGrid() { return grid; }
    Button& getMenuButton() { return menuButton; }
    // The width the title and the "..." button beside it need to be shown whole.
    int getTitleWidth() const;
    // Box i's caption becomes the adapter's item text i (the names may have changed); the boxes
    // widen or narrow to the captions.
    void refreshCaptions();
    // The width each box has: itemWidth, or the width the widest caption needs.
    int getCellWidth() const { return cellWidth; }
    // The height that shows every row of boxes at the view's present width.
    int getPreferredHeight() const;

    void actionPerformed(ActionEvent& event) override;
    void stateChanged(ChangeEvent event) override;

private:
    // Sizes the adapter's boxes and listens to them.
    void prepareBoxes();
    // Gives every box the cell width its captions need and lays the grid out again.
    void fitBoxes();

    GridView grid;
    uint32_t highlightMask = 0;
    uint32_t copiedMask = 0;
    int itemWidth;
    int cellWidth;
    int gap;
    Button menuButton;
};

}  // namespace toolkit
