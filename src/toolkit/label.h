#pragma once
// Label: a static text drawn by the toolkit, on a window of class "STATIC" (SS_NOTIFY).
// SS_CENTER in the style centres the text; WS_EX_STATICEDGE in the extended style draws a
// horizontal rule through the middle that the opaque text interrupts.
#include <string>

#include "toolkit/component.h"

namespace toolkit {

constexpr uint32_t SS_CENTER = 0x1u;
constexpr uint32_t SS_NOTIFY = 0x100u;

class Label : public Component {
public:
    Label();
    ~Label() override;

    // The window sits 2 pixels lower and 2 shorter than asked; null when none was made.
    using Component::create;
    HWND create(HWND parent, const std::string& text, int x, int y, int width, int height);
    void paint(Graphics& g) override;
};

}  // namespace toolkit
