#pragma once
// NovelPropertyPane: the tag pane of the novel-script dialog. For the tag chosen in the
// dialog's tag list it shows one labelled row per attribute the tag takes and builds the tag's
// text, which the dialog inserts into the novel text. The text rows offer "@message/" and
// "@string/" references, the cond row "@formula/" references; the pane listens to the message
// table window, so the references follow its saves. A reference list refilled keeps the entry
// of the text shown before (a text typed by hand stays), so saved messages never re-target it.
#include <functional>
#include <memory>
#include <string>

#include "editor/database/audio_pane.h"
#include "editor/database/message_table_dialog.h"
#include "editor/database/model_selection_pane.h"
#include "editor/database/property_pane.h"
#include "editor/text/script_editor.h"
#include "editor/text/text_editor.h"
#include "foundation/string_table.h"
#include "toolkit/component.h"
#include "toolkit/events.h"

namespace editor {

class NovelPropertyPane : public BasePropertyPane, public MessageTableDialog::MessageTableChangedListener {
public:
    // A one-line field for the second-language texts: text set, pasted or dropped keeps its
    // tabs, loses its CRs and has each LF written as backslash + "n"; the focus selects all.
    class OptionalTextField : public TextEditor {
    public:
        OptionalTextField();
        bool onCreate() override;
        void filterSingleLineText(std::u16string& text) const override;
        bool onSetFocus(toolkit::HWND previous) override;
    };

    // The "script" row: a script chooser labelled "src" and, while no script of the database
    // is chosen, a script editor for code written in place.
    class ScriptTagPane : public toolkit::GroupComponent, public toolkit::ChangeListener {
    public:
        ScriptTagPane();
        ~ScriptTagPane() override;
        bool onCreate() override;
        toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
        void setBounds(int x, int y, int width, int height) override;
        void stateChanged(toolkit::ChangeEvent event) override;

        // A script of the database is chosen.
        bool hasScriptSource();
        // The chosen script's name, else the code written in place.
        std::u16string getScriptValue();

        ScriptSelectionPane& getChooser() { return chooser; }
        ScriptEditor& getScriptEditor() { return scriptEditor; }

    private:
        void layout();

        ScriptSelectionPane chooser;
        ScriptEditor scriptEditor;
    };

    // A text row: "", "@message/" + each named message (the message's id as item data), then
    // "@string/" + each string key. "..." opens the message table at the chosen message.
    class TextAttributePane : public Xml::BaseOpenPane {
    public:
        explicit TextAttributePane(NovelPropertyPane& owner) : owner(owner) {}
        void fillList(toolkit::ComboBox& combo) override;
        void onOpen(toolkit::HWND window, toolkit::ComboBox& combo) override;

    private:
        NovelPropertyPane& owner;
    };

    // The cond row: "", then "@formula/" + each named formula (its index as item data). "..."
    // runs the formula dialog at the chosen formula and refills the list.
    class CondAttributePane : public Xml::BaseOpenPane {
    public:
        void fillList(toolkit::ComboBox& combo) override;
        void onOpen(toolkit::HWND window, toolkit::ComboBox& combo) override;
    };

    // A row; the cond row carries the explanation of cond as its tooltip.
    class Pane : public BasePropertyPane::Pane {
    public:
        using BasePropertyPane::Pane::Pane;
        bool create(toolkit::HWND parent) override;
    };

    NovelPropertyPane();
    ~NovelPropertyPane() override;

    // The rows, their editors named "attr." + attribute (the parts: ".open", ".unit", ".code").
    bool create(toolkit::HWND parent) override;
    std::unique_ptr<Element> createElement() override;
    bool supportsAttribute(const std::string& tag, const std::string& attribute) const override;
    // Visible when the tag takes the row's attribute; the sound row lists the tag's folder and
    // is hidden for "script", whose source is the script row.
    void updateRow(BasePropertyPane::Pane& row) override;

    // The complete text of the tag with the attributes entered, ready to insert (the caret
    // position does not change it). A refused script shows why and gives an empty text.
    std::u16string getTagText(int caretPosition);

    // The message table was saved: the string keys are read again and the text rows refilled.
    void messageTableChanged(MessageTableDialog& dialog) override;

    // The string keys offered as "@string/" references, in key order.
    const StringTable& getStringKeys() const { return *stringKeys; }
    // The editor of the row of attribute (the row must exist).
    template <class T>
    T& rowEditor(const std::string& attribute) const {
        return dynamic_cast<T&>(findRow(attribute)->getEditor());
    }

protected:
    void addRows() override;

private:
    void loadStringKeys();

    std::unique_ptr<StringTable> stringKeys;
};

// Refills a reference list by fill and selects the entry holding the text shown before: an
// empty text selects entry 0; a text no entry holds (typed by hand, or a reference that is
// gone) selects nothing and stays in the edit field.
void refillKeepingText(toolkit::ComboBox& combo, const std::function<void(toolkit::ComboBox&)>& fill);

}  // namespace editor
