/*
 * Casts spells outside battle through a phase number that update acts on each frame. An unfinished
 * result message comes first; otherwise the focused child is updated and then the step of the
 * current phase runs. The derived window supplies setPhase and the choosing steps, and fills in
 * the spell, the caster and the child windows that the steps here read. castSpell applies the
 * effect, shows its text and enters phase 5, which leads back to the spell list once the message
 * is finished. The free functions sort spells by type and filter and put their values into words.
 */
#include "game/menus/magic_menus.h"

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/file_logger.h"
#include "game/menus/menu_support.h"
#include "game/menus/map_history_pane.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "game/windows/game_label.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "rules/skill_effects.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kCannotUseHereText = 87;
constexpr unsigned kWhatText = 7;

bool changesParameter(const SkillModel& skill) {
    const int a = skill.getAbilityIndex();
    return (a >= 1 && a <= 6) || a == 9;
}

// Whether the character has learned the skill; ids beyond the learned-skill bitmap are logged
// and count as not learned.
bool hasLearned(const MyrCharacter& character, int skillId) {
    // The sign needs its own test: -3 / 8 is 0 in C++, so a small negative id would pass the byte
    // comparison.
    if (skillId < 0 || skillId / 8 >= MyrCharacterData::kSkillBytes) {
        FileLogger::getInstance().error(u"InvalidIdException: skill id is invalid");
        return false;
    }
    return character.isSkillLearned(skillId);
}

}  // namespace

std::u16string getTargetKindName(int kind) {
    static constexpr const char16_t* kNames[] = {u"One Enemy", u"Enemy Group", u"Enemy Party", u"One Character",
                                                 u"Group",     u"Party",       u"Self"};
    return kind >= 0 && kind <= 6 ? tr(kNames[kind]) : std::u16string();
}

std::u16string getStateNameByIndex(int index) {
    const StateModel* state = StateDatabase::getInstance().get(index);
    return state ? state->getLocalizedName() : u"Null";
}

int spellTypeIndex(const SkillModel& skill) {
    const int type = skill.getType();
    return type >= 2 && type <= 5 ? type - 2 : 4;
}

bool passesSpellFilter(const SkillModel& skill, int filterKey) {
    switch (filterKey) {
    // Healing needs a target kind on the party's side (3 to 6); a skill with ability index 7 aimed
    // at enemies (0 to 2) does not pass.
    case 2: {
        const int range = skill.getRange();
        return skill.getAbilityIndex() == 7 && range >= 3 && range <= 6;
    }
    case 3:
        return skill.getStateFlags() != 0;
    case 4:
        return skill.getSpecialType() == 6 || skill.getSpecialType() == 7 || changesParameter(skill);
    default:
        return true;
    }
}

std::vector<int> collectCastableSpells(const MyrParty& party, int filterKey) {
    std::vector<int> ids;
    std::vector<const MyrCharacter*> members;
    // Slots count as filled from the front: the first id of -1 ends the scan, while a slot with an
    // id but no member is skipped.
    for (int i = 0; i < MyrParty::kSlots && party.getCharacterId(i) != -1; ++i)
        if (const MyrCharacter* member = party.getMember(i)) members.push_back(member);
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (int index = 1; index < skills.size(); ++index) {
        const SkillModel* skill = skills.get(index);
        if (!skill || skill->getUsablePlace() == 0 || skill->getRank() == 0) continue;
        for (const MyrCharacter* member : members) {
            if (!hasLearned(*member, skill->getId())) continue;
            if (passesSpellFilter(*skill, filterKey)) ids.push_back(skill->getId());
            // The filter looks at the skill alone, so a second learner could not change the
            // answer; stopping here also keeps an id from being added once per learner.
            break;
        }
    }
    return ids;
}

std::u16string diceText(int count, int sides, int bonus) { return formatText("%dD%d+%d", count, sides, bonus); }

// ---- BaseMagicWindow ------------------------------------------------------------------------

BaseMagicWindow::BaseMagicWindow() {
    setClassName("GameWindowContainer");
    // A holder over the whole screen: only its children are drawn.
    setOpacity(0);
    partyWindow = &PartyStatusWindow::getInstance();
}

BaseMagicWindow::~BaseMagicWindow() = default;

// The result message is modal: until its document is finished it holds the focus and the method
// returns early, so neither the children nor the phase move on. That is why castSpell can show a
// text and set phase 5 at once; the refresh and the return to phase 1 wait for the message.
void BaseMagicWindow::update() {
    if (resultWindow && !resultWindow->document.isFinished()) {
        if (!resultWindow->isFocused()) resultWindow->setFocused(true);
        resultWindow->update();
        if (scriptInputState().isButtonBTyped()) resultWindow->clear();
        return;
    }
    if (resultWindow) resultWindow->setFocused(false);
    updateFocusedComponent();
    switch (phase) {
    case 0:
        handleLevelPhase();
        break;
    case 1:
        handleSpellPhase();
        break;
    case 2:
        handleCasterPhase();
        break;
    case 3:
        castSpell();
        break;
    case 4:
        handleTargetPhase();
        break;
    case 5:
        refreshSpellStates();
        setPhase(1);
        break;
    default:
        break;
    }
}

