#pragma once
// Attribute editors of the tag panes: a sound file chooser over a folder of the project
// (AudioPane), an editable choice with a "..." button whose subclass fills the list and says
// what the button opens (BaseOpenPane), and a number with a unit (number_unit_field.h).
#include <string>
#include <vector>

#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/events.h"
#include "toolkit/glyph_buttons.h"

namespace editor::Xml {

// The sound files under <project>/<folder> ("mid", "wav", "mp3", "ogg" in any letter case), as
// "/"-separated paths relative to the folder; with a none text that text comes first and
// stands for no file. The combo's commands reach the pane's parent unchanged.
class AudioPane : public toolkit::Component {
public:
    explicit AudioPane(std::string folder);
    ~AudioPane() override;

    // Lists the folder again (relative to the project folder) and selects entry 0.
    void setFolder(const std::string& folder);
    const std::string& getFolder() const { return folder; }
    void setNoneText(const std::string& text) { noneText = text; }
    // Selects the entry of that text; the selection stays when none has it.
    void selectByText(const std::string& text);

    // Empty while the pane is hidden, or when the none entry (or nothing) is selected.
    std::string getName() const override;
    bool create(toolkit::HWND parent) override;
    bool createPane(toolkit::HWND parent, int x, int y, int width, int height) override;
    void setBounds(int x, int y, int width, int height) override;
    void setVisible(bool visible) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;

    toolkit::ComboBox& getComboBox() { return comboBox; }
    std::vector<std::string> getItems();

private:
    mutable toolkit::ComboBox comboBox;
    std::string folder;
    std::string noneText;
    bool shown = true;
};

// The folder the panes' sound folders are relative to: the parent of the data folder.
std::string projectFolder();

class BaseOpenPane : public toolkit::GroupComponent, public toolkit::ActionListener {
public:
    // An editable combo: the author may type a value that is not in the list.
    class DropDownComboBox : public toolkit::ComboBoxLight {
    public:
        // Child, visible, vertical scroll bar, tab stop, drop-down with an edit field,
        // automatic horizontal scrolling, item strings.
        int getComboStyle() const override { return 0x50210242; }
    };

    BaseOpenPane();
    ~BaseOpenPane() override;

    // The combo's text, typed or chosen.
    std::string getName() const override;
    bool create(toolkit::HWND parent) override;
    bool createPane(toolkit::HWND parent, int x, int y, int width, int height) override;
    void setBounds(int x, int y, int width, int height) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    // The "..." button: onOpen.
    void actionPerformed(toolkit::ActionEvent& event) override;
    virtual void fillList(toolkit::ComboBox& combo) = 0;
    virtual void onOpen(toolkit::HWND window, toolkit::ComboBox& combo) = 0;

    DropDownComboBox& getComboBox() { return comboBox; }
    toolkit::HamburgerButton& getOpenButton() { return openButton; }

private:
    mutable DropDownComboBox comboBox;
    toolkit::HamburgerButton openButton;
};

}  // namespace editor::Xml
