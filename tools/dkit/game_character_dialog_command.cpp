// dkit game character-dialog: the character settings dialog on the active party of a
// project's save, driven by steps in command-line order, then every member as the save writes
// it.
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/database_choices.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "game/app/character_settings_dialog.h"
#include "game_character_dialog.h"
#include "platform/recording_notifier.h"
#include "project_start.h"
#include "toolkit/messages.h"
#include "toolkit/message_dispatch.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit_character_dialog {

namespace fs = std::filesystem;

// Separates two failures: no project data at all, and a project that opened with some files
// unread. The second lists every unread name, as in "cannot read A, B".
std::optional<std::string> openProjectData(const fs::path& project) {
    GameSystem::Report report;
    if (!dkit::openProject(project, &report, dkit::readOnlyOptions())) return "no project data in " + project.string();
    if (!report.unreadFiles.empty()) {
        std::string names;
        for (const std::string& name : report.unreadFiles) names += (names.empty() ? "" : ", ") + name;
        return "cannot read " + names;
    }
    return std::nullopt;
}

bool shoot(const std::string& file) {
    // Built on whichever party is active now, so the project has to be open before this call.
    game::app::CharacterSettingsDialog dialog(getActiveParty());
    if (!toolkit::Dialog::showModeless(nullptr, dialog)) return false;
    // Lets the pending layout and paint events run, so that the grab shows the finished dialog.
    QApplication::processEvents();
    // Grabs the top-level window that holds the dialog. The result is kept in a variable because
    // the dialog must still be closed, whether or not the file was written.
    const bool saved = dialog.getHWND()->window()->grab().save(QString::fromStdString(file), "PNG");
    dialog.close(0);
    return saved;
}

}  // namespace dkit_character_dialog

