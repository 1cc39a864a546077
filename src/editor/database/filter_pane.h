#pragma once
// FilterPane: the side pane of a record dialog that decides which rows are tinted. It holds an
// ordered list of criteria, each a caption and the control that edits it (a combo box, say);
// every command of its children is told to its listener, whose dialog then repaints its rows.
// No row is ever hidden by it: the dialog's matchesFilter reads the controls while painting.
#include <array>
#include <string>
#include <vector>

#include "editor/database/filter_rules.h"
#include "toolkit/combo_box.h"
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
    // Lays the criteria out from y 22 (under the title strip): the caption's string-table text
    // at (4, y), 130 x 18, its control at (4, y + 18); then sizes the pane to hold them
    // (22 + 38 per criterion + 8 high, at least each control's width + 8 wide).
    void pack();
    // The background, the dark title strip and "Filter" in white; a one-pixel frame.
    void paint(Graphics& g) override;
    const std::vector<Criterion>& getCriteria() const { return criteria; }

private:
    std::vector<Criterion> criteria;
    FilterListener* listener = nullptr;
};

// A filter pane of six choice lists whose entry 0 is "Unspecified"; the rules read their entries.
class ChoiceFilterPane : public FilterPane {
public:
    FilterCriteria getChosenEntries();
    toolkit::ComboBox& getChoice(int i) { return choices[static_cast<size_t>(i)]; }

protected:
    // Creates choice i (120 wide, height with its list), fills it after "Unspecified" and adds it.
    void addChoice(int i, const std::string& caption, const std::vector<std::string>& entries, int height);

private:
    std::array<toolkit::ComboBox, kFilterCriterionCount> choices;
};

// Type, Alignment, Activation skill, Special Power, Trait, Registerable.
class ItemFilterWindow : public ChoiceFilterPane {
public:
    bool create(toolkit::HWND parent) override;
};

// Type, Target, UsablePlace, AbilityChange, Rank, ResistanceFormula.
class SkillFilterWindow : public ChoiceFilterPane {
public:
    bool create(toolkit::HWND parent) override;
};

}  // namespace editor
