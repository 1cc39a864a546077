#pragma once
// Fill a combo box with the enemy, skill or script chooser's entries and select by the
// chooser's refill rule (the entry selected before, as far as it still exists).
namespace toolkit {
class ComboBox;
}

namespace editor {

void fillEnemyChoices(toolkit::ComboBox& box);
void fillSkillChoices(toolkit::ComboBox& box);
void fillScriptChoices(toolkit::ComboBox& box);

}  // namespace editor
