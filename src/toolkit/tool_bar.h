#pragma once
// ToolBar: a row of flat buttons (a QToolBar of class "ToolbarWindow32") whose pictures are cells
// of one bitmap strip; the disabled pictures are a light grey copy of the strip, so Qt makes
// none of its own. A click sends WM_COMMAND (command id, code 0, the tool bar) to the parent.
#include <QImage>
#include <string>
#include <vector>

#include "media/color.h"
#include "toolkit/base_window.h"

class QAction;

namespace toolkit {

// The cells of a strip w x h: height h, width h (16 when h is 15), w / cell width of them.
struct StripCells {
    int width = 0;
    int height = 0;
    int count = 0;
};
StripCells stripCells(int stripWidth, int stripHeight);
// The greyed copy: every pixel that is not the mask colour becomes g + 96 (at most 255) in each
// channel, g = (77 R + 151 G + 28 B) >> 8; mask-coloured pixels stay.
QImage makeDisabledStrip(const QImage& strip, COLORREF mask);

class ToolBar : public BaseWindow {
public:
    ToolBar();
    ~ToolBar() override;

    bool create(HWND parent) override;
    void destroy() override;
    // Loads the strip from the bitmap cache, else the file (then beside the program); false,
    // with the earlier pictures kept, when none loads.
    bool setBitmap(const std::string& name, COLORREF mask);
    // Appends a button; command id 0 makes a separator whatever the style.
    void addButton(int image, int commandId, const char* text, uint8_t state, uint8_t style);
    void insertButton(int index, int image, int commandId, const char* text, uint8_t state, uint8_t style);
    void insertSeparator(int index);
    // Without replace the state is or-ed into the current one.
    void setButtonState(int commandId, uint8_t state, bool replace);
    // 0 for a command with no button.
    uint8_t getButtonState(int commandId) const;
    void setButtonStyle(int commandId, uint8_t style, bool replace);
    // A plain tooltip at most 320 pixels wide.
    void setButtonToolTip(int commandId, const std::string& text);
    int getButtonCount() const { return static_cast<int>(buttons.size()); }
    int getCellCount() const { return static_cast<int>(cells.size()); }
    // The button's action (tests and the gallery); null for a command with no button.
    QAction* getAction(int commandId) const;

    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry {
        int image = -1;
        int commandId = 0;
        std::u16string text;
        uint8_t state = TBSTATE_ENABLED;
        uint8_t style = TBSTYLE_BUTTON;
        std::u16string toolTip;
        QAction* action = nullptr;
    };
    Entry* find(int commandId);
    const Entry* find(int commandId) const;
    // Makes the actions again from the entries (after an insertion or a new strip).
    void rebuild();
    void applyEntry(Entry& entry);
    void clicked(int commandId);

    std::vector<Entry> buttons;
    std::vector<QImage> cells;          // the strip's cells, mask transparent
    std::vector<QImage> disabledCells;  // the greyed strip's cells
};

}  // namespace toolkit
