#pragma once
// The messages of the NPC shown in the NPC dialog: a table (one row per message), the buttons
// that add, remove, reorder and deselect them, and the fields of the selected message (the
// property pane, the novel-script chooser and the texts in two languages). The pane works on
// its own copy of the messages: every edit of a control updates the selected message at once,
// and storeData hands the copy back. Values the controls cannot show (an enemy, item, novel
// script or music the lists lack, a number out of range) are kept until the author changes
// that control. The change listeners hear of every change the author makes, nothing else.
#include <vector>

#include "database/npc_list.h"
#include "editor/database/held_fields.h"
#include "editor/database/model_selection_pane.h"
#include "editor/database/npc_message_property_pane.h"
#include "editor/text/text_editor.h"
#include "toolkit/component.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/radio_button.h"
#include "toolkit/table_component.h"
#include "toolkit/table_model.h"

namespace toolkit {
class PopupMenu;
}

namespace editor {

// A 20 x 20 button with a circle: clears the selection of the message table.
class DeselectButton : public toolkit::GlyphButton {
public:
    ~DeselectButton() override;

protected:
    void drawGlyph(Graphics& g, int cx, int cy) override;
};

class NpcMessagePane : public toolkit::GroupComponent,
                       public toolkit::TableModelListener,
                       public toolkit::ChangeListener,
                       public NpcMessagePropertyPane::Listener {
public:
    enum Column : int { IdColumn, NameColumn, TypeColumn, TextColumn, MemoColumn, ConditionsColumn };
    // Commands of the row menu.
    enum : int { kDeselectCommand = 10, kCopyCommand = 20, kPasteCommand = 21, kClearCommand = 3, kDeleteCommand = 5 };
    // From this width on the table is a column on the left.
    static constexpr int kWideLayout = 800;

    // The text of a message in the first and the second language, one tab each. Pasted text
    // loses the first space after every backslash; an edit reaches the parent as a posted
    // WM_COMMAND (EN_UPDATE), filling the editors sends nothing.
    class LanguageTextEditor : public toolkit::GroupComponent, public TextEditorListener {
    public:
        class Page : public TextEditor {
        public:
            Page() : TextEditor(std::string()) {}
            ~Page() override;
        };

        LanguageTextEditor();
        ~LanguageTextEditor() override;
        bool onCreate() override;
        // The dark theme, the pages keeping their own colours.
        void applyTheme() override;
        bool onCommand(toolkit::HWND control, int id, int code) override;
        toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
        void onPaste(TextEditor* editor, std::u16string& text) override;

        // Shows the page of language 0 or 1 (as a click on its tab does).
        void showPage(int language);
        std::u16string getLanguageText(int language) const { return pages[language == 0 ? 0 : 1].getDocumentText(); }
        void setLanguageText(int language, const std::u16string& text);
        Page& getPage(int language) { return pages[language == 0 ? 0 : 1]; }
        toolkit::RadioButton& getTab(int language) { return tabs[language == 0 ? 0 : 1]; }

    private:
        toolkit::RadioButton tabs[2];
        Page pages[2];
        bool filling = false;
    };

    NpcMessagePane();
    ~NpcMessagePane() override;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void tableChanged(toolkit::TableModelEvent& event) override;
    // The novel-script chooser changed.
    void stateChanged(toolkit::ChangeEvent event) override;
    int getUniqueId(int id) override;

    // Takes a copy of the NPC's messages and shows the first.
    void showData(const NPC& npc);
    // The NPC's messages become the working copy (the shown message stored first).
    void storeData(NPC& npc);
    // Refills the give and take choices ("Any" / "None", then every item).
    void refreshItemLists();

    // An empty message at the end, with the largest id + 1, selected and shown.
    void addMessage();
    void removeSelected();
    void moveMessage(int from, int to);
    void deselect();
    void updateButtons();
    void fillContextMenu(toolkit::PopupMenu& menu);
    void runMenuCommand(int command);

    const std::vector<NPC::Message>& getMessages() const { return messages; }
    toolkit::TableComponent& getTable() { return table; }
    toolkit::PlusButton& getAddButton() { return addButton; }
    toolkit::MinusButton& getRemoveButton() { return removeButton; }
    DeselectButton& getDeselectButton() { return deselectButton; }
    toolkit::DirectionButton& getUpButton() { return upButton; }
    toolkit::DirectionButton& getDownButton() { return downButton; }
    NovelScriptSelectionPane& getNovelChooser() { return novelChooser; }
    NpcMessagePropertyPane& getPropertyPane() { return propertyPane; }
    LanguageTextEditor& getTextEditor() { return textEditor; }

private:
    // The message table tells the pane of right clicks.
    class MessageTable : public toolkit::TableComponent {
    public:
        explicit MessageTable(NpcMessagePane& pane) : pane(pane) {}
        bool onRButtonDown(int x, int y) override;

    private:
        NpcMessagePane& pane;
    };
    enum Held : int { kHeldId, kHeldNovel, kHeldEnemy, kHeldBgm, kHeldGold, kHeldGive, kHeldTake };

    void showMessage(int i);
    // The controls into message i (held fields from the shown message); true when it changed.
    bool storeMessage(int i);
    void storeInto(NPC::Message& message);
    void storeShown();
    void setRow(int row);
    void selectOnly(int row);
    void reportChange();
    void showContextMenu();
    // The control that sent a command, as a held field (-1: none of them).
    int heldFieldOf(toolkit::HWND control);

    MessageTable table;
    std::vector<NPC::Message> messages;
    bool copied = false;
    NPC::Message copyBuffer;
    toolkit::PlusButton addButton;
    toolkit::MinusButton removeButton;
    DeselectButton deselectButton;
    toolkit::DirectionButton upButton;
    toolkit::DirectionButton downButton;
    NovelScriptSelectionPane novelChooser;
    NpcMessagePropertyPane propertyPane;
    LanguageTextEditor textEditor;
    // The message the controls show (index and the values held from it).
    int shownIndex = -1;
    NPC::Message shownMessage;
    HeldFields held;
    bool filling = false;
};

}  // namespace editor
