/*
 * Refills combo boxes from freshly built entry lists. Each filler notes the old selection,
 * replaces the entries and lets a rule function turn the old index and the new count into the
 * index to select.
 */
#include "editor/database/choice_fillers.h"

#include <string>
#include <vector>

#include "database/database_choices.h"
#include "toolkit/combo_box.h"

namespace editor {

namespace {

// Refills the box; answers the entry that was selected before (-1: none).
int refill(toolkit::ComboBox& box, const std::vector<std::string>& entries) {
    // Read before the entries are removed, because emptying a combo box also loses its selection.
    const int previous = box.getSelectedIndex();
    box.removeAllItems();
    for (const std::string& entry : entries) box.addItem(entry);
    return previous;
}

}  // namespace

void fillEnemyChoices(toolkit::ComboBox& box) {
    const std::vector<std::string> entries = enemyChoiceEntries();
    box.setSelectedIndex(choiceAfterRefill(refill(box, entries), static_cast<int>(entries.size())));
}

void fillSkillChoices(toolkit::ComboBox& box) {
    const std::vector<std::string> entries = skillChoiceEntries();
    box.setSelectedIndex(choiceAfterRefill(refill(box, entries), static_cast<int>(entries.size())));
}

void fillScriptChoices(toolkit::ComboBox& box) {
    const std::vector<std::string> entries = scriptChoiceEntries();
    // The script rule gets one less than the number of entries: 5 entries pass 4.
    const int scripts = static_cast<int>(entries.size()) - 1;
    box.setSelectedIndex(scriptChoiceAfterRefill(refill(box, entries), scripts));
}

}  // namespace editor
