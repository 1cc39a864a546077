// dkit editor drive: a scripted run of the "Database" sheet (opened through command 221) on
// the real pages, of the resource manager or of the script and formula databases, offscreen:
// steps run once the window shows, as the author's input would, and every file of the project
// that a step changed is reported.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/editor_lists.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/database/attribute_page.h"
#include "editor/database/class_page.h"
#include "editor/database/skill_page.h"
#include "editor/database/database_sheet.h"
#include "editor/database/enemy_action_page.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/script_database_dialog.h"
#include "editor/database/enemy_page.h"
#include "editor/database/enemy_table_page.h"
#include "editor/database/item_page.h"
#include "editor/database/item_table_page.h"
#include "editor/database/game_icon_pane.h"
#include "editor/database/number_select_dialog.h"
#include "editor/text/ide.h"
#include "editor/text/text_field.h"
#include "editor/database/party_char_page.h"
#include "editor/database/race_page.h"
#include "editor/database/resource_manager_dialog.h"
#include "editor/database/state_page.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_main.h"
#include "map/game_resource_manager.h"
#include "editor_session.h"
#include "editor_sheet_shot.h"
#include "ide_buttons.h"
#include "key_chords.h"
#include "toolkit_command.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"
#include "toolkit/window_registry.h"

// Qt after the game data, whose records have a field named like one of Qt's keyword macros.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

namespace dkit::editor_drive_command {

namespace {

namespace fs = std::filesystem;
using editor::BaseGameDatabaseDialog;

// Shared by the registration at the end and by usageError, so that a usage error is reported under
// the name the command is registered with.
constexpr const char* kCommand = "editor drive";

// addStep in driveCommand fills this once validStep accepts the form. The value of a "files" or
// "folder" step is made absolute afterwards, so it can differ from text, which keeps the wording
// of the command line for Drive::fail.
struct Step {
    std::string word;   // without the dashes
    std::string value;  // the argument, if any
    std::string text;   // as given, for reports
};

// Digits only, so a sign, a space or an empty text is refused. The limit of nine digits keeps the
// largest value, 999999999, within a 32-bit int, so the atoi calls that follow a successful check
// cannot overflow, and a row or position read this way is never negative.
bool isNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits at the first equals sign, so the value may hold more of them: "nameField=a=b" gives
// "nameField" and "a=b". An empty value is accepted, an empty name is not. On false both outputs
// are left untouched.
bool splitAssignment(const std::string& text, std::string& name, std::string& value) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

// The steps without a value, and those that take one.
const std::vector<std::string>& bareSteps() {
    // driveCommand turns each of these words into an option without an argument, and validStep
    // accepts them by membership in this list. A new word also needs its branch in Drive::runStep;
    // without one it would reach the control lookup with an empty name and fail there.
    static const std::vector<std::string> words = {"rows", "list", "dump", "ok", "apply", "cancel", "reopen", "records"};
    return words;
}

const std::vector<std::string>& valueSteps() {
    // Each of these becomes an option with one argument. validStep needs a rule for each as well,
    // since a word it does not know falls through to its final false and makes the command line a
    // usage error.
    static const std::vector<std::string> words = {"tab",  "select", "set",    "click",        "items",  "files",  "folder",
                                                   "menu", "sort",   "filter", "table-select", "answer", "nested", "icon"};
    return words;
}

// Checks one step's form; false is a usage error.
bool validStep(const Step& step) {
    if (std::find(bareSteps().begin(), bareSteps().end(), step.word) != bareSteps().end()) return step.value.empty();
    std::string name, value;
    if (step.word == "tab") return editor::databaseSheetTab(step.value) >= 0;
    if (step.word == "select") return isNumber(step.value);
    // Only the NAME=VALUE form can be checked here. Whether the control exists and what values it
    // takes depends on the page in front when the step runs, so Drive::setControl judges the
    // value.
    if (step.word == "set") return splitAssignment(step.value, name, value);
    if (step.word == "click" || step.word == "items" || step.word == "files" || step.word == "folder") return !step.value.empty();
    if (step.word == "menu") return splitAssignment(step.value, name, value);
    if (step.word == "sort" || step.word == "filter") return splitAssignment(step.value, name, value) && isNumber(value);
    if (step.word == "table-select") {
        if (!splitAssignment(step.value, name, value)) return false;
        size_t start = 0;
        // Walks the comma-separated rows. For "1,4" the first pass checks "1" and moves start to
        // 2; the second finds no comma, so the count passed to substr is huge and is clipped to
        // the rest, "4". An empty part, as in "1,,4" or after a trailing comma, fails isNumber.
        while (true) {
            const size_t comma = value.find(',', start);
            if (!isNumber(value.substr(start, comma - start))) return false;
            if (comma == std::string::npos) return true;
            start = comma + 1;
        }
    }
    // One word serves two kinds of dialog: yes, no and cancel answer the questions the frame asks,
    // while a number is typed into a NumberSelectDialog. driveCommand and Drive::queueAnswer sort
    // them by the same isNumber test.
    if (step.word == "answer") {
        return step.value == "yes" || step.value == "no" || step.value == "cancel" || isNumber(step.value);
    }
    if (step.word == "nested") return step.value == "ok" || step.value == "cancel";
    if (step.word == "icon") return step.value == "none" || isNumber(step.value);
    return false;
}

// Keeps a value on one output line. Carriage returns are dropped, so CR LF and a bare LF both
// print as a backslash and an n, and a backslash in the text is doubled so that it cannot be
// mistaken for the start of such a break.
std::string escapeValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// A typed text: "\n" in the step is the author's line break.
std::string typedText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by an n is an escape here. Another backslash, also one at the
        // very end of the text, is kept as typed; the length test keeps the look-ahead within the
        // string.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // Written as CR LF for the text controls. The script branch of setControl strips the
            // CR again.
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "a,b,c" as its parts.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Always yields at least one part: an empty text gives a single empty string, and "1,,2" gives
    // three parts with an empty one in the middle. The parts are not checked for being numbers;
    // the callers compare the number of parts with what the control needs.
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// "0x" and up to eight hex digits.
std::optional<uint32_t> parseMask(const std::string& text) {
    // Three to ten characters means the prefix and one to eight digits, so the shifts below cannot
    // push a digit out of the 32 bits. The prefix must have a small x, while the digits may be in
    // either case.
    if (text.size() < 3 || text.size() > 10 || text.compare(0, 2, "0x") != 0) return std::nullopt;
    uint32_t mask = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // bytes above 127, hence the cast to unsigned char first.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up by four bits. For "0x1f" the mask is 1 after the
        // first digit and 1 * 16 + 15 = 31 after the second.
        mask = mask << 4 | static_cast<uint32_t>(digit);
    }
    return mask;
}

// A control of a page, by the name the steps use.
struct Control {
    // The kind is a promise about the real type behind window: controlValue, setControl and
    // runStep use it to choose a static_cast, which checks nothing at run time. An entry listed
    // with a kind that does not fit its class would therefore give undefined behaviour, not an
    // error message. A Pane is never cast; it is listed so that dump can show whether it is
    // visible and enabled.
    enum Kind { Text, Choice, Number, Table, Button, Icon, Pane, Check, Abilities, Editor, Mask, Scale, Dice, Script, Static };
    std::string name;
    Kind kind;
    toolkit::BaseWindow* window;
    // Used by controlValue for editors that are not a TextField; a TextField supplies its own
    // caption.
    std::u16string placeholder = {};  // an editor's hint
    toolkit::HWND handle = nullptr;   // a plain window (Static), which has no object

