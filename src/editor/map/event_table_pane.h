#pragma once
// The "Event" tab of the main window: one row per event of the open floor (its cell and name,
// second name, kind, display position, trigger, hitbox, condition flag and list index). A
// selected row has the floor editor select its event; the two one-line views above the table
// rename it in both languages; the arrow buttons move it one place in the floor's event list,
// and both moved rows are written again.
#include <array>
#include <functional>

#include "editor/frame/editor_extensions.h"
#include "editor/text/text_editor.h"
#include "toolkit/component.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/tool_window.h"

class EventManager;
class GameEvent;

namespace editor {

class EventTablePane : public toolkit::Component, public PanePort, public TextEditorListener {
public:
    enum Column { NoColumn, NameColumn, Name2Column, TypeColumn, PriorityColumn, TriggerColumn, HitColumn,
                  ConditionsColumn, IndexColumn, kColumnCount };
    static constexpr int kStripHeight = 20;

    EventTablePane();
    ~EventTablePane() override;

    void setEventManager(EventManager* manager) { eventManager = manager; }
    // Asked for the open floor's events before every refresh (the frame's floor changes).
    void setEventManagerSource(std::function<EventManager*()> source) { eventManagerSource = std::move(source); }

    // PanePort
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    void recaption() override;

    void setListener(EventTableListener* value) { listener = value; }
    // All rows written again (after the floor's events were added, removed or changed, or
    // another floor was opened); no selection, buttons and views follow.
    void refresh();

    void applyTheme() override;
    void updateRow(int row);
    void updateButtons();
    void clearTextViews();
    void showEvent(int row);
    GameEvent* getEvent(int index) const;
    int getEventIndex(int row) const { return row; }
    EventTableListener* getListener() const { return listener; }
    toolkit::TableComponent& getTable() { return eventTable; }
    toolkit::DirectionButton& getUpButton() { return upButton; }
    toolkit::DirectionButton& getDownButton() { return downButton; }
    TextEditor& getNameView(int language) { return nameViews[language == 1 ? 1 : 0]; }

    // TextEditorListener: either view's text goes into both names of the selected event.
    void onTextChanged() override;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

private:
    void moveSelected(int step);

    EventManager* eventManager = nullptr;
    std::function<EventManager*()> eventManagerSource;
    EventTableListener* listener = nullptr;
    toolkit::ToolWindow toolWindow;
    toolkit::DirectionButton upButton;
    toolkit::DirectionButton downButton;
    std::array<TextEditor, 2> nameViews;
    toolkit::TableComponent eventTable;
};

}  // namespace editor
