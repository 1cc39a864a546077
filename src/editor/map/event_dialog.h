#pragma once
// The event dialog: names in both languages, display position, facing, trigger, hitbox, the
// appearance condition (a flag) and the script in an embedded IDE with the kind's header and
// footer. It works directly on the floor's event list: OK creates the new event or writes the
// edited one; Cancel changes nothing.
//
// An edited event keeps the values its lists cannot show: its condition, position, facing and
// trigger are written back only when the author operated their controls, and a condition flag
// that no longer exists is shown as an extra last row of the flag list. Its movement is kept.
#include <array>
#include <string>
#include <vector>

#include "editor/text/ide.h"
#include "editor/text/text_editor.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"

class EventManager;
class GameEvent;

namespace editor {

class EventDialog : public toolkit::Dialog, public IDE::Listener {
public:
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 600;
    static constexpr int kScriptLeft = 216;
    // The script box's "Menu" entry.
    static constexpr int kOpenMessageTable = 1;

    // event null: a new event on the cell when OK succeeds.
    EventDialog(EventManager& events, GameEvent* event, int column, int row, int kind);
    ~EventDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onCancel() override;
    // The close box, like Cancel: a script file with unsaved edits asks first.
    bool onClose() override { return onCancel(); }
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Escape and the close box ask before they drop edits: controls showing other than they
    // showed at the opening.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;
    // The script box's "Menu" button: a pop-up with "Open MessageTable".
    virtual void onMenuButton();
    void onIdeEvent() override { onMenuButton(); }

    // "...": the flag manager over this dialog, then the flag list again with the remembered
    // flag selected.
    void openFlagManager();
    // The flag items "%03d : NAME"; the remembered selection is kept.
    void fillFlagList();
    // A chest's "...": the treasure-box manager (the main window's command), then the box list
    // again with the remembered box selected.
    void openTreasureBoxes();
    // The box items "%03d : NAME" of the project's treasure boxes (a box's index is its id).
    void fillTreasureBoxList();
    // Whether the event is a chest (its kind is a treasure-box kind): the box list shows.
    bool isChest() const;
    // The event written on OK (the new one after a successful OK), or null.
    GameEvent* getEvent() const { return event; }
    const std::string& getTitleText() const { return titleText; }

    TextEditor& getNameField(int language) { return nameFields[language == 1 ? 1 : 0]; }
    IDE& getScriptEditor() { return scriptEditor; }
    toolkit::ComboBox& getDirectionList() { return directionList; }
    toolkit::ComboBox& getPriorityList() { return priorityList; }
    toolkit::ComboBox& getTriggerList() { return triggerList; }
    toolkit::ComboBox& getMoveList() { return moveList; }
    toolkit::CheckBox& getHitboxCheckBox() { return hitboxCheckBox; }
    toolkit::CheckBox& getConditionCheckBox() { return conditionCheckBox; }
    toolkit::ComboBox& getFlagList() { return flagList; }
    toolkit::Button& getFlagButton() { return flagButton; }
    toolkit::ComboBox& getTreasureBoxList() { return treasureBoxList; }
    toolkit::Button& getTreasureBoxButton() { return treasureBoxButton; }

private:
    void showEvent();
    bool checkName();
    // The flag id of a list row: the database's, the missing flag's extra row, else -1.
    int flagIdAt(int index);
    int flagIndexOf(int id);
    void updateFlagListEnabled();
    // What the controls show: the names, the script, each list's row and each box's state.
    std::vector<std::u16string> shownValues();

    EventManager* events;
    GameEvent* event;
    std::u16string nameAtOpening;
    int column;
    int row;
    int kind;
    std::array<TextEditor, 2> nameFields;
    IDE scriptEditor;
    toolkit::ComboBox directionList;
    toolkit::ComboBox priorityList;
    toolkit::ComboBox triggerList;
    toolkit::ComboBox moveList;
    toolkit::CheckBox hitboxCheckBox;
    toolkit::CheckBox conditionCheckBox;
    toolkit::ComboBox flagList;
    toolkit::Button flagButton;
    toolkit::ComboBox treasureBoxList;
    toolkit::Button treasureBoxButton;

    std::string titleText;
    // A condition id no flag has, shown as the flag list's last row (-1: none).
    int missingFlagId = -1;
    // Controls the author operated since the dialog opened.
    bool conditionOperated = false;
    bool priorityOperated = false;
    bool directionOperated = false;
    bool triggerOperated = false;
    // shownValues() once the dialog was filled.
    std::vector<std::u16string> valuesAtOpening;
};

// The dialog the dungeon floor editor runs.
class MyrEventDialog : public EventDialog {
public:
    using EventDialog::EventDialog;
};

}  // namespace editor