    // The object's window if there is an object, else the plain handle. The answer can be null,
    // which dump prints as "hidden", so callers test it before use.
    toolkit::HWND hwnd() const { return window ? window->getHWND() : handle; }
};

// Builds the table of names that the steps can address on one page. The page's class decides which
// branch applies, and the order of the entries is the order of the dump lines. The list is made
// anew on every call and holds raw pointers into the page, so it must not be kept beyond the
// page's life. Names have to be unique within a page because findControl takes the first match.
std::vector<Control> pageControls(toolkit::Dialog& page) {
    std::vector<Control> controls;
    if (auto* action = dynamic_cast<editor::EnemyActionDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &action->getNameField()});
        controls.push_back({"typeChoice", Control::Choice, &action->getTypeChoice()});
        for (int i = 0; i < editor::EnemyActionDialog::kActionCount; ++i) {
            // Indexed names count from 0 here, so the first choice is "action0".
            controls.push_back({"action" + std::to_string(i), Control::Choice, &action->getActionChoice(i)});
        }
    } else if (auto* tables = dynamic_cast<editor::EnemyTableDialog*>(&page)) {
        editor::EnemyTableTable& entries = tables->getEntryTable();
        controls.push_back({"nameField", Control::Text, &tables->getNameField()});
        controls.push_back({"enemyTable", Control::Table, &entries.getTable()});
        // A dotted name is a control that belongs to the table before the dot. It does not clash
        // with the cell addresses of tableCell, which need two dots with a number after each of
        // them.
        controls.push_back({"enemyTable.priority", Control::Number, &entries.getNumberField()});
        controls.push_back({"enemyTable.enemy", Control::Choice, &entries.getChoice()});
        controls.push_back({"enemyTable.plus", Control::Button, &entries.getToolbar().getPlusButton()});
        controls.push_back({"enemyTable.minus", Control::Button, &entries.getToolbar().getMinusButton()});
        controls.push_back({"enemyTable.up", Control::Button, &entries.getToolbar().getUpButton()});
        controls.push_back({"enemyTable.down", Control::Button, &entries.getToolbar().getDownButton()});
    } else if (auto* attributes = dynamic_cast<editor::AttributeDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &attributes->getNameField()});
        controls.push_back({"name2Field", Control::Text, &attributes->getName2Field()});
        controls.push_back({"iconPane", Control::Icon, &attributes->getIconPane()});
    } else if (auto* itemTables = dynamic_cast<editor::MyrItemTableDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &itemTables->getNameField()});
        controls.push_back({"goldField", Control::Number, &itemTables->getGoldField()});
        controls.push_back({"differenceField", Control::Number, &itemTables->getDifferenceField()});
        // Three sets of three controls, each numbered 0 to 2. Each set has its own loop so that
        // the dump lists all first items, then all last items, then the rates.
        for (int i = 0; i < 3; ++i) controls.push_back({"firstItem" + std::to_string(i), Control::Choice, &itemTables->getFirstItemBox(i)});
        for (int i = 0; i < 3; ++i) controls.push_back({"lastItem" + std::to_string(i), Control::Choice, &itemTables->getLastItemBox(i)});
        for (int i = 0; i < 3; ++i) controls.push_back({"rate" + std::to_string(i), Control::Number, &itemTables->getRateField(i)});
        editor::MyrTrapTablePnae& traps = itemTables->getTrapPane();
        controls.push_back({"trapTable", Control::Table, &traps.getTable()});
        controls.push_back({"trapTable.name", Control::Text, &traps.getNameField()});
        controls.push_back({"trapTable.name2", Control::Text, &traps.getOtherNameField()});
        controls.push_back({"trapTable.skill", Control::Choice, &traps.getSkillBox()});
        controls.push_back({"trapTable.script", Control::Choice, &traps.getScriptBox()});
        controls.push_back({"trapTable.scriptButton", Control::Button, &traps.getScriptButton()});
        controls.push_back({"trapTable.contents", Control::Choice, &traps.getContentsBox()});
        controls.push_back({"trapTable.target", Control::Choice, &traps.getTargetBox()});
    } else if (auto* enemies = dynamic_cast<editor::EnemyDatabaseDialog*>(&page)) {
        using editor::EnemyForm;
        controls.push_back({"nameField", Control::Text, &enemies->getNameField()});
        controls.push_back({"name2Field", Control::Text, &enemies->getName2Field()});
        controls.push_back({"raceChoice", Control::Choice, &enemies->getChoice(EnemyForm::Race)});
        controls.push_back({"itemTableChoice", Control::Choice, &enemies->getChoice(EnemyForm::ItemTable)});
        controls.push_back({"dropItemChoice", Control::Choice, &enemies->getChoice(EnemyForm::DropItem)});
        controls.push_back({"followerChoice", Control::Choice, &enemies->getChoice(EnemyForm::Follower)});
        controls.push_back({"followerRateField", Control::Number, &enemies->getFollowerRateField()});
        controls.push_back({"goldField", Control::Number, &enemies->getGoldField()});
        controls.push_back({"expField", Control::Number, &enemies->getExpField()});
        controls.push_back({"descriptionsButton", Control::Button, &enemies->getDescriptionsButton()});
        controls.push_back({"acField", Control::Number, &enemies->getAcField()});
        controls.push_back({"autoHealingField", Control::Number, &enemies->getAutoHealingField()});
        controls.push_back({"spellNullificationField", Control::Number, &enemies->getSpellNullificationField()});
        controls.push_back({"friendlyRateField", Control::Number, &enemies->getFriendlyRateField()});
        controls.push_back({"drainLevelField", Control::Number, &enemies->getDrainLevelField()});
        controls.push_back({"actionChoice", Control::Choice, &enemies->getChoice(EnemyForm::Action)});
        controls.push_back({"breathChoice", Control::Choice, &enemies->getChoice(EnemyForm::Breath)});
        controls.push_back({"runnableCheck", Control::Check, &enemies->getRunnableCheck()});
        controls.push_back({"callForHelpCheck", Control::Check, &enemies->getCallForHelpCheck()});
        controls.push_back({"criticalCheck", Control::Check, &enemies->getCriticalCheck()});
        controls.push_back({"abilityList", Control::Abilities, &enemies->getAbilityList()});
        controls.push_back({"registerableCheck", Control::Check, &enemies->getRegisterableCheck()});
        controls.push_back({"hpDice", Control::Dice, &enemies->getHpDice()});
        controls.push_back({"emergeDice", Control::Dice, &enemies->getEmergeDice()});
        controls.push_back({"attackCountField", Control::Number, &enemies->getAttackCountField()});
        controls.push_back({"damageDice", Control::Dice, &enemies->getDamageDice()});
        editor::TraitListView& traits = enemies->getTraitList();
        controls.push_back({"traitList", Control::Table, &traits.getTable()});
        controls.push_back({"traitList.kind", Control::Choice, &traits.getKindChoice()});
        controls.push_back({"traitList.data", Control::Choice, &traits.getDataChoice()});
        controls.push_back({"traitList.value", Control::Number, &traits.getValueField()});
        controls.push_back({"traitList.plus", Control::Button, &traits.getToolbar().getPlusButton()});
        controls.push_back({"traitList.minus", Control::Button, &traits.getToolbar().getMinusButton()});
        controls.push_back({"traitList.up", Control::Button, &traits.getToolbar().getUpButton()});
        controls.push_back({"traitList.down", Control::Button, &traits.getToolbar().getDownButton()});
        controls.push_back({"pictureChoice", Control::Choice, &enemies->getChoice(EnemyForm::Picture)});
        controls.push_back({"pictureButton", Control::Button, &enemies->getPictureButton()});
        controls.push_back({"preview", Control::Pane, &enemies->getPreview()});
        // The suffix is the language's index: "descriptions0" and "descriptions1".
        for (int language = 0; language < 2; ++language) {
            controls.push_back({"descriptions" + std::to_string(language), Control::Editor,
                                &enemies->getDescriptions().getEditor(language)});
        }
    } else if (auto* skills = dynamic_cast<editor::MyrCharSkillDialog*>(&page)) {
        editor::SkillLightSourcePane& light = skills->getLightSourcePane();
        controls.push_back({"nameField", Control::Text, &skills->getNameField()});
        controls.push_back({"name2Field", Control::Text, &skills->getName2Field()});
        controls.push_back({"typeChoice", Control::Choice, &skills->getTypeChoice()});
        controls.push_back({"specialTypeChoice", Control::Choice, &skills->getSpecialTypeChoice()});
        controls.push_back({"targetChoice", Control::Choice, &skills->getTargetChoice()});
        controls.push_back({"usablePlaceChoice", Control::Choice, &skills->getUsablePlaceChoice()});
        controls.push_back({"abilityChangeChoice", Control::Choice, &skills->getAbilityChangeChoice()});
        controls.push_back({"effectDiceWindow", Control::Dice, &skills->getEffectDiceWindow()});
        controls.push_back({"descriptionWindow", Control::Text, &skills->getDescriptionWindow().getTextArea()});
        controls.push_back({"description2Window", Control::Text, &skills->getDescription2Window().getTextArea()});
        controls.push_back({"rankField", Control::Number, &skills->getRankField()});
        controls.push_back({"mpCostField", Control::Number, &skills->getMpCostField()});
        controls.push_back({"successRateField", Control::Number, &skills->getSuccessRateField()});
        controls.push_back({"resistanceFormulaPane", Control::Pane, &skills->getResistanceFormulaPane()});
        controls.push_back({"resistanceFormulaPane.0", Control::Choice, skills->getResistanceFormulaPane().getPicker(0)});
        controls.push_back({"lightSourcePane", Control::Pane, &light});
        controls.push_back({"halfDoorField", Control::Number, &light.getHalfDoorField()});
        controls.push_back({"secretDoorField", Control::Number, &light.getSecretDoorField()});
        controls.push_back({"darknessField", Control::Number, &light.getDarknessField()});
        controls.push_back({"stateList", Control::Mask, &skills->getStateList()});
        controls.push_back({"attributeList", Control::Mask, &skills->getAttributeList()});
    } else if (auto* items = dynamic_cast<editor::MyrItemDialog*>(&page)) {
        using editor::ItemForm;
        editor::TraitListView& traits = items->getTraitList();
        controls.push_back({"nameField", Control::Text, &items->getNameField()});
        controls.push_back({"name2Field", Control::Text, &items->getName2Field()});
        controls.push_back({"uncertainName1", Control::Editor, &items->getUncertainName1()});
        controls.push_back({"uncertainName2", Control::Editor, &items->getUncertainName2()});
        controls.push_back({"kindChoice", Control::Choice, &items->getKindChoice()});
        controls.push_back({"subtypeChoice", Control::Choice, &items->getSubtypeChoice()});
        controls.push_back({"stockField", Control::Number, &items->getNumberField(ItemForm::Stock)});
        controls.push_back({"priceField", Control::Number, &items->getNumberField(ItemForm::Price)});
        controls.push_back({"alignmentChoice", Control::Choice, &items->getAlignmentChoice()});
        controls.push_back({"healingField", Control::Number, &items->getNumberField(ItemForm::Healing)});
        controls.push_back({"spButton", Control::Button, &items->getSpButton()});
        controls.push_back({"specialPowerChoice", Control::Choice, &items->getSpecialPowerChoice()});
        controls.push_back({"skillOnUseChoice", Control::Choice, &items->getSkillOnUseChoice()});
        controls.push_back({"breakingRateField", Control::Number, &items->getNumberField(ItemForm::BreakingRate)});
        controls.push_back({"usableForClassesCheck", Control::Check, &items->getUsableForClassesCheck()});
        controls.push_back({"registerableCheck", Control::Check, &items->getRegisterableCheck()});
        controls.push_back({"acField", Control::Number, &items->getNumberField(ItemForm::Ac)});
        controls.push_back({"hitBonusField", Control::Number, &items->getNumberField(ItemForm::HitBonus)});
        controls.push_back({"breathResistanceField", Control::Number, &items->getNumberField(ItemForm::BreathResistance)});
        controls.push_back({"abilityList", Control::Abilities, &items->getAbilityList()});
        controls.push_back({"cursedCheck", Control::Check, &items->getCursedCheck()});
        controls.push_back({"criticalCheck", Control::Check, &items->getCriticalCheck()});
        controls.push_back({"acFormulaCheck", Control::Check, &items->getAcFormulaCheck()});
        controls.push_back({"weaponGroup", Control::Pane, &items->getWeaponGroup()});
        controls.push_back({"rangeChoice", Control::Choice, &items->getRangeChoice()});
        controls.push_back({"attackCountField", Control::Number, &items->getNumberField(ItemForm::AttackCount)});
        controls.push_back({"damageDice", Control::Dice, &items->getDamageDice()});
        controls.push_back({"classList", Control::Mask, &items->getClassList()});
        controls.push_back({"traitList", Control::Table, &traits.getTable()});
        controls.push_back({"traitList.kind", Control::Choice, &traits.getKindChoice()});
        controls.push_back({"traitList.data", Control::Choice, &traits.getDataChoice()});
        controls.push_back({"traitList.value", Control::Number, &traits.getValueField()});
        controls.push_back({"traitList.plus", Control::Button, &traits.getToolbar().getPlusButton()});
        controls.push_back({"traitList.minus", Control::Button, &traits.getToolbar().getMinusButton()});
        controls.push_back({"traitList.up", Control::Button, &traits.getToolbar().getUpButton()});
        controls.push_back({"traitList.down", Control::Button, &traits.getToolbar().getDownButton()});
        controls.push_back({"descriptionWindow", Control::Text, &items->getDescriptionWindow().getTextArea()});
        controls.push_back({"description2Window", Control::Text, &items->getDescription2Window().getTextArea()});
    } else if (auto* classes = dynamic_cast<editor::MyrCharClassDialog*>(&page)) {
        editor::ClassLearningSkillTable& learning = classes->getLearningSkillTable();
        controls.push_back({"nameField", Control::Text, &classes->getNameField()});
        controls.push_back({"name2Field", Control::Text, &classes->getName2Field()});
        controls.push_back({"shortNameField", Control::Text, &classes->getShortNameField()});
        controls.push_back({"hpDiceField", Control::Number, &classes->getHpDiceField()});
        controls.push_back({"mpDiceField", Control::Number, &classes->getMpDiceField()});
        controls.push_back({"thiefLevelField", Control::Number, &classes->getThiefLevelField()});
        controls.push_back({"detectionLevelField", Control::Number, &classes->getDetectionLevelField()});
        controls.push_back({"requiredParameterView", Control::Pane, &classes->getRequiredParameterView()});
        controls.push_back({"specialSkillTable", Control::Table, &classes->getSpecialSkillTable()});
        for (int k = 0; k < editor::ClassForm::kExpFields; ++k) {
            // These names count from 1, unlike the other numbered controls: k = 0 is "exp1".
            controls.push_back({"exp" + std::to_string(k + 1), Control::Number, &classes->getExpField(k)});
        }
        controls.push_back({"alignmentTable", Control::Table, &classes->getAlignmentTable()});
        for (int row = 0; row < 2; ++row) {
            // One dot and a number, such as "formulaPane.0", is still an ordinary control name.
            // runStep looks for an exact name before it tries to read a cell address.
            controls.push_back({"formulaPane." + std::to_string(row), Control::Choice, classes->getFormulaPane().getPicker(row)});
        }
        controls.push_back({"learningSkillTable", Control::Table, &learning.getTable()});
        controls.push_back({"learningSkillTable.level", Control::Number, &learning.getNumberField()});
        controls.push_back({"learningSkillTable.skill", Control::Choice, &learning.getChoice()});
        controls.push_back({"learningSkillTable.plus", Control::Button, &learning.getToolbar().getPlusButton()});
        controls.push_back({"learningSkillTable.minus", Control::Button, &learning.getToolbar().getMinusButton()});
        controls.push_back({"learningSkillTable.up", Control::Button, &learning.getToolbar().getUpButton()});
        controls.push_back({"learningSkillTable.down", Control::Button, &learning.getToolbar().getDownButton()});
    } else if (auto* races = dynamic_cast<editor::MyrCharRaceDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &races->getNameField()});
        controls.push_back({"name2Field", Control::Text, &races->getName2Field()});
        controls.push_back({"shortNameField", Control::Text, &races->getShortNameField()});
        controls.push_back({"initialAttributeView", Control::Abilities, &races->getInitialAttributeView()});
        controls.push_back({"undeadCheck", Control::Check, &races->getUndeadCheck()});
        for (int i = 0; i < editor::MyrCharRaceDialog::kFields; ++i) {
            controls.push_back({"efficiency" + std::to_string(i), Control::Number, &races->getEfficiencyField(i)});
        }
        for (int i = 0; i < editor::MyrCharRaceDialog::kFields; ++i) {
            controls.push_back({"resistivity" + std::to_string(i), Control::Number, &races->getResistivityField(i)});
        }
    } else if (auto* states = dynamic_cast<editor::MyrCharStateDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &states->getNameField()});
        controls.push_back({"name2Field", Control::Text, &states->getName2Field()});
        controls.push_back({"iconPane", Control::Icon, &states->getIconPane()});
        controls.push_back({"priorityField", Control::Number, &states->getPriorityField()});
        controls.push_back({"templeBillField", Control::Number, &states->getTempleBillField()});
        controls.push_back({"nextStateChoice", Control::Choice, &states->getNextStateChoice()});
        controls.push_back({"deadFlagCheck", Control::Check, &states->getDeadFlagCheck()});
        for (int k = 0; k < editor::MyrCharStateDialog::kEditedMessages; ++k) {
            for (int language = 0; language < editor::MyrCharStateDialog::kLanguages; ++language) {
                // The language comes first and the message second, both from 0, so "message1_0" is
                // the first message in the second language. The hint travels with the entry
                // because controlValue is static, sees only the Control and could not ask the page
                // for it.
                controls.push_back({"message" + std::to_string(language) + "_" + std::to_string(k), Control::Editor,
                                    &states->getMessageEditor(language, k), states->getMessageHint(language, k)});
            }
        }
        controls.push_back({"actionRestrictionChoice", Control::Choice, &states->getActionRestrictionChoice()});
        controls.push_back({"hpRateField", Control::Number, &states->getHpRateField()});
        controls.push_back({"hpValueField", Control::Number, &states->getHpValueField()});
        controls.push_back({"attackFailureField", Control::Number, &states->getAttackFailureField()});
        controls.push_back({"spellFailureField", Control::Number, &states->getSpellFailureField()});
        controls.push_back({"skillFailureField", Control::Number, &states->getSkillFailureField()});
        controls.push_back({"damageRecoveryField", Control::Number, &states->getDamageRecoveryField()});
        controls.push_back({"actionRecoveryField", Control::Number, &states->getActionRecoveryField()});
        controls.push_back({"stepRecoveryField", Control::Number, &states->getStepRecoveryField()});
        controls.push_back({"battleOverCheck", Control::Check, &states->getBattleOverCheck()});
        controls.push_back({"townCheck", Control::Check, &states->getTownCheck()});
    } else if (auto* chars = dynamic_cast<editor::MyrPartyCharDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &chars->getNameField()});
        controls.push_back({"name2Field", Control::Text, &chars->getName2Field()});
        controls.push_back({"alignmentChoice", Control::Choice, &chars->getAlignmentChoice()});
        controls.push_back({"raceChoice", Control::Choice, &chars->getRaceChoice()});
        controls.push_back({"classChoice", Control::Choice, &chars->getClassChoice()});
        controls.push_back({"levelField", Control::Number, &chars->getLevelField()});
        controls.push_back({"ageField", Control::Number, &chars->getAgeField()});
        controls.push_back({"maxHpField", Control::Number, &chars->getMaxHpField()});
        controls.push_back({"expField", Control::Number, &chars->getExpField()});
        controls.push_back({"goldField", Control::Number, &chars->getGoldField()});
        controls.push_back({"abilityList", Control::Abilities, &chars->getAbilityList()});
        for (int type = 0; type < editor::MyrPartyCharDialog::kSpellTypes; ++type) {
            for (int level = 0; level < editor::MyrPartyCharDialog::kSpellLevels; ++level) {
                // The name gives the spell type and then the level, both from 0: "mp1_2" is
                // getSpellField(1, 2).
                controls.push_back({"mp" + std::to_string(type) + "_" + std::to_string(level), Control::Number,
                                    &chars->getSpellField(type, level)});
            }
        }
        editor::TableToolWindow& items = chars->getCarriedItems();
        controls.push_back({"itemTable", Control::Table, &items.getTable()});
        controls.push_back({"itemTable.choice", Control::Choice, &items.getChoice()});
        controls.push_back({"itemTable.plus", Control::Button, &items.getPlusButton()});
        controls.push_back({"itemTable.minus", Control::Button, &items.getMinusButton()});
        controls.push_back({"skillTable", Control::Table, &chars->getSkillTable()});
        controls.push_back({"stateList", Control::Mask, &chars->getStateList()});
    }
    // A chain of its own for windows that are not pages of the sheet. For them Drive::currentPage
    // answers the dialog itself, so the same names, steps and dump lines work without a tab in
    // front.
    if (auto* scripts = dynamic_cast<editor::ScriptDatabaseDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &scripts->getNameField()});
        controls.push_back({"name2Field", Control::Text, &scripts->getName2Field()});
        controls.push_back({"scriptEditor", Control::Script, &scripts->getEditor()});
    } else if (auto* formulas = dynamic_cast<editor::FormulaDatabaseDialog*>(&page)) {
        controls.push_back({"nameField", Control::Text, &formulas->getNameField()});
        controls.push_back({"formulaEditor", Control::Script, &formulas->getEditor()});
        // A label has no toolkit object, so window stays null and the handle is given instead. A
        // Static must not reach a branch that casts window; controlValue reads its text through
        // the handle, and setControl refuses it.
        controls.push_back({"exampleText", Control::Static, nullptr, {}, formulas->getExampleLabel()});
    }
    if (auto* resources = dynamic_cast<editor::GameResourceManagerDialog*>(&page)) {
        controls.push_back({"kindList", Control::Table, &resources->getKindList()});
        controls.push_back({"itemTable", Control::Table, &resources->getItemTable()});
        controls.push_back({"importButton", Control::Button, &resources->getImportButton()});
        controls.push_back({"importFolderButton", Control::Button, &resources->getImportFolderButton()});
        controls.push_back({"upButton", Control::Button, &resources->getUpButton()});
        controls.push_back({"downButton", Control::Button, &resources->getDownButton()});
        controls.push_back({"scaleField", Control::Scale, &resources->getScaleField()});
        controls.push_back({"flipCheck", Control::Check, &resources->getFlipCheck()});
        controls.push_back({"aspectCheck", Control::Check, &resources->getAspectCheck()});
    }
    // The record count's button, on the pages that have one.
    if (auto* records = dynamic_cast<BaseGameDatabaseDialog*>(&page); records && records->getMaximumButton().getHWND()) {
        // The list reaches this through the common base class, so it applies to whichever record
        // page is in front and comes after that page's own controls.
        controls.push_back({"maximumButton", Control::Button, &records->getMaximumButton()});
    }
    // The dialogs' own Apply (the sheet's belongs to the sheet, not to a page).
    if (dynamic_cast<editor::ScriptDatabaseDialog*>(&page) || dynamic_cast<editor::FormulaDatabaseDialog*>(&page)) {
        controls.push_back({"applyButton", Control::Button, &page.getApplyButton()});
    }
    return controls;
}

