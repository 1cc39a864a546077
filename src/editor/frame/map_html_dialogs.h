#pragma once
// The map page's dialogs: the template editor ("Edit Template") over the per-user template
// store, and the save dialog whose hook row holds the button that opens it.
#include <memory>
#include <string>

#include "editor/frame/map_html_page.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/file_chooser.h"
#include "toolkit/text_area.h"

namespace editor {

class MapTemplateDialog : public toolkit::Dialog {
public:
    explicit MapTemplateDialog(MapPageTemplateStore& store);
    ~MapTemplateDialog() override;

    bool onInitDialog() override;
    // Saves the store; a failure shows "Couldn't save <path>" and keeps the dialog open. An
    // empty text brings the default template back.
    bool onOk() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Escape and the close box ask before they drop a template that differs from the one shown.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;
    toolkit::TextArea& getEditor() { return editor; }

private:
    MapPageTemplateStore& store;
    toolkit::TextArea editor;
    // The template as the dialog showed it.
    std::string shownText;
};

// The save dialog's chooser: an "Edit Template..." button in the hook row.
class SaveMapPageChooser : public toolkit::AbstractFileChooser {
public:
    static constexpr int kEditTemplateId = 300;
    explicit SaveMapPageChooser(MapPageTemplateStore& store) : store(store) {}
    bool onInitDialog() override;
    bool onCommand(toolkit::HWND control, int code, int id) override;

private:
    MapPageTemplateStore& store;
    std::unique_ptr<toolkit::Button> editButton;
};

}  // namespace editor
