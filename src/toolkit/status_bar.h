#pragma once
// Statusbar: the status bar along the bottom of a window ("msctls_statusbar32"): a QStatusBar
// with one fixed-width label per part, kept full width at its parent's bottom edge; its height
// follows its font. Texts are plain.
#include <string>
#include <vector>

#include "toolkit/base_window.h"

class QLabel;

namespace toolkit {

class Statusbar : public BaseWindow {
public:
    ~Statusbar() override;
    // The window height while visible, else 0.
    int getHeight() const override;
    void destroy() override;
    bool create(HWND parent) override;

    // Parts end at the given right edges; -1 runs to the right edge.
    void setParts(int count, const int* rightEdges);
    // Part -1 is the last part.
    using BaseWindow::setText;
    void setText(int part, const std::string& text);
    std::string getPartText(int part) const;
    int getPartCount() const { return partCount; }

private:
    int partCount = 0;
    std::vector<QLabel*> parts;
};

}  // namespace toolkit
