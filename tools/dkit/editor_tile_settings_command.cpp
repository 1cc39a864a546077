// dkit editor tile-settings: the tile settings sheet over a project's Data/EventFloor.xml,
// driven by steps as the author would operate it, with what it shows and what it keeps.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/event_floor_list.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor_sheet_shot.h"
#include "editor/map/event_tile_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"
#include "toolkit/property_sheet.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit::editor_tile_settings_command {

namespace {

namespace fs = std::filesystem;
using editor::BaseEventTileDialog;

// "\" as \\, TAB as \t, CR as \r, LF as \n.
std::string escaped(const std::string& text) {
    // Output fields are parted by tabs and records by line ends, so neither may appear raw inside
    // a field. Doubling the backslash keeps the result unambiguous: a real tab prints as \t, a
    // backslash followed by the letter t as \\t.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Converts first and escapes afterwards, so narrow and wide texts print in the same notation.
std::string escaped(const std::u16string& text) { return escaped(toMultiByte(text)); }

// Anything outside 0 to 2, such as the -1 of a box with no selection, gives "none".
const char* positionName(int position) {
    static const char* names[] = {"floor", "wall", "ceiling"};
    return position >= 0 && position <= 2 ? names[position] : "none";
}

// The last message the sheet showed (the list writer's refusal or failure).
class RecordingNotifier : public platform::Notifier {
public:
    // Keeps only the newest text; the title and the icon are dropped.
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override { last = text; }
    // Gives back the answer the caller passed in, so a question never halts the run waiting for a
    // user.
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
    std::string last;
};

// Notes the outcome of each save. The count lets the driver tell a press that led to no save at
// all from one whose save was refused, which `saved` alone cannot show.
class RecordingPage : public editor::MyrEventTileDialog {
public:
    bool save() override {
        saved = MyrEventTileDialog::save();
        // Stays set once a save has failed, even if a later one succeeds, because it decides the
        // exit code of the whole run.
        anySaveFailed |= !saved;
        ++saves;
        return saved;
    }
    bool saved = false;
    bool anySaveFailed = false;
    int saves = 0;
};

// Works from inside the sheet's own event loop, by way of a timer, because the call that shows the
// sheet does not return until the sheet is closed. The page and the notifier are held by reference
// and must outlive the driver; the steps are its own copy.
class TileSettingsDriver {
public:
    TileSettingsDriver(RecordingPage& page, RecordingNotifier& messages, std::vector<std::string> steps)
        : page(page), messages(messages), steps(std::move(steps)) {}

    // Runs every step once the page shows; a run that does not end the sheet is cancelled.
    void start() {
        // Fires every millisecond until the page has a visible window. It is stopped before the
        // steps run, since a step may spin the event loop and would otherwise start the run a
        // second time. It has no parent and is inside its own handler, hence deleteLater instead
        // of delete.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (!page.getHWND() || !page.getHWND()->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            run();
        });
        timer->start(1);
    }
    bool isValid() const { return valid; }

private:
    void run() {
        printShown();
        for (const std::string& step : steps) {
            // Leaves at once when the step closed the sheet: the remaining steps and the Cancel
            // below would have no window to work on.
            if (!runStep(step)) return;
        }
        pressSheetButton("Cancel");
        std::printf("closed\n");
    }

