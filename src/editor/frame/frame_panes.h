#pragma once
// The main window's own small panes: the tool window (tool bar and event-opacity slider), the
// rebar that passes its bands' commands on, and the checkerboard placeholder shown while a
// folder is selected in the map tree.
#include "toolkit/component.h"
#include "toolkit/cool_bar.h"
#include "toolkit/slider.h"
#include "toolkit/tool_bar.h"

namespace editor {

class FrameCoolBar : public toolkit::CoolBar {
public:
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
};

class ToolWindow : public toolkit::Component {
public:
    static constexpr int kHeight = 24;
    static constexpr int kSliderWidth = 80;

    // The tool bar's width with every shown button (no overflow menu) and the slider beside it.
    int getPreferredWidth() const;

    bool onCreate() override;
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    // The buttons' tool tips from the string table (again).
    void recaption();

    toolkit::ToolBar& getToolBar() { return toolBar; }
    toolkit::Slider& getSlider() { return slider; }

private:
    int toolBarWidth() const;

    toolkit::ToolBar toolBar;
    toolkit::Slider slider;
};

class PlaceholderPane : public toolkit::Component {
public:
    void paint(Graphics& g) override;
};

// Puts the tool-bar strips into the bitmap cache under "Resources/MainTool.bmp" and
// "Resources/IDE.bmp": the pictures built into the program, else grey numbered cells.
void registerToolBarPictures();

}  // namespace editor
