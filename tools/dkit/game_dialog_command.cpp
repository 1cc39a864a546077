// dkit game config-dialog and dialog-shot: the game window's settings dialog run offscreen on a
// given settings file, read as the program's start-up reads it, driven by steps in
// command-line order, and what it left in force printed afterwards; or its picture.
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <QKeyEvent>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/key_assignment.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "game/app/accelerator_manager.h"
#include "game/app/config_dialog.h"
#include "game/app/gamepad_text_field.h"
#include "game/app/joystick.h"
#include "game/app/key_settings.h"
#include "game/app/script_dialog.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_settings.h"
#include "game/windows/window_settings.h"
#include "platform/ini_file.h"
#include "platform/recording_notifier.h"
#include "rules/game_system.h"
#include "toolkit/handles.h"
#include "toolkit/key_names.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "game_character_dialog.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace game_dialog_command {

namespace {

namespace fs = std::filesystem;
using namespace game::app;

// Holds the buttons of a --button step while the field polls.
class HeldButtons : public JoystickSource {
public:
    // Answers for whatever joystick number it is asked about, and reports success even when no
    // button is held.
    game::JoystickReading read(uint32_t) override {
        game::JoystickReading reading;
        reading.ok = true;
        reading.buttons = buttons;
        return reading;
    }
    // Bit 0 is button 1. configDialog changes the mask through its own pointer while the fields
    // read from this object.
    uint32_t buttons = 0;
};

struct Step {
    // The option's name with its dashes; the value stays unparsed until the step runs, and is
    // empty for --ok and --cancel.
    std::string option;
    std::string value;
};

// The Qt key and modifiers of a key name ("Ctrl+Left", "Num 5"); false for a name of no key.
bool qtKeyOfName(const std::string& name, int& qtKey, Qt::KeyboardModifiers& modifiers) {
    if (name == "Return") {  // the main keyboard's Enter, which the key names call "Enter"
        qtKey = Qt::Key_Return;
        modifiers = {};
        return true;
    }
    // The low byte is the virtual key and the higher bits are flags, which are split off below. A
    // low byte of 0 means the name is of no key.
    const uint16_t code = toolkit::keyNameToCode(toWide(name));
    const int virtualKey = code & 0xFF;
    if (virtualKey == 0) return false;
    const bool extended = (code & toolkit::kKeyExtendedName) != 0;
    modifiers = {};
    if (code & toolkit::kKeyShiftFlag) modifiers |= Qt::ShiftModifier;
    if (code & toolkit::kKeyCtrlFlag) modifiers |= Qt::ControlModifier;
    if (code & toolkit::kKeyAltFlag) modifiers |= Qt::AltModifier;
    // There is no direct way back from a virtual key here, so the search tries Qt keys through the
    // forward functions. The extended flag must match as well, because it tells apart keys that
    // share a virtual key, such as the arrows and their keypad twins.
    auto matches = [&](int key, bool keypad) {
        return toolkit::toVirtualKey(key, keypad) == virtualKey && toolkit::isExtendedKey(key, keypad, false) == extended;
    };
    // The main keyboard is tried before the keypad, so a key that matches on both is sent without
    // the keypad modifier. Printable keys come first in each round, then the range that starts at
    // Escape.
    for (bool keypad : {false, true}) {
        for (int key = 0x20; key < 0x7F; ++key) {
            if (!matches(key, keypad)) continue;
            qtKey = key;
            if (keypad) modifiers |= Qt::KeypadModifier;
            return true;
        }
        for (int key = Qt::Key_Escape; key < Qt::Key_Escape + 0x200; ++key) {
            if (!matches(key, keypad)) continue;
            qtKey = key;
            if (keypad) modifiers |= Qt::KeypadModifier;
            return true;
        }
    }
    // Reached when the name has a virtual key but nothing in the two searched ranges maps to it.
    return false;
}

// The dialog's fields by the names the command uses, in dialog order.
struct NamedField {
    std::string name;
    // Borrowed from the dialog, so the list must not be used once the dialog is gone.
    toolkit::Component* component;
    // The two functions hide the field's real class. They cast without a check and must be given
    // the component of this same entry.
    std::u16string (*text)(toolkit::Component&);
    void (*setText)(toolkit::Component&, const std::u16string&);
};

std::vector<NamedField> namedFields(ConfigDialog& dialog) {
    std::vector<NamedField> out;
    // None of these lambdas captures anything, which is what lets them convert to the plain
    // function pointers of NamedField. The casts hold because each pair is attached only to fields
    // of its own panes below.
    auto hotKeyText = [](toolkit::Component& c) { return static_cast<HotKeyField&>(c).getFieldText(); };
    auto hotKeySet = [](toolkit::Component& c, const std::u16string& t) { static_cast<HotKeyField&>(c).setFieldText(t); };
    auto padText = [](toolkit::Component& c) { return static_cast<GamepadTextField&>(c).getFieldText(); };
    auto padSet = [](toolkit::Component& c, const std::u16string& t) { static_cast<GamepadTextField&>(c).setFieldText(t); };
    // The prefix keeps the groups apart, since the keyboard and gamepad lists may use the same
    // key: "Keyboard:A" and "Gamepad:A" are two fields.
    for (auto& field : dialog.getKeyPane().getFields())
        out.push_back({"Shortcut:" + toMultiByte(field.iniKey), field.field.get(), hotKeyText, hotKeySet});
    for (auto& field : dialog.getControllerPane().getKeyboardFields())
        out.push_back({"Keyboard:" + toMultiByte(field.iniKey), field.field.get(), padText, padSet});
    for (auto& field : dialog.getControllerPane().getGamepadFields())
        out.push_back({"Gamepad:" + toMultiByte(field.iniKey), field.field.get(), padText, padSet});
    return out;
}

// Returns a pointer into the vector, good until the vector changes, or null when no name matches
// exactly.
NamedField* findField(std::vector<NamedField>& fields, const std::string& name) {
    for (NamedField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

// "NAME=VALUE" split at the last '=' (a key name may not hold one, "=" itself aside).
bool splitAssignment(const std::string& text, std::string& name, std::string& value) {
    const size_t at = text.rfind('=');
    // An empty name is refused, an empty value is not; the caller judges the value. "bgm=50" gives
    // "bgm" and "50".
    if (at == std::string::npos || at == 0) return false;
    name = text.substr(0, at);
    value = text.substr(at + 1);
    return true;
}

// Turns a list such as "1+3" into a bit mask: button 1 sets 1, button 3 sets 4, so the mask is 5.
// A button named twice changes nothing. On failure the mask may be partly filled.
bool parseButtons(const std::string& text, uint32_t& mask) {
    mask = 0;
    size_t start = 0;
    // The comparison includes the size itself, so an empty text or a trailing '+' still gets a
    // turn and its empty number is examined. For "1+3" start goes 0, 2, 4 and the loop ends.
    while (start <= text.size()) {
        // The last number has no '+' after it; min turns the "not found" value into the end of the
        // text.
        const size_t end = std::min(text.find('+', start), text.size());
        int button = 0;
        if (!dkit::parseInt(text.substr(start, end - start), button) || button < 1 || button > 32) return false;
        // The unsigned 1 matters for button 32, whose shift by 31 would not fit a signed int.
        mask |= 1u << (button - 1);
        start = end + 1;
    }
    return true;
}

// A settings file the dialog can read and write: missing is fine (the defaults), a folder or an
// unreadable file is not.
std::optional<std::string> checkIniFile(const fs::path& ini) {
    // The overloads that take an error code are used so that a file system problem does not throw.
    std::error_code error;
    if (fs::exists(ini, error)) {
        if (!fs::is_regular_file(ini, error)) return ini.string() + ": not a file";
        // Opened just to learn whether reading is possible; the stream closes at once.
        if (!std::ifstream(ini, std::ios::binary)) return ini.string() + ": cannot be read";
    } else if (!fs::is_directory(ini.parent_path().empty() ? fs::path(".") : ini.parent_path(), error)) {
        return ini.string() + ": its folder does not exist";
    }
    return std::nullopt;
}

// An offscreen run of the settings dialog: the application with the pinned fonts, a recording
// notifier, the window settings and a menu host of its own, and the settings file read as the
// program's start-up reads what the dialog shows.
struct DialogSession {
    explicit DialogSession(const fs::path& file) : ini(file) {
        // The fonts are pinned before the application starts, and the dialog is made only after
        // this constructor has finished.
        toolkit_gallery::pinFonts();
        application = dkit::startToolkitApplication();
        // The replaced window settings and menu host are kept so that the destructor can put them
        // back.
        previousWindow = game::setWindowSettings(window);
        previousHost = game::setMenuHost(std::make_shared<game::MenuHost>());
        // Starting assignments for the action keys, made before the settings file is loaded so
        // that they cannot overwrite what the load sets.
        setKeyAssignment(0, 'X');
        setKeyAssignment(1, 'Z');
        setKeyAssignment(2, 'S');
        setKeyAssignment(3, 'A');
        setKeyAssignment(10, 0x5D);
        // 230 applies when the file has no such entry, as 0 does for the resolution below.
        window->alpha = platform::getProfileInt(u"Window", u"AlphaValue", 230, ini);
        loadAudioAndShortcutSettings(ini);
        resolution = platform::getProfileInt(u"Window", u"fullscreenResolution", 0, ini);
    }
    // Undoes the constructor in reverse order. It also clears the gamepad source, which
    // configDialog installs after the session is made.
    ~DialogSession() {
        setGamepadFieldSource(nullptr);
        game::setMenuHost(previousHost);
        game::setWindowSettings(previousWindow);
    }
    ConfigTarget target() {
        // The two functions keep a pointer to this session, so it has to outlive the dialog that
        // receives the target. A resolution the dialog sets lands in the member here, where
        // configDialog prints it afterwards.
        return {ini, [this] { return resolution; }, [this](int value) { resolution = value; }};
    }

    fs::path ini;
    // Declared ahead of the notifier, so it is destroyed after it; members go in reverse order of
    // declaration.
    std::unique_ptr<QApplication> application;
    platform::ScopedRecordingNotifier notifier;
    std::shared_ptr<game::SettableWindowSettings> window = std::make_shared<game::SettableWindowSettings>();
    std::shared_ptr<game::WindowSettings> previousWindow;
    std::shared_ptr<game::MenuHost> previousHost;
    int resolution = 0;
};

// An option's value made absolute into `target`.
auto absoluteInto(std::optional<fs::path>& target) {
    // Keeps a reference to the target, which must live until the options have been read. It
    // accepts whatever it is given; checkIniFile judges a settings path later.
    return [&target](const std::string& value) {
        target = fs::absolute(value);
        return true;
    };
}

bool saveShot(ConfigDialog& dialog, const std::string& file) {
    // Lets waiting layout and paint events run first, so the picture shows the dialog's present
    // state.
    QApplication::processEvents();
    return dialog.getHWND()->window()->grab().save(QString::fromStdString(file), "PNG");
}

int configDialog(const std::vector<std::string>& args) {
    std::optional<fs::path> ini;
    std::optional<std::string> shot;
    double aspect = 4.0 / 3.0;
    std::vector<Step> steps;
    // Set by the first --ok or --cancel. A second one is refused, and a command line with neither
    // is a usage error.
    bool closed = false;
    // The dialog's steps run in command-line order; one --ok or --cancel closes it.
    auto step = [&steps](const char* name) {
        // The steps are recorded here and checked when they run, so a wrong field name is reported
        // only after the dialog has opened. The name may be kept as a bare pointer because the
        // callers pass string literals.
        return [&steps, name](const std::string& value) {
            steps.push_back({name, value});
            return true;
        };
    };
    auto closing = [&steps, &closed](const char* name) {
        return [&steps, &closed, name](const std::vector<std::string>&) {
            if (closed) return false;
            steps.push_back({name, {}});
            closed = true;
            return true;
        };
    };
    dkit::OptionReader reader;
    reader.value("--ini", absoluteInto(ini))
        .value("--screen",
               [&aspect](const std::string& value) {
                   int width = 0, height = 0;
                   if (!dkit::parseSize(value, INT_MAX, width, height)) return false;
                   // The cast makes this a floating-point division: 800x600 gives 1.333, where
                   // whole numbers would give 1.
                   aspect = double(width) / height;
                   return true;
               })
        .text("--shot", shot);
    for (const char* name : {"--slider", "--press", "--button", "--clear", "--resolution"}) reader.value(name, step(name));
    for (const char* name : {"--ok", "--cancel"}) reader.values(name, 0, closing(name));
    std::vector<std::string> words;
    if (!reader.read(args, words) || !words.empty()) return dkit::usageError("game config-dialog");
    if (!ini || !closed) return dkit::usageError("game config-dialog");
    if (auto problem = checkIniFile(*ini)) return dkit::fail(*problem);

    DialogSession session(*ini);
    auto buttons = std::make_shared<HeldButtons>();
    // Installed before the dialog exists, and with no button held, so a field that polls early
    // reads nothing pressed.
    setGamepadFieldSource(buttons);
    game::GameSettings::getInstance().setAspectRatio(aspect);
    int status = 0;
    // Copies of the fields' texts, taken just before the dialog closes, because they are printed
    // after it has been destroyed.
    std::vector<std::pair<std::string, std::u16string>> shown;
    bool boxEnabled = false;
    {
        // The dialog lives in a scope of its own, so the values printed below are what it left
        // behind after closing and destruction.
        ConfigDialog dialog(session.target());
        if (!toolkit::Dialog::showModeless(nullptr, dialog)) return dkit::fail("the settings dialog could not be made");
        // Active, so that a field given the focus has it (the gamepad fields poll only then).
        dialog.getHWND()->activateWindow();
        QApplication::processEvents();
        // Built once the dialog is shown; the entries point into it, and the vector must not
        // change while findField's results are in use.
        std::vector<NamedField> fields = namedFields(dialog);
        for (const Step& step : steps) {
            std::string name, value;
            if (step.option == "--ok" || step.option == "--cancel") {
                // The picture, the texts and the box state are taken before the command below
                // closes the dialog. A picture that cannot be written sets the exit status, but
                // the run goes on and still prints its results.
                if (shot && !saveShot(dialog, *shot)) status = dkit::fail("cannot write " + *shot);
                for (NamedField& field : fields) shown.emplace_back(field.name, field.text(*field.component));
                boxEnabled = dialog.getDisplayPane().getResolutionBox().isEnabled();
                dialog.onCommand(nullptr, step.option == "--ok" ? toolkit::Dialog::OkId : toolkit::Dialog::CancelId, 0);
                // Ends the loop, so steps given after --ok or --cancel are not carried out.
                break;
            }
            if (step.option == "--resolution") {
                int index = 0;
                if (!dkit::parseInt(step.value, index) || index < 0 || index > 1) return dkit::usageError("game config-dialog");
                dialog.getDisplayPane().getResolutionBox().setSelectedIndex(index);
                continue;
            }
            if (step.option == "--clear") {
                NamedField* field = findField(fields, step.value);
                if (!field) return dkit::usageError("game config-dialog");
                field->setText(*field->component, u"");
                continue;
            }
            // The three remaining options, --slider, --press and --button, share the NAME=VALUE
            // form, so it is split once for them here.
            if (!splitAssignment(step.value, name, value)) return dkit::usageError("game config-dialog");
            if (step.option == "--slider") {
                int number = 0;
                toolkit::Slider* slider = name == "bgm"   ? &dialog.getAudioPane().getSlider(0)
                                          : name == "bgs" ? &dialog.getAudioPane().getSlider(1)
                                          : name == "se"  ? &dialog.getAudioPane().getSlider(2)
                                          : name == "alpha" ? &dialog.getDisplayPane().getAlphaSlider()
                                                            : nullptr;
                if (!slider || !dkit::parseInt(value, number)) return dkit::usageError("game config-dialog");
                slider->setValue(number);
                // Sent explicitly so that the dialog reacts to the new value. The value is read
                // back from the slider, so the notice carries what the slider holds and not the
                // number typed.
                slider->notifyChange(slider->getValue());
                continue;
            }
            NamedField* field = findField(fields, name);
            if (!field) return dkit::usageError("game config-dialog");
            field->component->setFocus();
            // The focus change has to be delivered before the keys or the timer messages follow.
            QApplication::processEvents();
            if (step.option == "--press") {
                int key = 0;
                Qt::KeyboardModifiers modifiers;
                if (!qtKeyOfName(value, key, modifiers)) return dkit::usageError("game config-dialog");
                // sendEvent delivers at once and does not take ownership, so the events can live
                // on the stack.
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QApplication::sendEvent(field->component->getHWND(), &press);
                QKeyEvent release(QEvent::KeyRelease, key, modifiers);
                QApplication::sendEvent(field->component->getHWND(), &release);
            } else {
                auto* pad = dynamic_cast<GamepadTextField*>(field->component);
                uint32_t mask = 0;
                // Shortcut fields are of another class and fail the cast; the keyboard fields have
                // the right class but are not in gamepad mode. Both are refused, which leaves the
                // Gamepad fields.
                if (!pad || !pad->isGamepadMode() || !parseButtons(value, mask)) return dkit::usageError("game config-dialog");
                // Held for 300 ms of the field's timer: its first poll at 250 ms, one more at 300.
                buttons->buttons = mask;
                // The timer messages are sent directly, so no real time passes and the number of
                // polls is fixed.
                for (int poll = 0; poll < 2; ++poll)
                    toolkit::sendMessage(pad->getHWND(), toolkit::WM_TIMER, GamepadTextField::kPollTimer, 0);
                // Released again, so that a poll during a later step does not see this step's
                // buttons.
                buttons->buttons = 0;
            }
        }
        // Closes a dialog that still has its window after the steps.
        if (dialog.getHWND()) dialog.close(0);
    }
    // Still the session's own menu host, since the session outlives the dialog's scope.
    game::MenuHost& volumes = game::menuHost();
    std::printf("volumes bgm=%d bgs=%d se=%d alpha=%d\n", volumes.volume(game::AudioChannel::Bgm),
                volumes.volume(game::AudioChannel::Bgs), volumes.volume(game::AudioChannel::Se), session.window->alpha);
    std::printf("fullscreenResolution=%d\n", session.resolution);
    std::printf("resolution-box %s\n", boxEnabled ? "enabled" : "disabled");
    for (const auto& [name, text] : shown) std::printf("%s=%s\n", name.c_str(), toMultiByte(text).c_str());
    std::string actions = "actions";
    // Printed as the stored numbers, while the shortcut table below uses key names.
    for (const GameAction& action : gameActions())
        actions += " " + toMultiByte(std::u16string(action.name)) + "=" + std::to_string(getKeyAssignment(action.slot, true));
    std::printf("%s\n", actions.c_str());
    std::string accelerators = "accelerators";
    for (const AcceleratorManager::Entry& entry : AcceleratorManager::getInstance().getEntries())
        accelerators += " " + std::to_string(entry.command) + "=" +
                        toMultiByte(AcceleratorManager::getInstance().getKeyName(entry.command));
    std::printf("%s\n", accelerators.c_str());
    return status;
}

int dialogShot(const std::vector<std::string>& args) {
    std::optional<fs::path> ini, project;
    std::optional<std::string> which, out;
    // Stays empty when the option is missing, and the language is then left alone.
    std::optional<int> language;
    dkit::OptionReader reader;
    reader.value("--ini", absoluteInto(ini)).value("--project", absoluteInto(project)).value("--language", [&](const std::string& value) {
        if (value != "0" && value != "1") return false;
        language = value == "1" ? 1 : 0;
        return true;
    });
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 2) return dkit::usageError("game dialog-shot");
    if (words.size() > 0) which = words[0];
    if (words.size() > 1) out = words[1];
    // A character picture is drawn from a project's data, so --project is required for it and
    // optional otherwise.
    if (!which || !out || (*which != "config" && *which != "script" && *which != "character") ||
        (*which == "character" && !project))
        return dkit::usageError("game dialog-shot");
    if (ini) {
        if (auto problem = checkIniFile(*ini)) return dkit::fail(*problem);
    }
    // Without a file the dialog shows the defaults of a settings file that does not exist.
    const fs::path file = ini ? *ini : fs::temp_directory_path() / "dkit-dialog-shot-none" / "Game.ini";
    DialogSession session(file);
    if (language) {
        // The program's texts of that language, as the game shows them.
        LanguageSetting::getInstance().setCurrentLanguage(*language);
        GameSystem::loadStringTables();
    }
    // Leaves early because this dialog is opened and saved by its own functions; the shared steps
    // below serve the other two.
    if (*which == "character") {
        if (auto problem = dkit_character_dialog::openProjectData(*project)) return dkit::fail(*problem);
        return dkit_character_dialog::shoot(*out) ? 0 : dkit::fail("cannot write " + *out);
    }
    int status = 0;
    // Takes the base class so that both dialogs go through the same steps. A failed save is noted
    // in status and the dialog is still closed.
    auto shootDialog = [&](toolkit::Dialog& dialog) {
        if (!toolkit::Dialog::showModeless(nullptr, dialog)) return dkit::fail("the dialog could not be made");
        // The focus on the OK button: no blinking caret in the picture.
        dialog.getOkButton().setFocus();
        QApplication::processEvents();
        if (!dialog.getHWND()->window()->grab().save(QString::fromStdString(*out), "PNG")) status = dkit::fail("cannot write " + *out);
        dialog.close(0);
        return status;
    };
    if (*which == "script") {
        ScriptDialog dialog;
        status = shootDialog(dialog);
    } else {
        // The target refers back to the session, which was declared earlier and so is destroyed
        // after this dialog.
        ConfigDialog dialog(session.target());
        status = shootDialog(dialog);
    }
    // The accelerator manager is one shared instance, so translation is left switched on whichever
    // of the two dialogs was shown.
    AcceleratorManager::getInstance().setTranslationEnabled(true);
    return status;
}

// The three dialog names in this text are the ones dialogShot compares against; a new one has to
// be added in both places.
const dkit::Registration shotRegistration({
    "game dialog-shot",
    "game dialog-shot config|script|character [--ini FILE] [--project DIR] [--language 0|1] OUT.png",
    "Renders a dialog of the game window offscreen, with the pinned fonts, and saves it as OUT.png:\n"
    "the settings dialog as it opens on FILE (the program's settings file; without one, the\n"
    "defaults), the script dialog, or the character settings dialog on the active party of DIR's\n"
    "save. --language shows the program's texts of the first (0) or second (1) language. Exit 1\n"
    "when FILE or DIR cannot be read or the picture not written, 2 on bad options.",
    dialogShot,
});

// The FIELD prefixes described here are put together in namedFields, and the 300 ms correspond to
// the two polls in configDialog, so a change there has to be repeated in this text.
const dkit::Registration gameDialogRegistration({
    "game config-dialog",
    "game config-dialog --ini FILE [--screen WxH] [--slider bgm|bgs|se|alpha=N]... [--press FIELD=KEY]... "
    "[--button FIELD=N[+N]...]... [--clear FIELD]... [--resolution INDEX] (--ok|--cancel) [--shot OUT.png]",
    "Runs the game's settings dialog offscreen on FILE as the program's settings file (read as the\n"
    "start-up reads it; nothing is written before the dialog closes), with the steps in command-line\n"
    "order. FIELD is Shortcut:Reset, Shortcut:SwitchLanguage, Keyboard:ACTION or Gamepad:ACTION\n"
    "(ACTION B A Y X L1 R1 Select Start Menu); KEY a key name (X, Ctrl+Left, Return, Num 5); --button\n"
    "holds the buttons on a fake joystick for 300 ms of the field's timer; --shot saves the dialog as\n"
    "it is just before OK or Cancel. Then prints the volumes and opacity, the fullscreen resolution,\n"
    "whether its box was enabled, each field as shown when the dialog closed, the action-key table and\n"
    "the shortcut table. Exit 1 when FILE cannot be read or its folder does not exist, 2 on bad options.",
    configDialog,
});

}  // namespace

}  // namespace game_dialog_command