    // False when the step ended the sheet.
    bool runStep(const std::string& step) {
        // Splits at the first colon, so a text may hold more of them: "header:a:b" sets "a:b".
        const size_t colon = step.find(':');
        const std::string word = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        // A word's place here is the index of its check box in getFlagBox, so the order must not
        // change and there must be kFlagCount words.
        static const char* flagWords[] = {"dark", "map", "details", "floor", "sync"};
        if (word == "choose") {
            // std::stoi cannot throw here, because isStep lets through only one to five digits, at
            // most 99999.
            page.getPalette().selectTile(std::stoi(value), true);
            printShown();
        } else if (word == "name") {
            page.getNameField().setText(value);
        } else if (word == "header" || word == "footer") {
            (word == "header" ? page.getHeaderEditor() : page.getFooterEditor()).setText(std::u16string_view(toWide(value)));
        } else if (word == "position") {
            // isStep has admitted only the three names, so the last branch can only mean the
            // ceiling.
            const int row = value == "floor" ? 0 : value == "wall" ? 1 : 2;
            toolkit::ComboBox& box = page.getDisplayPositionBox();
            box.setSelectedIndex(row);
            // By Windows convention a selection set from code raises no change notice, so the one
            // that a user's pick would cause is sent by hand. The control id in it is 0; the box
            // is identified by its handle.
            toolkit::sendMessage(page.getHWND(), toolkit::WM_COMMAND, toolkit::makeWParam(0, toolkit::CBN_SELCHANGE),
                                 reinterpret_cast<toolkit::LPARAM>(box.getHWND()));
        } else if (word == "type") {
            // Steps can reach types 0 to 2 only, although printShown can also name a fourth, the
            // treasure box.
            const int type = value == "default" ? 0 : value == "normal" ? 1 : 2;
            page.getScriptTypeButton(type).click(false);
        } else if (word == "texture") {
            BaseEventTileDialog::GameResourcePane& pane = page.getTexturePane();
            // "none" stands for an empty path. The notice that follows goes to the pane and not to
            // the page, as the file box belongs to the pane.
            pane.setPath(value == "none" ? std::string() : value);
            toolkit::sendMessage(pane.getHWND(), toolkit::WM_COMMAND, toolkit::makeWParam(0, toolkit::CBN_SELCHANGE),
                                 reinterpret_cast<toolkit::LPARAM>(pane.getFileBox().getHWND()));
        } else if (word == "ok" || word == "apply") {
            // The count is taken before the press: if it has not grown, the sheet did not ask the
            // page to save and neither "saved" nor "not saved" is printed.
            const int before = page.saves;
            pressSheetButton(word == "ok" ? "OK" : "Apply");
            if (page.saves > before) {
                if (page.saved) std::printf("saved\n");
                else std::printf("not saved: %s\n", escaped(messages.last).c_str());
            }
            if (word == "ok") {
                // A sheet that is still visible after OK is reported as kept open, and the steps
                // after this one go on working on it.
                const bool open = page.getHWND() && page.getHWND()->isVisible();
                std::printf("%s\n", open ? "kept open" : "closed");
                if (!open) return false;
            }
        } else if (word == "cancel") {
            pressSheetButton("Cancel");
            std::printf("closed\n");
            return false;
        } else {
            // Only the flag words are left at this point. A click toggles the box, so it is made
            // only when the state differs: "dark:1" on a box already checked does nothing.
            for (int i = 0; i < BaseEventTileDialog::kFlagCount; ++i) {
                if (word != flagWords[i]) continue;
                toolkit::CheckBox& box = page.getFlagBox(i);
                if (box.isSelected() != (value == "1")) box.click(false);
            }
        }
        return true;
    }

    void printShown() {
        // With no kind on show the fields hold nothing to report, so only the index is printed.
        if (!page.isShowingKind()) {
            std::printf("shown %d none\n", page.getCurrentIndex());
            return;
        }
        std::string checks;
        // One digit per box in the order of flagWords: "10100" means that dark and details are
        // checked.
        for (int i = 0; i < BaseEventTileDialog::kFlagCount; ++i) checks += page.getFlagBox(i).isSelected() ? '1' : '0';
        const std::string texture = page.getTexturePane().getPath();
        toolkit::ComboBox& sprites = page.getSpriteBox();
        // Row 0 and a missing selection (-1) both print as "none"; only rows from 1 on are named.
        const int sprite = sprites.getSelectedIndex();
        static const char* types[] = {"default", "normal", "warp", "treasurebox"};
        const int type = page.getScriptType();
        std::printf("shown %d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", page.getCurrentIndex(),
                    escaped(page.getNameField().getText()).c_str(), texture.empty() ? "none" : escaped(texture).c_str(),
                    sprite > 0 ? escaped(sprites.getItemText(sprite)).c_str() : "none", checks.c_str(),
                    positionName(page.getDisplayPositionBox().getSelectedIndex()), type >= 0 ? types[type] : "none",
                    escaped(page.getHeaderEditor().getDocumentText()).c_str(),
                    escaped(page.getFooterEditor().getDocumentText()).c_str());
    }

    // By its caption, or by its id when the caption is translated.
    void pressSheetButton(const char* text) {
        // The buttons belong to the sheet and not to the page, so the search for their window
        // starts at the page's parent.
        pressDialogButton(toolkit::findDialogHost(page.getHWND()->parentWidget()), text);
    }

    RecordingPage& page;
    RecordingNotifier& messages;
    std::vector<std::string> steps;
    bool valid = true;
};