// Size and time of every file under the project, by path relative to it.
using FileStates = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

// A snapshot for reportWrites to compare with. A change shows as a new size or a new write time;
// the contents are not read. The error_code overloads keep the file system from throwing, and a
// folder that cannot be opened gives an empty map.
FileStates driveFileStates(const fs::path& folder) {
    FileStates states;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // generic_string uses forward slashes on each platform, which keeps the "wrote" lines the
        // same everywhere. The map sorts by this path, so the lines also come in a steady order.
        states[fs::relative(it->path(), folder, error).generic_string()] = {it->file_size(error),
                                                                              it->last_write_time(error)};
    }
    return states;
}

// What the drive opens: the sheet (on a tab, or the remembered one), the resource manager on a
// kind, or a text database dialog on a row.
struct Target {
    enum Window { Sheet, Resources, Scripts, Formulas };
    Window window = Sheet;
    // Tab and row are optional because their absence means something: no tab leaves the sheet on
    // the remembered one, and no row makes Drive::open pass 0 for scripts and -1 for formulas. The
    // kind is a plain int, as parseTarget insists on it for resources.
    std::optional<int> tab;
    int kind = 0;
    std::optional<int> row;
    std::string what;  // as given
};

// "database[:KEY]", "resources:KIND", "scripts[:ROW]", "formulas[:ROW]"; nullopt for anything else.
std::optional<Target> parseTarget(const std::string& what) {
    Target target;
    target.what = what;
    const size_t colon = what.find(':');
    const std::string head = what.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : what.substr(colon + 1);
    // Refuses a colon with nothing behind it, such as "scripts:". From here on an empty rest can
    // only mean that no colon was given.
    if (colon != std::string::npos && rest.empty()) return std::nullopt;
    if (head == "database") {
        if (!rest.empty()) {
            // databaseSheetTab answers a negative number for an unknown key, which the next line
            // turns into a parse failure. The stored value never leaves this function in that
            // case.
            target.tab = editor::databaseSheetTab(rest);
            if (*target.tab < 0) return std::nullopt;
        }
        return target;
    }
    if (head == "resources") {
        // The kind is required: without a colon rest is empty and isNumber refuses it. Kinds count
        // from 1 up to and including getResourceTypeCount(), so "resources:0" is refused too.
        if (!isNumber(rest) || std::atoi(rest.c_str()) < 1 || std::atoi(rest.c_str()) > getResourceTypeCount()) return std::nullopt;
        target.window = Target::Resources;
        target.kind = std::atoi(rest.c_str());
        return target;
    }
    if (head == "scripts" || head == "formulas") {
        // Only the form of the row is checked here; the record count is not known until the
        // databases have been loaded in the editor frame.
        target.window = head == "scripts" ? Target::Scripts : Target::Formulas;
        if (!rest.empty()) {
            if (!isNumber(rest)) return std::nullopt;
            target.row = std::atoi(rest.c_str());
        }
        return target;
    }
    return std::nullopt;
}