void BaseMagicWindow::showSpellDescription() {
    if (!spell) return;
    std::u16string effects;
    std::u16string names;
    const MyrAttributeList& attributes = MyrAttributeList::getInstance();
    // Bit i of the flags stands for the entry at index i, so flags of 5 name entries 0 and 2.
    // Sixteen bits are read, and an index without an entry is passed over.
    for (int i = 0; i < attributes.size() && i < 16; ++i)
        if ((spell->getAttributeFlags() & (1u << i)) != 0 && attributes.get(i))
            names += attributes.get(i)->getLocalizedName() + u" ";
    if (!names.empty()) effects += tr(u"Attributes") + u":" + names + u"\n";
    names.clear();
    const StateDatabase& states = StateDatabase::getInstance();
    for (int i = 0; i < states.size() && i < 16; ++i)
        if ((spell->getStateFlags() & (1u << i)) != 0 && states.get(i)) names += states.get(i)->getLocalizedName() + u"/";
    if (!names.empty()) {
        names.pop_back();
        effects += tr(u"States") + u":" + names + u"\n";
    }

    // Target kind 0 with dice 2, 6, 3 and a cost of 4 gives, untranslated, "One Enemy : 2D6+3
    // MP:4". A cost of 1 is left out.
    std::u16string title = getTargetKindName(spell->getRange()) + u" ";
    const Dice dice = spell->getEffectValueDice();
    // A fixed value (no dice to roll, as the light's strength) is shown as the number alone:
    // "0D0+200" read as a roll of no dice.
    if (dice.number <= 0 || dice.sides <= 0) {
        if (dice.bonus != 0) title += formatText(": %d", dice.bonus);
    } else {
        title += u": " + diceText(dice.number, dice.sides, dice.bonus);
    }
    if (spell->getMpCost() != 1) title += formatText(" MP:%d", spell->getMpCost());
    if (titleLabel) {
        WindowTreeLock lock(windowTreeMutex());
        titleLabel->setText(title);
        titleLabel->setVisible(true);
    }

    std::u16string description = spell->getDescription();
    if (!effects.empty()) {
        // Each effect line ends in a newline; the last one is dropped so the text does not end in
        // an empty line.
        effects.pop_back();
        description = description.empty() ? effects : description + u"\n" + effects;
    }
    if (descriptionWindow) {
        WindowTreeLock lock(windowTreeMutex());
        descriptionWindow->clear();
        descriptionWindow->setText(description);
        descriptionWindow->setVisible(!description.empty());
    }
}

void BaseMagicWindow::showResult(const std::u16string& text) {
    if (!resultWindow) return;
    WindowTreeLock lock(windowTreeMutex());
    resultWindow->clear();
    resultWindow->setText(text);
    resultWindow->setVisible(true);
    reportPlayEvent("message", text);
}

// The shared party window may have another parent, or none. Its focus is then set by hand, and
// cleared by hand when another child, or null, takes over.
void BaseMagicWindow::focusChild(GameWindow* child) {
    setFocusedComponent(child);
    if (partyWindow && partyWindow->getParent() != this) partyWindow->setFocused(child == partyWindow);
    if (partyWindow && child == partyWindow) partyWindow->setVisible(true);
}

void BaseMagicWindow::updatePartyWindow() {
    // As a child the party window is not stepped here; outside this window's children it needs
    // this extra update to react to input.
    if (partyWindow && partyWindow->getParent() != this && partyWindow->isFocused()) partyWindow->update();
}

MyrCharacter* BaseMagicWindow::memberAt(int slot) const {
    return party && slot >= 0 && slot < MyrParty::kSlots ? party->getMember(slot) : nullptr;
}

void BaseMagicWindow::reportSpellRows() {
    if (spellList && hasPlayEventSink()) reportPlayEvent("rows", spellList->describeRows());
}

void BaseMagicWindow::showAutomap() {
    // The spell is paid for and applied once without targets; its text is dropped.
    const bool viewerClosed = showAutomapChild(*this, automapPane, spell->getSpecialType(), [&] {
        std::vector<Battler*> none;
        rules::useSkill(*caster, *spell, none, true);
    });
    if (viewerClosed) setPhase(1);
}

// Runs every frame of phase 3 until it changes the phase. A spell for one character therefore
// returns with the phase unchanged while the player is still picking, and is cast in the frame the
// pick arrives.
void BaseMagicWindow::castSpell() {
    if (!spell || !caster) {
        setPhase(1);
        return;
    }
    if (spell->getSpecialType() == 4 || spell->getSpecialType() == 5) {
        showAutomap();
        return;
    }
    std::vector<Battler*> targets;
    switch (spell->getRange()) {
    case 3: {
        updatePartyWindow();
        // A party window without the focus means the player backed out of the pick, so nothing is
        // cast and the spell list returns.
        if (!partyWindow || !partyWindow->isFocused()) {
            setPhase(1);
            return;
        }
        if (!partyWindow->isPicked()) return;
        targets.push_back(memberAt(partyWindow->getPickedRow()));
        // The pick is read before resetState and then cleared, so that it does not serve for the
        // next spell.
        partyWindow->resetState();
        partyWindow->setFocused(false);
        break;
    }
    case 4:
    case 5:
        targets = partyTargets(party);
        break;
    case 6:
        targets.push_back(caster);
        break;
    // Target kinds 0 to 2 are enemies, which do not exist here; the spell is refused before
    // useSkill is reached.
    default:
        showResult(builtInText(kCannotUseHereText));
        setPhase(5);
        return;
    }
    std::u16string outcome = rules::useSkill(*caster, *spell, targets, true);
    // For these special types the text of useSkill is replaced outright. Otherwise an empty text
    // becomes "Done" if the skill changes a parameter, and the built-in "what" text if not.
    if (spell->getSpecialType() == 6 || spell->getSpecialType() == 7) outcome = tr(u"* Done *");
    if (outcome.empty()) outcome = changesParameter(*spell) ? tr(u"* Done *") : builtInText(kWhatText);
    // Form feeds in the outcome become line breaks, so the whole text is shown as lines of one
    // message.
    for (char16_t& c : outcome)
        if (c == u'\f') c = u'\n';
    if (!outcome.empty()) showResult(outcome);
    setPhase(5);
}

}  // namespace game