namespace game_character_dialog_command {

namespace {

namespace fs = std::filesystem;
using game::app::CharacterSettingsDialog;

// One option as given on the command line, kept as text. Its value is interpreted only when the
// step runs, since rows and boxes exist only in the open dialog; --ok and --close leave it empty.
struct Step {
    std::string option;
    std::string value;
};

// The numeric fields by name, in the dialog's order.
const std::map<std::string, int> kFields = {
    {"exp", 0}, {"gold", 1}, {"maxhp", 2}, {"level", 3}, {"age", 4},  {"str", 5},
    {"iq", 6},  {"piety", 7}, {"vit", 8},  {"agi", 9},   {"luck", 10},
};

// Cuts at the first "=": "str=18" gives "str" and "18", and "a=b=c" gives "a" and "b=c". Without
// an "=" it returns false and leaves both outputs alone.
bool split(const std::string& text, std::string& name, std::string& value) {
    const size_t at = text.find('=');
    if (at == std::string::npos) return false;
    name = text.substr(0, at);
    value = text.substr(at + 1);
    return true;
}

// One step on the open dialog; false for a step that does not apply.
bool runStep(CharacterSettingsDialog& dialog, const Step& step) {
    std::string name, value;
    int number = 0;
    if (step.option == "--member") {
        if (!dkit::parseInt(step.value, number)) return false;
        dialog.getMemberBox().setSelectedIndex(number);
        // In Win32 a combo box sends CBN_SELCHANGE for a user's choice but not for an index set by
        // code, so the notification is delivered by hand. The index comes first, for the handler
        // to find the new choice.
        dialog.onCommand(dialog.getMemberBox().getHWND(), CharacterSettingsDialog::kMemberBoxId, toolkit::CBN_SELCHANGE);
        return true;
    }
    // The remaining options share the NAME=VALUE form; --member, whose value is a bare number, has
    // already returned.
    if (!split(step.value, name, value)) return false;
    if (step.option == "--skill") {
        if (!dkit::parseInt(name, number) || (value != "on" && value != "off")) return false;
        // The command line gives a skill id, not a row, so each row's id is compared: "5=on" ticks
        // the row whose id is 5, wherever it stands in the table.
        for (int row = 0; row < dialog.getSkillTable().getRowCount(); ++row)
            if (getSkillIdAt(row) == number) dialog.getSkillTable().setChecked(row, value == "on");
        return true;
    }
    // Only --set is left here, and each of its targets takes a whole number, so the value is
    // parsed before the name is looked at.
    if (!dkit::parseInt(value, number)) return false;
    if (name == "class" || name == "race" || name == "alignment") {
        toolkit::ComboBox& box = name == "class"  ? dialog.getClassBox()
                                 : name == "race" ? dialog.getRaceBox()
                                                  : dialog.getAlignmentBox();
        box.setSelectedIndex(number);
        return true;
    }
    // Class, race and alignment are boxes and were handled above; other names map to a field
    // index, so "gold=50" sets field 1 to 50. An unknown name makes the step fail.
    const auto field = kFields.find(name);
    if (field == kFields.end()) return false;
    dialog.getField(field->second).setValue(number);
    return true;
}

// Collects the steps while reading the options and runs them afterwards on one open dialog. A
// malformed command line is thus refused before the application starts, while a bad step value
// shows up only when its turn comes.
int characterDialog(const std::vector<std::string>& args) {
    std::optional<fs::path> project;
    std::vector<Step> steps;
    bool closed = false;
    dkit::OptionReader reader;
    reader.value("--project", [&project](const std::string& value) {
        project = fs::absolute(value);
        return true;
    });
    // The dialog's steps run in command-line order; one --ok or --close ends them.
    for (const char* name : {"--set", "--skill", "--member"}) {
        // Captures name by value because the loop variable changes with each pass; the literal it
        // points to lives as long as the program. All three options append to one list, which is
        // what keeps their order.
        reader.value(name, [&steps, name](const std::string& value) {
            steps.push_back({name, value});
            return true;
        });
    }
    for (const char* name : {"--ok", "--close"}) {
        reader.values(name, 0, [&steps, &closed, name](const std::vector<std::string>&) {
            // Refuses a second ending, so "--ok --close" is a usage error.
            if (closed) return false;
            steps.push_back({name, {}});
            closed = true;
            return true;
        });
    }
    std::vector<std::string> words;
    if (!reader.read(args, words) || !words.empty()) return dkit::usageError("game character-dialog");
    if (!project || !closed) return dkit::usageError("game character-dialog");
    toolkit_gallery::pinFonts();
    auto application = dkit::startToolkitApplication();
    platform::ScopedRecordingNotifier notifier;
    if (auto problem = dkit_character_dialog::openProjectData(*project)) return dkit::fail(*problem);
    MyrParty* party = getActiveParty();
    {
        // The inner block destroys the dialog before the members are printed, so the output shows
        // the party as the dialog left it.
        CharacterSettingsDialog dialog(party);
        if (!toolkit::Dialog::showModeless(nullptr, dialog)) return dkit::fail("the dialog could not be made");
        for (const Step& step : steps) {
            if (step.option == "--ok") {
                // The OK command goes straight to the handler, whereas --close below travels as a
                // WM_CLOSE message, the way the close box does.
                dialog.onCommand(nullptr, toolkit::Dialog::OkId, 0);
            } else if (step.option == "--close") {
                toolkit::sendMessage(dialog.getHWND(), toolkit::WM_CLOSE, 0, 0);
            } else if (!runStep(dialog, step)) {
                // Ends the whole run at the first step that fails; no member is printed then.
                return dkit::usageError("game character-dialog");
            }
        }
        // The window handle is null once a step has closed the dialog; if it is still there, the
        // dialog is closed here.
        if (dialog.getHWND()) dialog.close(0);
    }
    // There may be no active party, in which case nothing is printed. Empty slots are passed over.
    for (int slot = 0; party && slot < party->getMemberCount(); ++slot) {
        if (const MyrCharacter* member = party->getMember(slot)) std::printf("%s\n", toMultiByte(member->writeXml()).c_str());
    }
    return 0;
}

// The field names in the help repeat kFields and the three box names in runStep, so a new field
// has to be added in both places.
const dkit::Registration gameCharacterDialogRegistration({
    "game character-dialog",
    "game character-dialog --project DIR [--set FIELD=N]... [--skill ID=on|off]... [--member N]... (--ok|--close)",
    "Shows the character settings dialog offscreen for the active party of DIR's save and runs the\n"
    "steps in order: --set FIELD=N (exp, gold, maxhp, level, age, str, iq, piety, vit, agi, luck; class,\n"
    "race and alignment take the box's index), --skill ID=on|off ticks the skill's row, --member N\n"
    "chooses that entry of the member box; --ok applies and closes, --close uses the close box. Then\n"
    "prints each member's Character element as the save writes it. Exit 1 when DIR holds no project\n"
    "data, 2 on bad options.",
    characterDialog,
});

}  // namespace

}  // namespace game_character_dialog_command