// "resources 4", "scripts", "formulas 1": what the open line names.
std::string announcedName(const Target& target) {
    // Starts from the text as given and replaces its first colon, so "formulas:1" is announced as
    // "formulas 1", while "scripts" stays as it is.
    std::string name = target.what;
    const size_t colon = name.find(':');
    if (colon != std::string::npos) name[colon] = ' ';
    return name;
}

// Runs the steps against one window at a time. open() starts two timers and then makes the call
// that shows the window, which returns when the window has closed; in between, tick() takes one
// step per timeout from inside the window's loop, and watch() answers dialogs that come up over
// it. run() handles the steps that are left once no window is open. The position in the list, the
// first failure and the queued answers are shared by these paths, all on the one GUI thread.
class Drive {
public:
    // Members are initialised in the order of their declaration, whatever the order in this list,
    // so project must stay declared before files. The snapshot reads this->project because the
    // parameter of the same name has already been moved from.
    Drive(fs::path project, Target target, std::deque<Step> steps)
        : project(std::move(project)), target(std::move(target)), steps(std::move(steps)), files(driveFileStates(this->project)) {
        installChoosers();
    }
    // The choosers are shared by all resource manager dialogs, and the installed ones capture
    // this. They must be put back before the object goes, or a later dialog would call into a
    // destroyed Drive.
    ~Drive() {
        editor::GameResourceManagerDialog::fileChooser() = savedFileChooser;
        editor::GameResourceManagerDialog::folderChooser() = savedFolderChooser;
    }

