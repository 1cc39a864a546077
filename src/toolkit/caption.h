#pragma once
// Caption: a title strip (a Button) with one small square button of its own at its left or
// right end. A click on that button toggles it and sends the caption's parent WM_COMMAND 11;
// the owner reads isButtonOn then (a docked pane widens itself while it is on).
#include "toolkit/button.h"

namespace toolkit {

class Caption : public Button {
public:
    // The strip's square button: one framed square while off, two overlapping ones while on.
    class CloseButton : public Button {
    public:
        ~CloseButton() override;
        void paint(Graphics& g) override;
    };

    static constexpr int kButtonId = 11;
    static constexpr int kButtonSize = 20;

    Caption();
    ~Caption() override;

    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;

    // 1: the button sits at the right end; any other value: at the left end.
    void setButtonAlignment(int alignment) { buttonAlignment = alignment; }
    bool isButtonOn() const { return buttonOn; }
    CloseButton& getCloseButton() { return closeButton; }

private:
    void placeButton();

    CloseButton closeButton;
    bool buttonOn = false;
    int buttonAlignment = 0;
};

}  // namespace toolkit
