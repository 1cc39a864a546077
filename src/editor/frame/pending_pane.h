#pragma once
// The stand-in of a pane another library of the editor builds: it draws "<name>: not available yet".
#include <string>

#include "editor/frame/editor_extensions.h"
#include "toolkit/component.h"

namespace editor {

class PendingPane : public toolkit::Component, public PanePort {
public:
    PendingPane(std::string name, int preferredWidth) : name(std::move(name)), preferredWidth(preferredWidth) {}
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    int getPreferredWidth() const override { return preferredWidth; }
    void paint(Graphics& g) override;

private:
    std::string name;
    int preferredWidth = 0;
};

}  // namespace editor
