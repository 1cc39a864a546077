#pragma once
// DescriptionWindow: the short description of an item or skill: a caption that counts the text's
// CP932 bytes against the limit ("Description 12/59 " + suffix) over a two-line text area in
// which Tab acts as Enter. setText turns backslash-n into a line break; getName answers the
// text setText was given until the author edits it, so a stored backslash-n survives browsing.
#include <string>

#include "toolkit/component.h"
#include "toolkit/text_area.h"

namespace editor {

class DescriptionWindow : public toolkit::Component {
public:
    static constexpr int kDefaultLimit = 59;
    // The caption line and a box that shows its two lines whole.
    static constexpr int kHeight = 60;

    DescriptionWindow();
    ~DescriptionWindow() override;

    std::string getName() const override;
    void setText(const std::string& text) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void paint(Graphics& g) override;
    virtual bool isTextFocused() const;

    void setSuffix(const std::string& text) { suffix = text; }
    void setLimit(int bytes);
    int getLimit() const { return limit; }
    void updateCaption();
    const std::string& getCaption() const { return caption; }
    toolkit::TextArea& getTextArea() { return area; }

private:
    toolkit::TextArea area;
    std::string suffix;
    std::string caption;
    int limit = kDefaultLimit;
    std::string givenText;
    std::string shownText;
};

}  // namespace editor
