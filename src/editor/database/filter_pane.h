#pragma once
// FilterPane: the side pane of a record dialog that decides which rows are tinted. It holds an
// ordered list of criteria, each a caption and the control that edits it (a combo box, say);
// every command of its children is told to its listener, whose dialog then repaints its rows.
// No row is ever hidden by it: the dialog's matchesFilter reads the controls while painting.
#include <string>
#include <vector>

#include "toolkit/overwrap_pane.h"

namespace editor {

class FilterPane : public toolkit::OverwrapPane {
public:
    class FilterListener {
    public:
        virtual ~FilterListener() = default;
        virtual void onFilterChanged(FilterPane& pane) = 0;
    };

    struct Criterion {
        std::string name;
        toolkit::Component* component = nullptr;
        toolkit::HWND caption = nullptr;
    };

    FilterPane();
    ~FilterPane() override;

    bool create(toolkit::HWND parent) override;
    void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    // Adds a criterion; the pane does not own the component (its owner outlives the pane's
    // window). The component gets its window in pack when it has none yet.
    void addFilter(const std::string& name, toolkit::Component& component);
    void setFilterListener(FilterListener* value) { listener = value; }
    FilterListener* getFilterListener() const { return listener; }
    // Lays the criteria out top down (a caption row over each control) inside the pane's width
    // and grows the pane to hold them.
    void pack();
    const std::vector<Criterion>& getCriteria() const { return criteria; }

private:
    std::vector<Criterion> criteria;
    FilterListener* listener = nullptr;
};

}  // namespace editor
