#pragma once
// The script and novel-script choosers: a drop-down list with "None" first and every entry of
// one database as "%03d: name", and a "..." button that opens that database's dialog. The
// choice is kept by id: after the dialog closes the list is filled again and the same entry is
// chosen wherever it now stands, or "None" when it is gone. Picking another item tells the
// change listeners (ChangeEvent: the pane, the chosen id or -1, argument 0). There is no value
// setter: the embedding code selects item getScriptIndexById(id) + 1 of getList().
#include <string>

#include "database/editor_lists.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/events.h"
#include "toolkit/glyph_buttons.h"

namespace editor {

class ScriptDatabaseDialog;
class NovelScriptDatabaseDialog;

class BaseDatabaseModelSelectionPane : public toolkit::GroupComponent, public toolkit::ActionListener {
public:
    static constexpr int kListId = 1;
    static constexpr int kOpenButtonId = 2;
    static constexpr int kDropDownHeight = 220;
    static constexpr int kDefaultCaptionWidth = 70;

    BaseDatabaseModelSelectionPane();
    ~BaseDatabaseModelSelectionPane() override;

    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // A hidden pane hears of its size only once shown: a move lays it out at once.
    void setBounds(int x, int y, int width, int height) override;
    void paint(Graphics& g) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    // The "..." button: the database dialog over the pane's own window.
    void actionPerformed(toolkit::ActionEvent& event) override;

    // A caption set before the window is made is drawn left of the list, followed by ":".
    void setCaption(const std::string& text);
    std::string getCaption() const { return caption; }
    void setShowIds(bool value) { showIds = value; }

    // The text of the selected item.
    std::string getText() const override;
    // Selected item - 1: -1 for "None", -2 when nothing is selected.
    int getSelectedScriptIndex();
    // The id of the chosen entry; -1 for "None", an empty list or nothing selected.
    int getSelectedScriptId();
    // The chosen id names an entry of the database ("None" never does).
    bool hasValidScript();
    // The chosen entry's name in the current data language; "Null" for "None".
    std::u16string getSelectedScriptName();

    // Refills the list from the database: "None", then the entries; the selected position is
    // kept, cut to the new length (0 when it was "None" or nothing).
    virtual void fill(toolkit::ComboBox& list);
    // Runs the database dialog modally over owner with its first row at the selected entry,
    // then refills the list and chooses the entry of the id chosen before.
    virtual void openDialog(toolkit::HWND owner, toolkit::ComboBox& list);

    toolkit::ComboBox& getList() { return list; }
    toolkit::HamburgerButton& getOpenButton() { return openButton; }

protected:
    // The database the chooser reads and the dialog that edits it.
    virtual int entryCount() const = 0;
    virtual int idAt(int index) const = 0;
    virtual int indexOfId(int id) const = 0;
    virtual std::u16string nameAt(int index) const = 0;
    virtual void runDialog(toolkit::HWND owner, int initialIndex) = 0;

private:
    void layout();

    std::string caption;
    toolkit::ComboBox list;
    toolkit::HamburgerButton openButton;
    bool showIds = true;
    int captionWidth = kDefaultCaptionWidth;
};

template <class Database, class Dialog>
class DatabaseModelSelectionPane : public BaseDatabaseModelSelectionPane {
public:
    ~DatabaseModelSelectionPane() override = default;

protected:
    int entryCount() const override { return Database::getInstance().size(); }
    int idAt(int index) const override;
    int indexOfId(int id) const override { return Database::getInstance().indexOf(id); }
    std::u16string nameAt(int index) const override;
    void runDialog(toolkit::HWND owner, int initialIndex) override;
};

using ScriptSelectionPane = DatabaseModelSelectionPane<ScriptDatabase, ScriptDatabaseDialog>;
using NovelScriptSelectionPane = DatabaseModelSelectionPane<NovelScriptDatabase, NovelScriptDatabaseDialog>;

extern template class DatabaseModelSelectionPane<ScriptDatabase, ScriptDatabaseDialog>;
extern template class DatabaseModelSelectionPane<NovelScriptDatabase, NovelScriptDatabaseDialog>;

}  // namespace editor
