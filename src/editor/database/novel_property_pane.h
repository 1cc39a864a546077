#pragma once
// NovelPropertyPane: the tag pane of the novel-script dialog. For the tag chosen in the
// dialog's tag list it builds the tag's text, which the dialog inserts into the novel text.
// The attribute rows come with the tag pane framework; until then the pane offers the tag
// alone. Two row editors stand on their own: OptionalTextField (one line; line feeds become
// backslash + "n") and ScriptTagPane (a script chosen by id, or code written in place).
#include <string>

#include "editor/database/model_selection_pane.h"
#include "editor/text/script_editor.h"
#include "editor/text/text_editor.h"
#include "toolkit/component.h"
#include "toolkit/events.h"

namespace editor {

class NovelPropertyPane : public toolkit::GroupComponent {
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

    NovelPropertyPane();
    ~NovelPropertyPane() override;

    // Stores the tag and lays the rows out for it.
    void setTagName(const std::string& tag);
    const std::string& getTagName() const { return tagName; }
    // The complete text of the tag with the attributes entered, ready to insert (the caret
    // position does not change it).
    std::u16string getTagText(int caretPosition);

private:
    std::string tagName;
};

}  // namespace editor