// Run on each step while the options are read, before any window exists. runStep has no error path
// and relies on this check, so a new step has to be added in both places.
bool isStep(const std::string& step) {
    static const char* words[] = {"choose", "name", "header", "footer", "dark", "map", "details", "floor",
                                  "sync", "position", "type", "texture"};
    const size_t colon = step.find(':');
    // Without a colon only the three button steps are valid; "ok:1" fails too, since "ok" is not
    // in the list above.
    if (colon == std::string::npos) return step == "ok" || step == "apply" || step == "cancel";
    const std::string word = step.substr(0, colon);
    const std::string value = step.substr(colon + 1);
    // The length limit keeps the number well inside an int, so "choose:123456" is refused. Whether
    // the list has such a tile is not checked here.
    if (word == "choose") return !value.empty() && value.size() < 6 && value.find_first_not_of("0123456789") == std::string::npos;
    if (word == "position") return value == "floor" || value == "wall" || value == "ceiling";
    if (word == "type") return value == "default" || value == "normal" || value == "warp";
    if (word == "dark" || word == "map" || word == "details" || word == "floor" || word == "sync")
        return value == "0" || value == "1";
    // Only name, header, footer and texture get this far; their values are free and may be empty.
    for (const char* known : words)
        if (word == known) return true;
    return false;
}

// Sets up the project, runs the sheet with the driver inside it, then prints every kind in memory.
// Bad arguments end the command before fonts or application are touched.
int tileSettingsCommand(const std::vector<std::string>& args) {
    const char* name = "editor tile-settings";
    std::string folder;
    std::vector<std::string> steps;
    OptionReader reader;
    reader.text("--project", folder).value("--step", [&steps](const std::string& step) {
        steps.push_back(step);
        return isStep(step);
    });
    std::vector<std::string> positional;
    if (!reader.read(args, positional) || !positional.empty() || folder.empty() || !fs::is_directory(folder))
        return usageError(name);
    fs::path project = folder;

    toolkit_gallery::pinFonts();
    auto application = startToolkitApplication();
    // The path is made absolute before the working folder changes; a relative one would afterwards
    // be resolved against the project itself.
    project = fs::weakly_canonical(fs::absolute(project));
    std::error_code ignored;
    fs::current_path(project, ignored);
    // Both folders are set before the two loads, which are given no project path: one takes no
    // argument, the other a bare file name.
    picture_io::setProjectFolder(project);
    GameDataIO::getInstance().setDataFolder(project / "Data");
    GameResourceManager::getInstance().load();
    MyrFloorList::getInstance().load("EventFloor.xml", 0);
    auto messages = std::make_shared<RecordingNotifier>();
    // Installed after the loading, so that it records only what comes up while the sheet is in
    // use.
    auto previous = platform::setNotifier(messages);

    RecordingPage page;
    TileSettingsDriver driver(page, *messages, steps);
    // Must come before sheet.show, which returns only when the sheet has closed; the timer started
    // here then fires in the sheet's event loop.
    driver.start();
    toolkit::PropertySheetDialog sheet;
    sheet.initialize(nullptr, StringTable::getNarrow("Tile Settings").c_str(), "IDD_DIALOG");
    sheet.addPage(page, "EventFloor");
    sheet.show(0);
    platform::setNotifier(previous);

    // Printed however the sheet ended, so a cancelled run shows what the list holds after it as
    // well.
    const MyrFloorList& kinds = MyrFloorList::getInstance();
    std::printf("kinds %d\n", kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        const MyrFloorData& k = *kinds.get(i);
        // This order fixes the meaning of the digits printed for a kind: "10100000" is dark and
        // visible in 2D, with all else off.
        const bool flags[] = {k.isDark(), k.isWarp(), k.isVisible2D(), k.isVisible3D(), k.isShowingDetails(),
                              k.isSyncWithLayer1(), k.isUseEditDialog(), k.isTreasureBox()};
        std::string digits;
        for (bool flag : flags) digits += flag ? '1' : '0';
        std::printf("%d\t%s\t%s\t%s\t%s\t%d\t%s\t%s\n", i, escaped(k.getName()).c_str(), escaped(k.getTexture()).c_str(),
                    escaped(k.getSprite()).c_str(), digits.c_str(), k.getDisplayPosition(),
                    escaped(k.getScriptBefore()).c_str(), escaped(k.getScriptAfter()).c_str());
    }
    // Pushes the results out before the sheet, the page and the application are torn down on
    // return.
    std::fflush(stdout);
    return page.anySaveFailed ? 1 : 0;
}

// The steps named in this help are written by hand and must be kept in line with isStep and
// runStep.
const Registration tileSettingsRegistration(
    {"editor tile-settings", "editor tile-settings --project DIR [--step STEP]...",
     "Runs the tile settings sheet over DIR's Data/EventFloor.xml. STEP: choose:I, name:TEXT, header:TEXT,\n"
     "footer:TEXT, dark|map|details|floor|sync:0|1, position:floor|wall|ceiling, type:default|normal|warp,\n"
     "texture:PATH|none, ok, apply, cancel (a run that does not end the sheet is cancelled). Prints the kind\n"
     "shown at opening and after each choose, what OK and Apply did, then the kinds in memory.",
     tileSettingsCommand});

}  // namespace

}  // namespace dkit::editor_tile_settings_command