    // The first open() uses up steps until the window closes. What is left is handled here, where
    // just "reopen" and "records" make sense. With --ok --records --reopen --list, the first
    // window takes ok, this loop prints the records and opens the window again, and the second
    // window takes list and is then cancelled because no steps remain. A failure inside a window
    // ends the loop.
    int run(editor::AppFrame& frame) {
        // The lists the editor program reads at its start (scripts and formulas among them).
        editor::preloadDatabases();
        // Taken again after the preload, so that a file touched while the lists were being read is
        // not reported as the work of a step.
        files = driveFileStates(project);
        open(frame);
        while (!failed && next < steps.size()) {
            const Step& step = steps[next];
            if (step.word == "reopen") {
                // Must come before open(): tick() treats a "reopen" at the current position as the
                // end of the window's steps and would press Cancel at once.
                ++next;
                open(frame);
            } else if (step.word == "records") {
                ++next;
                printRecords();
            } else {
                // The step has not been consumed yet, so its index is next itself and not the one
                // before it.
                fail(next, "the sheet is not open");
            }
        }
        // Qualified because the member function fail hides the free one. The free function turns
        // the stored message into the command's exit status.
        if (failed) return dkit::fail(error);
        return 0;
    }

private:
    // Shows the window once and returns after it has closed. The timers are locals, so the lambdas
    // that capture this end with the call, and each reopened window starts with fresh ones.
    void open(editor::AppFrame& frame) {
        // Runs for each opening, so with "database:KEY" a reopened sheet starts on KEY again.
        // Without a key the sheet comes up on the tab it remembers, which lets a script check that
        // memory.
        if (target.tab) editor::setDatabaseStartTab(*target.tab);
        // Reset for each window: a reopened one prints its own open line, and an earlier ok must
        // not decide its closed line.
        announced = false;
        closeWord.clear();
        // Two timers: Qt never fires a timer again while its own timeout still runs, and a step
        // that opens a dialog runs that dialog's modal loop inside the driver's timeout. The
        // watcher answers such dialogs from outside it.
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [this] { tick(); });
        QTimer watcher;
        watcher.setInterval(2);
        QObject::connect(&watcher, &QTimer::timeout, [this] { watch(); });
        // Both timers must run before the window opens, since the call in the switch does not come
        // back until it has closed.
        driver.start();
        watcher.start();
        switch (target.window) {
        case Target::Resources: editor::editorExtensions().openResourceManager(frame.getHWND(), target.kind); break;
        case Target::Scripts: editor::editorExtensions().openScriptDatabaseDialog(frame.getHWND(), target.row.value_or(0)); break;
        case Target::Formulas: editor::editorExtensions().openFormulaDatabase(target.row.value_or(-1), {}, {}); break;
        case Target::Sheet: frame.onCommand(static_cast<toolkit::WPARAM>(editor::makeCommand(221, 0)), 0); break;
        }
        driver.stop();
        watcher.stop();
        // Covers what was written after the last step's own report, for example while the window
        // was closing. It also covers a step that failed, since tick() reports writes for
        // successful steps only.
        reportWrites();
        // closeWord is "ok" only when an ok step did close the window. A cancel step, the Cancel
        // pressed when the steps run out and the one after a failure all print "cancel".
        std::printf("closed %s\n", closeWord == "ok" ? "ok" : "cancel");
        if (target.window == Target::Sheet) std::printf("start-tab %d\n", editor::getDatabaseStartTab());
        std::fflush(stdout);
    }

    // The window's title: the sheet's, the resource manager's or a text database's.
    std::string title() const {
        // Read through the string table, not written out as literals, so that the search for the
        // window uses the table's text.
        switch (target.window) {
        case Target::Resources: return StringTable::getNarrow("Resource Manager");
        case Target::Scripts: return StringTable::getNarrow("ScriptDatabase");
        case Target::Formulas: return StringTable::getNarrow("FormulaDatabase");
        case Target::Sheet: break;
        }
        return StringTable::getNarrow("Database");
    }

    // The window the drive opened, while it shows.
    toolkit::DialogHost* sheetHost() const { return dynamic_cast<toolkit::DialogHost*>(visibleDialog(title().c_str())); }

    // Null for the three windows without tabs and while the sheet is not showing. runStep turns
    // that into a failure of the tab step.
    QTabBar* tabs() { return sheetHost() && target.window == Target::Sheet ? sheetHost()->findChild<QTabBar*>() : nullptr; }

    // The sheet's page in front, or the dialog itself.
    toolkit::Dialog* currentPage() {
        if (target.window != Target::Sheet) return dynamic_cast<toolkit::Dialog*>(toolkit::findObject(sheetHost()));
        return frontSheetPage(sheetHost());
    }

    // The resource manager's file and folder choosers answer what --files and --folder queued.
    void installChoosers() {
        // The previous choosers are kept first, because fileChooser() and folderChooser() give
        // references to the shared ones and the assignments below overwrite them.
        savedFileChooser = editor::GameResourceManagerDialog::fileChooser();
        savedFolderChooser = editor::GameResourceManagerDialog::folderChooser();
        // The answer is a list: the folder first, then the file names relative to it. With
        // /a/x.png and /a/b/y.png queued it is "/a", "x.png", "b/y.png". The folder is the parent
        // of the first file queued. With no files queued the list is empty.
        editor::GameResourceManagerDialog::fileChooser() = [this](toolkit::HWND, int, const std::string&) {
            std::vector<std::string> answer;
            if (chosenFiles.empty()) return answer;
            const fs::path folder = fs::absolute(chosenFiles.front()).parent_path();
            answer.push_back(folder.string());
            for (const std::string& file : chosenFiles) answer.push_back(fs::absolute(file).lexically_relative(folder).generic_string());
            // The whole queue goes into one answer, as several files picked at once. To answer two
            // choosers, the second group of files steps has to come after the step that used up
            // the first.
            chosenFiles.clear();
            return answer;
        };
        // One folder per call, in the order queued, unlike the files. With none left the answer is
        // an empty string.
        editor::GameResourceManagerDialog::folderChooser() = [this](toolkit::HWND, const std::string&) {
            if (chosenFolders.empty()) return std::string();
            const std::string folder = fs::absolute(chosenFolders.front()).string();
            chosenFolders.pop_front();
            return folder;
        };
    }

    // Runs the next step on the driver timer. While a dialog that a step opened is up, the step
    // waits inside that dialog's modal run and the watcher answers the dialog.
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        toolkit::DialogHost* host = sheetHost();
        // The tick passes, and the next one tries again 2 ms later, when the window is not up,
        // when a step is still running (a step can spin the event loop) or when another modal
        // dialog is in front. A window that shows without being modal is accepted, since modal is
        // then null.
        if (!host || busy || (modal && modal != host)) return;
        busy = true;
        // Printed on the first tick that finds the window, because the current tab can be read
        // from the tab bar only then. It comes before the first step's output.
        if (!announced) {
            announced = true;
            if (target.window != Target::Sheet) std::printf("open %s\n", announcedName(target).c_str());
            else std::printf("open database %s\n", editor::databaseSheetKeys()[static_cast<size_t>(tabs()->currentIndex())].c_str());
        }
        // Nothing more can be done in this window: a step failed, the steps are used up, or the
        // next one asks for a new window. "reopen" is left in place for run() to consume.
        if (failed || next >= steps.size() || steps[next].word == "reopen") {
            pressSheetButton("Cancel");
        } else {
            // The position moves on before the step runs. While the step waits in a dialog it
            // opened, currentStep() then names it as next - 1, and a step that closes the window
            // is not repeated in the next one.
            const size_t index = next++;
            runStep(index);
            // A failure can also come from a dialog answered while the step was waiting, so failed
            // is read again after runStep instead of taking a result from it. The window is then
            // cancelled in the same tick, without waiting for the next.
            if (!failed) reportWrites();
            if (failed) pressSheetButton("Cancel");
        }
        std::fflush(stdout);
        busy = false;
    }

    // A dialog over the sheet is answered from a timer of its own (a one-shot one), so that a
    // dialog its answer opens can be answered in turn.
    void watch() {
        // The counterpart of tick(): it acts exactly when a modal dialog other than the driven
        // window is in front. The answering flag allows one pending answer at a time, or the 2 ms
        // timer would queue several for the same dialog before the first has run.
        QWidget* modal = QApplication::activeModalWidget();
        toolkit::DialogHost* host = sheetHost();
        if (!host || !modal || modal == host || answering) return;
        answering = true;
        // The QPointer turns null if the dialog is destroyed before the one-shot timer fires, and
        // the lambda then does nothing; a dialog merely hidden by then is skipped as well.
        QTimer::singleShot(0, [this, target = QPointer<QWidget>(modal)] {
            // Cleared before the answer and not after it. The click in answerNested may open a
            // further dialog and wait in its loop, and watch() must be able to schedule an answer
            // for that one meanwhile.
            answering = false;
            if (target && target->isVisible()) answerNested(target);
        });
    }

    // The step that opened a dialog: the one running, or the last one run.
    size_t currentStep() const { return next > 0 ? next - 1 : 0; }

    // Ends a dialog that the drive cannot answer, or that an answer did not close, as a cancel,
    // and fails the step that opened it.
    void endUnanswered(QWidget* modal, const std::string& reason) {
        // The first failure is kept. With no steps at all there is no index that fail() could
        // name, so the bare reason becomes the error.
        if (!failed && !steps.empty()) fail(currentStep(), reason);
        else if (!failed) {
            failed = true;
            error = reason;
        }
        // done() ends the dialog's modal loop directly and not through a button that might refuse
        // again. The step waiting in that loop can then return and the drive can finish.
        if (auto* box = qobject_cast<QDialog*>(modal)) box->done(QDialog::Rejected);
        else modal->close();
    }

    // Chooses the answer by the dialog's type. A number dialog must have a queued number, an icon
    // dialog takes a queued icon if there is one, and anything else takes the next "nested" word
    // or, failing that, a cancel. A window without a toolkit dialog behind it has no known
    // buttons, so it is closed and the step fails.
    void answerNested(QWidget* modal) {
        const std::string title = modal->windowTitle().toStdString();
        // Each dialog gets one answer. If the last one answered is in front again, its button did
        // not close it, and a second press could go on without end, so it is ended here. Being a
        // QPointer, answered turns null when the dialog is destroyed, so a new dialog at the same
        // address is not taken for the old one.
        if (modal == answered) {
            // Answered on an earlier tick and still open: it refused the answer.
            answered = nullptr;
            return endUnanswered(modal, "the dialog " + title + " did not close");
        }
        answered = modal;
        auto* dialog = dynamic_cast<toolkit::Dialog*>(toolkit::findObject(modal));
        if (!dialog) return endUnanswered(modal, "the window " + title + " cannot be answered");
        if (auto* number = dynamic_cast<editor::NumberSelectDialog*>(dialog)) {
            // There is no default for a number, unlike the cancel used for other dialogs: a
            // missing one fails the step that opened the dialog.
            if (numberAnswers.empty()) return endUnanswered(modal, "no --answer N for the dialog " + title);
            // Selecting first makes the inserted digits replace the number the dialog came up with
            // instead of joining it.
            number->getNumberField().getInner().selectAll();
            number->getNumberField().getInner().insertText(std::to_string(numberAnswers.front()));
            numberAnswers.pop_front();
            // Printed and flushed before the click, because the click can run further dialogs and
            // write files whose lines have to come after this one.
            std::printf("dialog %s ok\n", title.c_str());
            std::fflush(stdout);
            dialog->getOkButton().click(false);
            return;
        }
        std::string word = "cancel";
        // Only a queued icon is taken here. Without one the dialog goes on to the general answer
        // below, so --nested cancel, or nothing at all, closes an icon dialog too.
        if (auto* icons = dynamic_cast<editor::IconChoiceDialog*>(dialog); icons && !iconAnswers.empty()) {
            const int icon = iconAnswers.front();
            iconAnswers.pop_front();
            // queueAnswer stores "none" as -1. An icon number selects its tile and presses OK; -1
            // selects no tile and presses the Apply button instead. The line says "ok" in both
            // cases.
            if (icon >= 0) icons->tileSelected(icon);
            std::printf("dialog %s ok\n", modal->windowTitle().toStdString().c_str());
            std::fflush(stdout);
            if (icon >= 0) dialog->getOkButton().click(false);
            else dialog->getApplyButton().click(false);
            return;
        }
        // One word is used up per dialog, in the order queued, so a step that opens two dialogs
        // needs two nested steps before it unless the cancel default is wanted.
        if (!nestedAnswers.empty()) {
            word = nestedAnswers.front();
            nestedAnswers.pop_front();
        }
        std::printf("dialog %s %s\n", modal->windowTitle().toStdString().c_str(), word.c_str());
        std::fflush(stdout);
        (word == "ok" ? dialog->getOkButton() : dialog->getCancelButton()).click(false);
    }

    void pressSheetButton(const char* text) { pressDialogButton(sheetHost(), text); }

    // "sheet apply on|off": whether the sheet holds edits that Apply would write.
    void printSheetApply() {
        // The button is found by its control id and not by its caption, so the translation does
        // not matter. It is not in pageControls because it belongs to the sheet around the pages.
        for (QWidget* child : toolkit::getChildWindows(sheetHost())) {
            if (toolkit::getDlgCtrlId(child) != toolkit::Dialog::ApplyId) continue;
            std::printf("sheet apply %s\n", child->isEnabled() ? "on" : "off");
            return;
        }
    }

    // Records the failure and returns; nothing is thrown, so each caller has to leave right after
    // it. The index counts from 0 and the message from 1: index 2 of a click step reads "step 3
    // (--click NAME): ...". The index must be that of an existing step.
    void fail(size_t index, const std::string& reason) {
        failed = true;
        error = "step " + std::to_string(index + 1) + " (" + steps[index].text + "): " + reason;
    }

    // Prints files that are new or whose size or time differs from the last snapshot; a file that
    // has gone prints nothing. Replacing the snapshot at the end makes each change appear once,
    // next to the step that caused it.
    void reportWrites() {
        const FileStates now = driveFileStates(project);
        for (const auto& [name, state] : now) {
            const auto before = files.find(name);
            if (before == files.end() || before->second != state) std::printf("wrote %s\n", name.c_str());
        }
        files = now;
    }

    void printRecords() {
        // The counts are matched with databaseSheetKeys() by position alone. They must stay in the
        // order of those keys, with an entry for each one, since the loop below runs to the number
        // of keys and indexes this array with it.
        const int counts[] = {MyrCharacterList::getInstance().size(), SkillDatabase::getInstance().size(),
                              MyrItemList::getInstance().size(),       MyrCharClassList::getInstance().size(),
                              MyrCharRace::getInstance().size(),       MyrEnemyList::getInstance().size(),
                              EnemyActionList::getInstance().size(),   StateDatabase::getInstance().size(),
                              MyrAttributeList::getInstance().size(),  EnemyTableDatabase::getInstance().size(),
                              ItemTableList::getInstance().size()};
        for (size_t i = 0; i < editor::databaseSheetKeys().size(); ++i) {
            std::printf("records %s %d\n", editor::databaseSheetKeys()[i].c_str(), counts[i]);
        }
    }

    // Answers a copy, because the list it searches is a temporary that ends with the loop. The
    // name must match exactly; a cell address or a part of a script box is not found here and is
    // handled by tableCell and clickScriptPart.
    std::optional<Control> findControl(toolkit::Dialog& page, const std::string& name) {
        for (const Control& control : pageControls(page)) {
            if (control.name == name) return control;
        }
        return std::nullopt;
    }

    // The value part of a dump line. Where a control can also be set, the form is mostly the one
    // setControl reads, such as a position for a choice, "0x5" for a mask or "2,6,1" for dice, so
    // that a dumped value can serve as the next step's argument.
    static std::string controlValue(const Control& control) {
        switch (control.kind) {
        case Control::Text: return escapeValue(static_cast<toolkit::TextArea*>(control.window)->getName());
        case Control::Choice: {
            const int index = static_cast<toolkit::ComboBox*>(control.window)->getSelectedIndex();
            // A negative index means that nothing is selected. It is shown as "-" to keep it apart
            // from position 0.
            return index < 0 ? "-" : std::to_string(index);
        }
        case Control::Number: {
            auto* field = static_cast<toolkit::UpDownTextField*>(control.window);
            const std::string caption = field->getText();
            // The number comes first and the caption follows only when there is one, so a field
            // without a caption prints just its number.
            return std::to_string(field->getIntValue()) + (caption.empty() ? "" : " caption \"" + escapeValue(caption) + "\"");
        }
        case Control::Check: return static_cast<toolkit::StateButton*>(control.window)->isOn() ? "1" : "0";
        case Control::Scale: {
            char text[32];
            // One decimal is kept here, whereas a Number field is read with getIntValue and prints
            // none.
            std::snprintf(text, sizeof text, "%.1f", static_cast<toolkit::UpDownTextField*>(control.window)->getValue());
            return text;
        }
        case Control::Mask: {
            char text[16];
            auto* list = static_cast<toolkit::CheckBoxListView*>(control.window);
            std::snprintf(text, sizeof text, "0x%X", list->getCheckedMask());
            // The highlight part is left out when no bit of it is set. With bits 0 and 2 checked
            // and bit 2 highlighted the text is "0x5 highlight 0x4".
            if (list->getHighlightMask() == 0) return text;
            char highlight[24];
            std::snprintf(highlight, sizeof highlight, " highlight 0x%X", list->getHighlightMask());
            return std::string(text) + highlight;
        }
        case Control::Dice: {
            const Dice dice = static_cast<editor::DiceWindow*>(control.window)->getDice();
            return std::to_string(dice.number) + "," + std::to_string(dice.sides) + "," + std::to_string(dice.bonus);
        }
        case Control::Editor: {
            const std::u16string& text = static_cast<editor::TextEditor*>(control.window)->getDocumentText();
            std::string value = "\"" + escapeValue(toMultiByte(text)) + "\"";
            // A caption text field shows its caption while empty; other editors their hint.
            auto* field = dynamic_cast<editor::TextField*>(control.window);
            const std::u16string& placeholder = field ? field->getCaption() : control.placeholder;
            // The caption is added only for an empty text, so an editor showing its hint prints as
            // "" followed by caption and the hint, and the hint cannot be taken for content.
            if (text.empty() && !placeholder.empty()) value += " caption \"" + escapeValue(toMultiByte(placeholder)) + "\"";
            return value;
        }
        case Control::Abilities: {
            auto* view = static_cast<editor::AbilityListView*>(control.window);
            std::string numbers;
            // The separator goes before each number but the first, which gives the comma list that
            // setControl splits again.
            for (int i = 0; i < editor::AbilityListView::kCount; ++i) numbers += (i ? "," : "") + std::to_string(view->getValue(i));
            return numbers;
        }
        case Control::Icon: return std::to_string(static_cast<editor::GameIconPane*>(control.window)->getIcon());
        case Control::Script:
            return "\"" + escapeValue(toMultiByte(static_cast<editor::IDE*>(control.window)->getScriptText())) + "\"";
        case Control::Static: return "\"" + escapeValue(toolkit::getWindowText(control.handle)) + "\"";
        // Tables, buttons and panes have no single value. A table's contents come from the rows
        // step.
        default: return "-";
        }
    }

    // Sends the parent the message it would get from the control itself: the id and the
    // notification code packed in wParam, the window in lParam. setControl uses it after changes
    // made by code, so that the page handles them like the user's own. The call is synchronous;
    // the page has reacted when it returns.
    static void notifyCommand(toolkit::BaseWindow& control, int code) {
        const toolkit::HWND window = control.getHWND();
        toolkit::sendMessage(toolkit::getParentWindow(window), toolkit::WM_COMMAND,
                             toolkit::makeWParam(toolkit::getDlgCtrlId(window), code), reinterpret_cast<toolkit::LPARAM>(window));
    }

    // Goes from the general to the particular. Steps for the whole window or for the answer queues
    // come first, then those on the page's records, then those that name a control. The last group
    // shares the tests that the control exists and is enabled before its kind is checked. A step
    // reports trouble through fail() and returns, and tick() looks at the flag.
    void runStep(size_t index) {
        const Step& step = steps[index];
        toolkit::Dialog* page = currentPage();
        if (!page) return fail(index, "no page is in front");
        // Null on a page without a record list. The test further down turns that into a failure
        // for select and list, so those branches can use records without asking again.
        auto* records = dynamic_cast<BaseGameDatabaseDialog*>(page);
        if (step.word == "ok" || step.word == "cancel") {
            // Noted before the press, as the window is on its way out afterwards; open() reads it
            // once the window has closed.
            closeWord = step.word;
            pressSheetButton(step.word == "ok" ? "OK" : "Cancel");
            // A vetoed OK leaves the sheet open: its end is then a cancel.
            if (sheetHost()) closeWord.clear();
            return;
        }
        if (step.word == "apply") return pressSheetButton("Apply");
        if (step.word == "tab") {
            if (!tabs()) return fail(index, "the window has no tabs");
            // The step's form was checked by validStep, so the key gives a valid tab here.
            return tabs()->setCurrentIndex(editor::databaseSheetTab(step.value));
        }
        // This only queues. The files step must therefore stand before the click that opens the
        // chooser, for instance --files a.png --files b.png --click importButton.
        if (step.word == "files") return chosenFiles.push_back(step.value);
        if (step.word == "folder") return chosenFolders.push_back(step.value);
        if (step.word == "records") return printRecords();
        // Queued like the choosers' answers: the step has to come before the one that opens the
        // dialog, because that step does not return until the dialog has been answered.
        if (step.word == "answer" || step.word == "nested" || step.word == "icon") return queueAnswer(step);
        if (!records && (step.word == "select" || step.word == "list")) return fail(index, "the page in front has no records");
        if (step.word == "select") {
            const int row = std::atoi(step.value.c_str());
            // isNumber has already ruled out a sign, so the upper bound is the one left to check.
            // Rows count from 0, and a row equal to the count is refused.
            if (row >= records->getItemTable().getRowCount()) return fail(index, "there is no row " + step.value);
            // As a click on the row: the record table takes the focus, then the row is selected.
            records->getItemTable().setFocus();
            records->getItemTable().clearSelection();
            records->getItemTable().selectRow(row);
            return;
        }
        if (step.word == "list") {
            toolkit::Table& table = records->getItemTable();
            for (int i = 0; i < table.getRowCount(); ++i) {
                // The text of column 0 comes first, then " match" if the record meets the page's
                // filter, then its marker's colour; either addition is missing when it does not
                // apply.
                std::printf("record %d %s%s%s\n", i, table.getItemText(i, 0).c_str(), matchText(*page, i).c_str(),
                            markerText(*page, i).c_str());
            }
            return;
        }
        if (step.word == "rows") {
            for (const Control& control : pageControls(*page)) {
                if (control.kind == Control::Table) printRows(control.name, *static_cast<toolkit::Table*>(control.window));
            }
            return;
        }
        if (step.word == "dump") {
            for (const Control& control : pageControls(*page)) {
                const toolkit::HWND window = control.hwnd();
                // Three states: "hidden" if there is no window or it is not visible, else "on" or
                // "off" by whether it is enabled. A hidden control is thus never reported as on,
                // whatever its enabled flag says.
                const char* state = !window || !window->isVisible() ? "hidden" : window->isEnabled() ? "on" : "off";
                std::printf("control %s %s %s\n", control.name.c_str(), state, controlValue(control).c_str());
            }
            if (target.window == Target::Sheet) printSheetApply();
            return;
        }
        // For click and items the whole value is the name. The steps with an assignment overwrite
        // both variables below.
        std::string name = step.value, value;
        if (step.word == "set" || step.word == "sort" || step.word == "table-select" || step.word == "menu" ||
            step.word == "filter") {
            // The result is not needed: validStep let these words through only with a name and an
            // equals sign.
            splitAssignment(step.value, name, value);
        }
        if (step.word == "filter") return setFilter(index, *records, name, std::atoi(value.c_str()));
        // An exact control name wins. Only when there is none is the name tried as a cell address,
        // and if that does not fit either, the lookup below reports the missing control.
        if (step.word == "set" && !findControl(*page, name)) {
            if (std::optional<CellAddress> cell = tableCell(*page, name)) return setCell(index, *cell, value);
        }
        // Has to come before the lookup, because a name like "scriptEditor.run" is no entry of
        // pageControls. True means the click has been dealt with, even if it failed.
        if (step.word == "click" && clickScriptPart(index, *page, name)) return;
        const std::optional<Control> control = findControl(*page, name);
        if (!control) return fail(index, "no control " + name + " on this page");
        // A user could not operate a greyed control either, so set, click, items and the table
        // steps stop here instead of changing it behind the page's back.
        if (control->hwnd() && !control->hwnd()->isEnabled()) return fail(index, name + " is disabled");
        if (step.word == "set") return setControl(index, *control, value);
        if (step.word == "click") {
            // An icon pane is clicked through the button inside it. An --icon step queued
            // beforehand answers the icon dialog if that is what comes up.
            if (control->kind == Control::Icon) return static_cast<editor::GameIconPane*>(control->window)->getButton().click(false);
            if (control->kind != Control::Button) return fail(index, name + " is not a button");
            // If the button opens a modal dialog, this call stays inside it until watch() has had
            // it answered.
            static_cast<toolkit::StateButton*>(control->window)->click(false);
            return;
        }
        if (step.word == "items") {
            if (control->kind != Control::Choice) return fail(index, name + " is not a choice");
            auto* box = static_cast<toolkit::ComboBox*>(control->window);
            for (int i = 0; i < box->getItemCount(); ++i) std::printf("item %s %d %s\n", name.c_str(), i, box->getItemText(i).c_str());
            return;
        }
        // Of the words that get this far, only menu, table-select and sort are left, and they work
        // on a table.
        if (control->kind != Control::Table) return fail(index, name + " is not a table");
        auto* table = static_cast<toolkit::Table*>(control->window);
        if (step.word == "menu") return runRowMenu(index, *page, name, value);
        if (step.word == "table-select") {
            table->clearSelection();
            size_t start = 0;
            bool first = true;
            // For "2,5" the first pass reads row 2 and sets start to 2, the second finds no comma,
            // reads row 5 and leaves the loop. A row out of range fails the step at that point,
            // with the rows before it already selected.
            while (start <= value.size()) {
                const size_t comma = value.find(',', start);
                const int row = std::atoi(value.substr(start, comma - start).c_str());
                if (row >= table->getRowCount()) return fail(index, "there is no row " + std::to_string(row));
                // The first row as a click, the others as Ctrl+clicks (a drawn table's own
                // selectRow replaces the selection).
                if (first) table->selectRow(row);
                else table->toolkit::Table::selectRow(row);
                first = false;
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // Brings the resource manager's buttons into line with the new selection, so that a
            // click in the next step sees their right state.
            if (auto* resources = dynamic_cast<editor::GameResourceManagerDialog*>(page)) resources->updateButtons();
            return;
        }
        if (step.word == "sort") {
            // Sorting belongs to the BaseDataTable around the table, which is found as the object
            // of the table's parent window.
            auto* owner = dynamic_cast<editor::BaseDataTable*>(toolkit::findObject(toolkit::getParentWindow(table->getHWND())));
            if (owner) owner->sortByColumn(std::atoi(value.c_str()));
        }
    }

    // --menu NAME=ITEM: an item of a table's row menu, as the author would pick it.
    void runRowMenu(size_t index, toolkit::Dialog& page, const std::string& name, const std::string& item) {
        // Two outcomes are told apart: command stays 0 for an item the menu does not have, and ran
        // stays false for an item that exists but cannot be used now. This relies on the real
        // command ids not being 0.
        int command = 0;
        bool ran = false;
        if (auto* resources = dynamic_cast<editor::GameResourceManagerDialog*>(&page); resources && name == "itemTable") {
            using Dialog = editor::GameResourceManagerDialog;
            command = item == "open" ? Dialog::kOpen : item == "remove" ? Dialog::kRemove : 0;
            // The && keeps an unknown item, with command 0, from being run. The resource manager's
            // runMenuCommand itself answers whether the command could be carried out.
            ran = command && resources->runMenuCommand(command);
        } else if (auto* tables = dynamic_cast<editor::MyrItemTableDialog*>(&page); tables && name == "trapTable") {
            using Pane = editor::MyrTrapTablePnae;
            command = item == "up" ? Pane::kUp : item == "down" ? Pane::kDown : item == "clear" ? Pane::kClear : 0;
            // The trap table is asked first whether the item is enabled, so a greyed one is not
            // run and is reported below.
            ran = command && tables->getTrapPane().isMenuItemEnabled(command) && tables->getTrapPane().runMenuCommand(command);
        } else {
            return fail(index, name + " has no row menu");
        }
        if (!command) return fail(index, "no menu item " + item);
        if (!ran) return fail(index, "the menu item " + item + " is greyed");
    }

    // NAME.R.C: the check box of row R, column C of a table with check-box columns.
    struct CellAddress {
        toolkit::TableComponent* table;
        // Row and column are the numbers that the rows step shows: the row's index on its line,
        // and the cell's place between the bars counted from 0.
        int row;
        int column;
    };

    std::optional<CellAddress> tableCell(toolkit::Dialog& page, const std::string& name) {
        // Splits from the right, so the table's own name may hold dots. In "skillTable.3.1" the
        // last dot is at 12 and the one before at 10, which gives row "3", column "1" and the
        // table "skillTable".
        const size_t second = name.rfind('.');
        // A dot at position 0 has to be ruled out here: second - 1 would wrap round to the largest
        // size_t, and the next search would cover the whole text again.
        if (second == std::string::npos || second == 0) return std::nullopt;
        const size_t first = name.rfind('.', second - 1);
        if (first == std::string::npos) return std::nullopt;
        const std::string row = name.substr(first + 1, second - first - 1);
        const std::string column = name.substr(second + 1);
        if (!isNumber(row) || !isNumber(column)) return std::nullopt;
        const std::optional<Control> control = findControl(page, name.substr(0, first));
        if (!control || control->kind != Control::Table) return std::nullopt;
        // Only a TableComponent has columns that can carry check boxes. For another table the name
        // counts as no cell, and runStep reports it as an unknown control.
        auto* table = dynamic_cast<toolkit::TableComponent*>(static_cast<toolkit::Table*>(control->window));
        if (!table) return std::nullopt;
        return CellAddress{table, std::atoi(row.c_str()), std::atoi(column.c_str())};
    }

    void setCell(size_t index, const CellAddress& cell, const std::string& value) {
        if (value != "0" && value != "1") return fail(index, "the value must be 0 or 1");
        const toolkit::TableColumn* column = cell.table->getColumns().getColumn(cell.column);
        // A null column means that the number is out of range. It gets the same message as a
        // column without boxes.
        if (!column || !column->checkBoxes) return fail(index, "column " + std::to_string(cell.column) + " has no check boxes");
        if (!column->hasRow(cell.row)) return fail(index, "there is no row " + std::to_string(cell.row));
        if (!cell.table->isEnabled()) return fail(index, "the table is disabled");
        // Changes the stored state; the event below then tells the model's listeners, so that the
        // page takes up the toggle. The row is given twice because the event covers a range of
        // rows, here a single one.
        editor::setCellChecked(*cell.table, cell.row, cell.column, value == "1");
        if (toolkit::TableModel* model = cell.table->getModel()) {
            toolkit::TableModelEvent event(model, 0, cell.column, cell.row, cell.row, toolkit::TableModelEvent::CHECK_TOGGLED);
            model->fireTableChanged(event);
        }
    }

    // --filter NAME=ENTRY: picks the entry of the page's filter criterion and tints the rows again.
    void setFilter(size_t index, BaseGameDatabaseDialog& records, const std::string& name, int entry) {
        // The position in the list is the index passed to getChoice: "rank" is entry 4, so it
        // drives choice 4. The names must keep the order of the pane's choices, and the same goes
        // for itemNames below.
        static const std::vector<std::string> skillNames = {"type", "target", "usablePlace", "abilityChange", "rank",
                                                            "resistanceFormula"};
        auto* pane = dynamic_cast<editor::ChoiceFilterPane*>(records.getSidePane());
        if (!pane) return fail(index, "this page has no filter");
        // Two sets of names exist, and the pane's class picks one: an ItemFilterWindow uses the
        // item names, any other ChoiceFilterPane the skill names.
        const bool items = dynamic_cast<editor::ItemFilterWindow*>(pane) != nullptr;
        static const std::vector<std::string> itemNames = {"type", "alignment", "activationSkill", "specialPower", "trait",
                                                           "registerable"};
        const std::vector<std::string>& names = items ? itemNames : skillNames;
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) return fail(index, "no filter " + name + " on this page");
        toolkit::ComboBox& choice = pane->getChoice(static_cast<int>(found - names.begin()));
        if (entry >= choice.getItemCount()) return fail(index, "there is no entry " + std::to_string(entry));
        choice.setSelectedIndex(entry);
        // Called directly after the selection is set by code, so that the records are matched
        // against the new entry before the next step lists them.
        records.onFilterChanged(*pane);
    }

    // " match" for a named record that meets the page's filter.
    template <class Database, class Model>
    static bool matchOf(toolkit::Dialog& page, int row, bool& match) {
        // The return value says whether the page is of this database's type, and the verdict
        // itself goes into match. The two are separate so that matchText can stop at the type that
        // fits even when the record does not match.
        auto* records = dynamic_cast<editor::GameDatabaseDialog<Database, Model>*>(&page);
        if (!records) return false;
        Model* record = records->dataAt(row);
        editor::FilterPane* pane = records->getSidePane();
        // The && chain guards each step: no pane, no record or a record with an empty name gives
        // false without asking matchesFilter.
        match = pane && record && !records->getDataName(row).empty() && records->matchesFilter(*pane, *record);
        return true;
    }

    static std::string matchText(toolkit::Dialog& page, int row) {
        bool match = false;
        // Tries one page type after the other; || stops at the first that fits. A page of neither
        // type leaves match false, so nothing is added to its lines.
        matchOf<SkillDatabase, SkillModel>(page, row, match) || matchOf<MyrItemList, MyrItemModel>(page, row, match);
        return match ? " match" : "";
    }

    // " marker #rrggbb" for a record whose marker has a colour, on the sheet's pages with markers.
    template <class Database, class Model>
    static bool markerOf(toolkit::Dialog& page, int row, int& markerId) {
        // Works like matchOf: the result says whether the page has this type, and markerId is
        // written only if it does.
        auto* records = dynamic_cast<editor::GameDatabaseDialog<Database, Model>*>(&page);
        if (records) markerId = records->getMarkerId(row);
        return records != nullptr;
    }

    static std::string markerText(toolkit::Dialog& page, int row) {
        // Stays -1 on a page without markers. A negative id skips the lookup below, and a lookup
        // that finds nothing or a marker without a colour gives the same empty text.
        int markerId = -1;
        markerOf<MyrCharRace, MyrCharRaceData>(page, row, markerId) || markerOf<SkillDatabase, SkillModel>(page, row, markerId) ||
            markerOf<MyrItemList, MyrItemModel>(page, row, markerId);
        const MarkerModel* marker = markerId < 0 ? nullptr : MarkerDatabase::getInstance().getById(markerId);
        if (!marker || !marker->hasColor()) return "";
        return " marker " + toMultiByte(MarkerModel::formatColor(marker->getBackgroundColor()));
    }

    void printRows(const std::string& name, toolkit::Table& table) {
        // Fetched once before the loop, since the selection does not change while the rows are
        // printed. A table without a selected row gives an empty list and no line is marked.
        const std::vector<int> selected = table.getSelectedIndices();
        for (int i = 0; i < table.getRowCount(); ++i) {
            std::string cells;
            for (int c = 0; c < table.getColumnCount(); ++c) {
                cells += c ? "|" : "";
                // Only a drawn table has check-box columns, so the box is shown for those alone,
                // in front of the cell's text. A row with a checked box without text and then the
                // text Fire prints as "[x]|Fire".
                if (auto* drawn = dynamic_cast<toolkit::TableComponent*>(&table)) {
                    const toolkit::TableColumn* column = drawn->getColumns().getColumn(c);
                    if (column && column->checkBoxes) cells += editor::isCellChecked(*drawn, i, c) ? "[x]" : "[ ]";
                }
                cells += table.getItemText(i, c);
            }
            const bool isSelected = std::find(selected.begin(), selected.end(), i) != selected.end();
            std::printf("row %s %d %s%s\n", name.c_str(), i, cells.c_str(), isSelected ? " selected" : "");
        }
    }

    // --click NAME.run|stop|menu: a button of the script box's tool bar; NAME.error: a double
    // click on the first line of its output area. False when NAME is no script box.
    bool clickScriptPart(size_t index, toolkit::Dialog& page, const std::string& name) {
        // Splits at the last dot into the script box and the part of it. False leaves the name to
        // runStep's ordinary lookup: for "traitList.plus" the prefix is a table and no script box,
        // so the plus button is found there instead. An unknown part of a real script box fails
        // the step and still answers true.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) return false;
        const std::optional<Control> control = findControl(page, name.substr(0, dot));
        if (!control || control->kind != Control::Script) return false;
        auto* ide = static_cast<editor::IDE*>(control->window);
        const std::string part = name.substr(dot + 1);
        if (isIdeButton(part)) {
            for (const std::string& line : pressIdeButton(*ide, part)) std::printf("%s\n", line.c_str());
        } else if (part == "error") {
            // The output area takes the mouse in its viewport.
            QWidget* area = ide->getResultArea().getHWND();
            if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(area)) area = scrolled->viewport();
            const QPoint at(4, 4);
            // A double click reaches a Qt widget as press, release, double click and release, and
            // the whole sequence is sent in case the area depends on it. On a release the button
            // is the one let go and no longer counts as held, hence NoButton as the button state.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                      QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(area, &event);
            }
            // Lets work that the click has posted run first, so that the editor read next is the
            // one the double click brought to the front.
            QCoreApplication::processEvents();
            editor::ScriptEditor* current = ide->getCurrentEditor();
            const std::u16string file = current ? current->getDocument().getFileName() : std::u16string();
            // An editor without a file name holds the record's own script. For a file only its
            // last path part is printed, which keeps the project's folder out of the output.
            std::printf("current %s\n", file.empty() ? "(the record's script)"
                                                     : fs::path(toMultiByte(file)).filename().string().c_str());
        } else if (part == "ctrl-s") {
            // Typed into the script in front, then what the output area says.
            editor::ScriptEditor* current = ide->getCurrentEditor();
            if (current) pressChord(current->getHWND(), "Ctrl+S");
            // Posted events are handled before the output area is read, so that the line shows the
            // result of the key press.
            QCoreApplication::processEvents();
            std::printf("output %s\n", escapeActionText(ide->getResultArea().getDocumentText()).c_str());
        } else if (part == "font") {
            editor::ScriptEditor* current = ide->getCurrentEditor();
            // Prints the size the tool bar's field shows and the height of the font the editor in
            // front really has, so a script can compare the two. The second number is 0 when no
            // editor is in front.
            std::printf("font %d %d\n", ide->getToolWindow().getFontSize(), current ? current->getLogFont().height : 0);
        } else {
            fail(index, "no part " + part + " of " + control->name);
        }
        return true;
    }

    // Enters a value in the way that fits the control's kind. Text and numbers replace the
    // selected contents as typing would; a choice or an editor is changed by code and its parent
    // notified; a check box is clicked. Form errors, such as a wrong number of parts or a
    // malformed mask, are found before the control is touched.
    void setControl(size_t index, const Control& control, const std::string& value) {
        switch (control.kind) {
        case Control::Text: {
            auto* field = static_cast<toolkit::TextArea*>(control.window);
            field->selectAll();
            field->insertText(typedText(value));
            return;
        }
        case Control::Choice: {
            // Needed before atoi, because validStep checked only that the set step has a name and
            // an equals sign.
            if (!isNumber(value)) return fail(index, "the value must be a position");
            auto* box = static_cast<toolkit::ComboBox*>(control.window);
            const int position = std::atoi(value.c_str());
            if (position >= box->getItemCount()) return fail(index, "there is no position " + value);
            box->setSelectedIndex(position);
            // The selection was changed by code, so the page is told with the notification a
            // user's choice would send. That lets it refresh what depends on the choice.
            notifyCommand(*box, toolkit::CBN_SELCHANGE);
            return;
        }
        case Control::Number:
        case Control::Scale: {
            auto* field = static_cast<toolkit::UpDownTextField*>(control.window);
            // The value goes in as typed, without a check here, so a minus sign, a fraction or a
            // number out of range is for the field to deal with.
            field->getInner().selectAll();
            field->getInner().insertText(value);
            return;
        }
        case Control::Editor: {
            auto* editor = static_cast<editor::TextEditor*>(control.window);
            editor->setText(std::u16string_view(toWide(typedText(value))));
            // Sent after setText for the same reason as with a choice: the parent learns of the
            // new text through its usual handler.
            notifyCommand(*editor, toolkit::EN_CHANGE);
            return;
        }
        case Control::Script: {
            // The script editors keep LF line breaks.
            std::string text = typedText(value);
            // typedText has written each break as CR LF. Removing the CRs leaves the LF that the
            // script box expects.
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            static_cast<editor::IDE*>(control.window)->setScriptText(toWide(text));
            return;
        }
        case Control::Check: {
            if (value != "0" && value != "1") return fail(index, "the value must be 0 or 1");
            auto* box = static_cast<toolkit::StateButton*>(control.window);
            // Clicked only when the state differs, since a click on a box already in the wanted
            // state would turn it the other way. Going through the click, not setting the flag,
            // lets the page react.
            if (box->isOn() != (value == "1")) box->click(false);
            return;
        }
        case Control::Dice: {
            const std::vector<std::string> numbers = splitList(value);
            if (numbers.size() != 3) return fail(index, "three numbers N,S,B are needed");
            auto* dice = static_cast<editor::DiceWindow*>(control.window);
            // The parts go to the fields in the order number, sides, bonus, the one controlValue
            // prints: "2,6,1" puts 2, 6 and 1 into fields 0, 1 and 2.
            for (int i = 0; i < 3; ++i) {
                dice->getField(i).getInner().selectAll();
                dice->getField(i).getInner().insertText(numbers[size_t(i)]);
            }
            return;
        }
        case Control::Mask: {
            const std::optional<uint32_t> mask = parseMask(value);
            if (!mask) return fail(index, "the value must be a 0x hex mask");
            auto* list = static_cast<toolkit::CheckBoxListView*>(control.window);
            list->setCheckedMask(*mask);
            // The highlights are worked out again after the new check marks are in, so that a dump
            // right after this step shows both parts of the value up to date.
            list->refreshHighlights();
            return;
        }
        case Control::Table: {
            // A mask sets the check marks of the whole table at once. To set a single box, the
            // step names a cell as NAME.R.C and goes through setCell instead.
            const std::optional<uint32_t> mask = parseMask(value);
            auto* table = static_cast<toolkit::Table*>(control.window);
            if (!mask) return fail(index, "the value must be a 0x hex mask");
            table->setCheckedMask(*mask);
            return;
        }
        case Control::Abilities: {
            auto* view = static_cast<editor::AbilityListView*>(control.window);
            const std::vector<std::string> numbers = splitList(value);
            // The number of parts is compared before the loop, which keeps numbers[i] within the
            // list and avoids setting only some of the fields.
            if (numbers.size() != size_t(editor::AbilityListView::kCount)) return fail(index, "six numbers are needed");
            for (int i = 0; i < editor::AbilityListView::kCount; ++i) {
                toolkit::UpDownTextField* field = view->getField(i);
                // A view can be without entry fields, in which case getField gives null. Such a
                // view can still be dumped but not set.
                if (!field) return fail(index, control.name + " has no fields");
                field->getInner().selectAll();
                field->getInner().insertText(numbers[size_t(i)]);
            }
            return;
        }
        // Buttons, icon panes, plain panes and labels end here. An icon is changed with a click
        // step, with its --icon answer queued before it.
        default: return fail(index, control.name + " takes no value");
        }
    }

    // Each kind of answer has a queue of its own, so only the order within one kind matters. The
    // words yes, no and cancel match no branch on purpose: driveCommand has already collected them
    // and passed them to runInEditorFrame before the first step runs.
    void queueAnswer(const Step& step) {
        if (step.word == "icon") iconAnswers.push_back(step.value == "none" ? -1 : std::atoi(step.value.c_str()));
        else if (step.word == "answer" && isNumber(step.value)) numberAnswers.push_back(std::atoi(step.value.c_str()));
        else if (step.word == "nested") nestedAnswers.push_back(step.value);
    }

    // Must stay declared before files, whose initialiser in the constructor reads it.
    fs::path project;
    Target target;
    std::vector<std::string> chosenFiles;
    std::deque<std::string> chosenFolders;
    // What the two choosers were before installChoosers replaced them; the destructor puts them
    // back.
    editor::GameResourceManagerDialog::FileChooser savedFileChooser;
    editor::GameResourceManagerDialog::FolderChooser savedFolderChooser;
    std::deque<Step> steps;
    // The last snapshot that reportWrites compared with, brought up to date by each report.
    FileStates files;
    // The index of the first step not yet consumed. tick() and run() both advance it, each for the
    // steps it handles itself, so a step is consumed once even when windows are closed and
    // reopened in between.
    size_t next = 0;
    bool announced = false;
    // True while tick() is at work, so that a tick arriving from a nested event loop does not
    // start the next step in the middle of this one.
    bool busy = false;
    // Once set it stays set: tick() then only closes the window, and run() leaves its loop and
    // reports the error.
    bool failed = false;
    std::string error;
    std::string closeWord;
    std::deque<int> iconAnswers;
    std::deque<int> numberAnswers;
    // The dialog answered last, kept to notice one that did not close; see answerNested.
    QPointer<QWidget> answered;
    bool answering = false;
    std::deque<std::string> nestedAnswers;
};

