#pragma once
// CoolBar: the bar that holds a main frame's tool bars as bands (class "ReBarWindow32"). Bands
// stand in insertion order, left to right; a band with RBBS_BREAK starts a new row; each row is
// as tall as its tallest band, with a 1-pixel separator between bands and between rows. Band
// widths stay as added: there is no band dragging and there are no chevrons. When the bar's
// height changes it tells its parent with WM_NOTIFY RBN_HEIGHTCHANGE.
#include <vector>

#include "toolkit/base_window.h"

namespace toolkit {

class CoolBar : public BaseWindow {
public:
    static constexpr uint32_t Style = 0x56000649u;

    CoolBar();
    ~CoolBar() override;

    // Destroys the old window, then makes the bar (position and size 0) in parent with the id.
    using BaseWindow::create;
    virtual bool create(HWND parent, int id);
    // The height of the window rectangle (the bar sizes its height to its rows).
    int getHeight() const override;
    // Appends a band holding child (which becomes the bar's child) at its client size; false
    // without a bar or a child.
    bool addBand(HWND child, int bandId, bool startNewRow);
    int getBandCount() const { return static_cast<int>(bands.size()); }
    int getRowCount() const;
    // The band's rectangle in the bar; empty for an index that is not a band.
    Rect getBandRect(int index) const;
    // Places the bands again (also on every size change).
    void layout();

    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Band {
        HWND child = nullptr;
        int id = 0;
        uint32_t style = 0;
        int width = 0;
        int minChildHeight = 0;
        Rect rect;
    };
    void paintSeparators();

    std::vector<Band> bands;
    int rowCount = 0;
};

}  // namespace toolkit