// Reads the options and steps, then runs them in the editor frame. Everything that can be judged
// without the editor is judged first: the options, the form of each step, the target and the
// project's folder. A mistake there ends the command before a window is opened.
int driveCommand(const std::vector<std::string>& args) {
    std::vector<std::string> common;
    std::optional<std::string> what;
    std::deque<Step> steps;
    std::vector<platform::Answer> answers;
    fs::path project;
    OptionReader reader;
    for (const char* option : {"--project", "--settings", "--language"}) {
        reader.value(option, [&, option](const std::string& value) {
            // Compared as a string_view because option is a plain char pointer, and == on two
            // pointers would compare addresses. The project is noted here and also passed on in
            // common, so that the frame opens the same one.
            if (std::string_view(option) == "--project") project = value;
            common.push_back(option);
            common.push_back(value);
            return true;
        });
    }
    reader.text("--open", what);
    // Each step keeps its place among the others: the reader calls back in the order given.
    const auto addStep = [&](const std::string& word, const std::string* value) {
        // The pointer tells a step without an argument from one whose argument is empty. The text
        // is put together before value is changed below, so that failure messages show what was
        // typed.
        Step step{word, value ? *value : std::string(), "--" + word + (value ? " " + *value : std::string())};
        if (!validStep(step)) return false;
        // Chooser answers are taken from the folder dkit started in (the run moves into the
        // project).
        if (step.word == "files" || step.word == "folder") step.value = fs::absolute(step.value).string();
        // Word answers are collected for the frame, in the order given. The step still goes into
        // the list, where it keeps its place and number, but does nothing when its turn comes.
        if (step.word == "answer" && !isNumber(step.value)) {
            answers.push_back(step.value == "yes" ? platform::Answer::Yes
                              : step.value == "no" ? platform::Answer::No : platform::Answer::Cancel);
        }
        steps.push_back(step);
        return true;
    };
    for (const std::string& word : bareSteps()) {
        // The word is captured by copy, as the callback runs later, inside reader.read, when this
        // loop variable is gone. addStep can be captured by reference because it lives to the end
        // of the function.
        reader.values("--" + word, 0, [&addStep, word](const std::vector<std::string>&) { return addStep(word, nullptr); });
    }
    for (const std::string& word : valueSteps()) {
        reader.value("--" + word, [&addStep, word](const std::string& value) { return addStep(word, &value); });
    }
    std::vector<std::string> positional;
    if (!reader.read(args, positional) || !positional.empty() || !what) return usageError(kCommand);
    std::optional<Target> target = parseTarget(*what);
    if (!target) return usageError(kCommand);
    std::error_code error;
    // A project is recognised by its Data folder. With the error_code overload an unreadable path
    // counts as no project instead of throwing.
    if (project.empty() || !fs::is_directory(project / "Data", error)) return fail(project.string() + ": not a project");
    // Made absolute here: the frame's run may change the working folder.
    const fs::path absoluteProject = fs::absolute(project, error);
    // The target and the steps are moved into the Drive, so this callback can do its work only
    // once. The Drive is local to it, which means that the choosers are put back before
    // runInEditorFrame goes on.
    return runInEditorFrame(common, answers, [&](editor::AppFrame& frame) {
        Drive drive(absoluteProject, std::move(*target), std::move(steps));
        return drive.run(frame);
    });
}

// Ties the command's name, usage and help text to driveCommand. The steps are spelled out by hand
// in the text, so a word added to bareSteps or valueSteps has to be added here as well.
const Registration driveRegistration(
    {kCommand,
     "editor drive --project DIR --open database[:KEY]|resources:KIND|scripts[:ROW]|formulas[:ROW]\n"
     "    [--settings FILE] [--language PATH] STEP...",
     "Opens the Database sheet (command 221), the resource manager on kind KIND, or the script or\n"
     "formula database (commands 234, 236) on row ROW, offscreen and runs the steps as the author\n"
     "would (--files PATH and --folder DIR answer the resource manager's next file and folder\n"
     "choosers, --menu NAME=ITEM runs a row menu's item):\n"
     "--tab KEY, --select ROW, --set NAME=VALUE, --click NAME, --table-select NAME=ROW[,ROW...],\n"
     "--sort NAME=COLUMN, --filter NAME=ENTRY, --answer yes|no|cancel|N, --nested ok|cancel, --icon N|none,\n"
     "--items NAME, --rows, --list, --dump, --records, --ok, --apply, --cancel, --reopen. Prints open,\n"
     "wrote, message, question, dialog, control, row, item, record, records, closed and start-tab\n"
     "lines (docs/database_sheet.md). A script box NAME has parts to click: NAME.run, NAME.stop and\n"
     "NAME.menu (its tool-bar buttons; run prints \"output TEXT\"), NAME.error (a double click on the\n"
     "output's first line; prints \"current FILE\"), NAME.ctrl-s (Ctrl+S typed into the script in front;\n"
     "prints the output) and NAME.font (prints \"font FIELD EDITOR\", the sizes).",
     driveCommand});

}  // namespace

}  // namespace dkit::editor_drive_command
