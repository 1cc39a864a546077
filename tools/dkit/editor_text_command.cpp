// dkit editor text: one offscreen text editor fed keys, mouse actions, pastes, input-method
// events and drops as real Qt events; prints what the editor then holds and can save a picture.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "key_chords.h"
#include "editor/text/find_and_replace_pane.h"
#include "editor/text/save_text_as_dialog.h"
#include "editor/text/text_drag_runner.h"
#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"
#include "text/text_encoding.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit::editor_text_command {

namespace {

// Passed to each usageError call and to the registration at the end, so the two cannot drift
// apart.
constexpr const char* kEditorTextName = "editor text";

// A whole number, or nothing.
std::optional<int> numberOf(const std::string& text) {
    // On failure the 0 stored here never leaves the function: callers get nullopt, and so can tell
    // "0" from a text that is no number.
    int value = 0;
    if (!parseNumber(text, value)) return std::nullopt;
    return value;
}

// "A<separator>B", or nothing.
std::optional<std::pair<int, int>> pairOf(const std::string& text, char separator) {
    std::pair<int, int> pair;
    if (!parseNumberPair(text, separator, pair)) return std::nullopt;
    return pair;
}

// `buttons` is the state after the event, as Qt has it: the left button for a press, none for a
// release. A move is caused by no button, so its `button` is NoButton whatever is held. sendEvent
// delivers before it returns, which is why the event can live on the stack.
void sendMouse(QWidget* viewport, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

// Filled by parseOptions and only read afterwards. An optional without a value means that the
// option was not given, and the editor then keeps its own setting.
struct Options {
    // Three states: nullopt means that no file was named, which is a usage error; an empty string
    // is --new; anything else is the path to open.
    std::optional<std::string> file;
    int width = 480, height = 240;
    bool singleLine = false, noWrap = false, lineNumbers = false, tabMarks = false, fullWidthMarks = false;
    bool readOnly = false, frame = false, clearButton = false, escapeOnPaste = false, findPane = false;
    bool printText = false, printClipboard = false, printMenu = false;
    std::optional<std::u16string> placeholder, keywords;
    std::optional<int> syntaxKind;
    std::optional<std::string> ini, saveAs, saveSelectionAs, shot;
    std::vector<std::string> actions;
};

// "PATH[:ENCODING]": the path and the encoding when the suffix names one.
std::pair<std::string, std::optional<TextEncoding>> splitSaveTarget(const std::string& target) {
    // Only the last colon is tried, and a suffix that names no encoding stays part of the path, so
    // "out:v2.txt" is kept whole. A file name that itself ends in a colon and an encoding name
    // loses that ending to the encoding.
    const size_t colon = target.rfind(':');
    if (colon != std::string::npos) {
        if (auto encoding = text::parseEncoding(target.substr(colon + 1))) return {target.substr(0, colon), encoding};
    }
    return {target, std::nullopt};
}

// Returns 0, or 2 for a usage error. The reader handles the options and leaves the other words,
// which are sorted into file and actions only after all options are known, so --new counts
// wherever it stands on the line.
int parseOptions(const std::vector<std::string>& args, Options& options) {
    OptionReader reader;
    // The empty string gives the optional a value. That keeps later words from being taken as the
    // file and satisfies the check at the end.
    reader.values("--new", 0, [&options](const std::vector<std::string>&) {
        options.file = std::string();
        return true;
    });
    // Each row ties a switch to the field it sets. A new switch needs a row here, a field in
    // Options, its use in editorTextCommand and a mention in the usage text.
    for (auto [name, target] : std::initializer_list<std::pair<const char*, bool*>>{
             {"--single-line", &options.singleLine},
             {"--no-wrap", &options.noWrap},
             {"--line-numbers", &options.lineNumbers},
             {"--tab-marks", &options.tabMarks},
             {"--full-width-marks", &options.fullWidthMarks},
             {"--read-only", &options.readOnly},
             {"--frame", &options.frame},
             {"--clear-button", &options.clearButton},
             {"--escape-on-paste", &options.escapeOnPaste},
             {"--find-pane", &options.findPane},
             {"--print-text", &options.printText},
             {"--print-clipboard", &options.printClipboard},
             {"--print-menu", &options.printMenu}}) {
        reader.flag(name, *target);
    }
    reader.value("--size", [&options](const std::string& value) {
        return parseSize(value, INT_MAX, options.width, options.height);
    });
    for (auto [name, target] : std::initializer_list<std::pair<const char*, std::optional<std::u16string>*>>{
             {"--placeholder", &options.placeholder}, {"--keywords", &options.keywords}}) {
        // The pointer is copied into the lambda because the lambda runs inside reader.read, when
        // this loop and its variables are gone. A text with a bad escape makes the option fail
        // instead of being taken literally.
        reader.value(name, [target = target](const std::string& value) {
            const auto text = unescapeActionText(value);
            if (!text) return false;
            *target = *text;
            return true;
        });
    }
    reader.value("--syntax-kind", [&options](const std::string& value) {
        // A value that is not a whole number leaves the field without a value, and the same test
        // then reports the failure to the reader.
        options.syntaxKind = numberOf(value);
        return options.syntaxKind.has_value();
    });
    for (auto [name, target] : std::initializer_list<std::pair<const char*, std::optional<std::string>*>>{
             {"--ini", &options.ini},
             {"--save-as", &options.saveAs},
             {"--save-selection-as", &options.saveSelectionAs},
             {"--shot", &options.shot}}) {
        reader.value(name, [target = target](const std::string& value) {
            // With empty paths refused here, the code that saves and writes pictures needs to test
            // only whether the option was given.
            if (value.empty()) return false;
            *target = value;
            return true;
        });
    }
    std::vector<std::string> words;
    if (!reader.read(args, words)) return 2;
    // The first word without a colon is the file (unless --new); the others are actions.
    for (const std::string& word : words) {
        // The file may stand anywhere among the actions: "type:Hi a.txt b.txt" gives the file
        // a.txt and the actions "type:Hi" and "b.txt", the second of which runAction turns down as
        // unknown. After --new every word is an action.
        if (!options.file && word.find(':') == std::string::npos) options.file = word;
        else options.actions.push_back(word);
    }
    return options.file ? 0 : 2;
}

// The editor's parent: a top-level window of the editor's size.
class EditorParent : public toolkit::BaseWindow {
public:
    // The class is registered in the constructor, so it exists by the time createWindow is called
    // on the object.
    EditorParent() { registerWindowClass("DkitEditorParent", "", 0, toolkit::IDC_ARROW); }
};

// Runs one action; an empty string when it ran, else what was wrong with it.
std::string runAction(editor::TextEditor& editor, EditorParent& parent, const std::string& action) {
    // The split is at the first colon, so the argument may hold more of them: "type:a:b" types
    // "a:b". Without a colon the whole word is the verb and the argument is empty.
    const size_t colon = action.find(':');
    const std::string verb = action.substr(0, colon);
    const std::string argument = colon == std::string::npos ? std::string() : action.substr(colon + 1);
    // Keys and input-method events go to the editor's own widget; mouse, wheel and drop events go
    // to its viewport, and the points in those actions are viewport coordinates.
    QWidget* host = editor.getHWND();
    QWidget* viewport = editor::viewportOf(host);
    auto textArgument = [&]() { return unescapeActionText(argument); };
    // Cuts the argument at its second comma, so "12,34,shift" leaves "12,34". With a single comma
    // the second search finds nothing and the whole argument is kept. With none, npos + 1 wraps to
    // 0, the search again finds nothing, and pairOf refuses the text.
    auto point = [&]() -> std::optional<QPoint> {
        const auto pair = pairOf(argument.substr(0, argument.find(',', argument.find(',') + 1)), ',');
        if (!pair) return std::nullopt;
        return QPoint(pair->first, pair->second);
    };
    if (verb == "type" || verb == "set" || verb == "paste" || verb == "preedit" || verb == "commit") {
        const auto text = textArgument();
        if (!text) return "bad text";
        if (verb == "type") typeKeys(host, *text);
        else if (verb == "set") editor.setText(std::u16string_view(*text));
        else if (verb == "paste") {
            // The text really goes onto the clipboard and stays there, so a later Ctrl+V action
            // pastes it again and --print-clipboard shows it unless something replaces it. "set"
            // goes round both the clipboard and the keys.
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(*text));
            pressChord(host, "Ctrl+V");
        } else {
            // "preedit" sends the text as a composition still in progress. "commit" sends an empty
            // composition together with the commit string, which ends the composition and enters
            // the text.
            QInputMethodEvent event(verb == "preedit" ? QString::fromStdU16String(*text) : QString(), {});
            if (verb == "commit") event.setCommitString(QString::fromStdU16String(*text));
            QApplication::sendEvent(host, &event);
        }
    } else if (verb == "key") {
        std::string chord = argument;
        int count = 1;
        // "Ctrl+Z*3" is cut at the star into the chord "Ctrl+Z" and the count 3. A count of 0 is
        // allowed and presses nothing, so the chord's name is then not checked either.
        if (const size_t star = chord.find('*'); star != std::string::npos) {
            const auto n = numberOf(chord.substr(star + 1));
            if (!n || *n < 0) return "bad count";
            count = *n;
            chord.resize(star);
        }
        for (int i = 0; i < count; ++i) {
            if (!pressChord(host, chord)) return "unknown key";
        }
    } else if (verb == "click" || verb == "press" || verb == "move" || verb == "release" || verb == "dblclick") {
        const auto p = point();
        if (!p) return "bad point";
        // The length test comes first because size() - 6 on a shorter argument would wrap round
        // and make substr throw.
        const bool shift = argument.size() > 6 && argument.substr(argument.size() - 6) == ",shift";
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (verb == "press" || verb == "click" || verb == "dblclick") {
            sendMouse(viewport, QEvent::MouseButtonPress, *p, Qt::LeftButton, modifiers);
        }
        if (verb == "move") sendMouse(viewport, QEvent::MouseMove, *p, QGuiApplication::mouseButtons());
        if (verb == "release" || verb == "click" || verb == "dblclick") {
            sendMouse(viewport, QEvent::MouseButtonRelease, *p, Qt::NoButton, modifiers);
        }
        // Events sent directly are not joined into a double click by Qt, so the whole sequence is
        // spelled out: the press and release above, then a double-click event in place of the
        // second press, then its release. Shift goes with the first pair only.
        if (verb == "dblclick") {
            sendMouse(viewport, QEvent::MouseButtonDblClick, *p, Qt::LeftButton);
            sendMouse(viewport, QEvent::MouseButtonRelease, *p, Qt::NoButton);
        }
    } else if (verb == "select") {
        const auto pair = pairOf(argument, ',');
        if (!pair) return "bad range";
        editor.setSelection(pair->first, pair->second);
    } else if (verb == "drag-text") {
        // The ",copy" ending is cut off before the number is read: "12,copy" gives position 12 and
        // a copying drag, "12" a moving one.
        const bool copy = argument.size() > 5 && argument.substr(argument.size() - 5) == ",copy";
        const auto position = numberOf(copy ? argument.substr(0, argument.size() - 5) : argument);
        if (!position) return "bad position";
        // Without a selection there is no text to pick up, so the action is refused before a drag
        // runner is installed.
        const text::TextRange r = editor.getSelectionRange();
        if (r.start == r.end) return "nothing selected";
        // The runner takes the place of a drag that would follow a real pointer. Its lambda works
        // out the drop point from the text position when it is called, not now, and holds the
        // editor by reference.
        editor.setDragRunner(editor::makePointDropRunner(
            viewport,
            [&editor, at = *position] {
                const toolkit::WindowPoint p = editor.clientPointOf(at);
                return QPoint(p.x, p.y);
            },
            copy));
        // The press lands one pixel to the right of the selection's start, on the selected text
        // and not on its edge.
        const toolkit::WindowPoint start = editor.clientPointOf(r.start);
        const QPoint from(start.x + 1, start.y);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The pointer must travel at least startDragDistance() before Qt code by convention takes
        // a press for a drag. With Qt's default of 10 the move is 12 pixels, clear of the limit.
        sendMouse(viewport, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0),
                  Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, from, Qt::NoButton);
        // Takes the runner out again, so that a drag made by later press and move actions does not
        // drop at this action's position.
        editor.setDragRunner({});
    } else if (verb == "drop") {
        // Splits at the argument's first colon, so the text may hold colons too: "5:a:b" drops
        // "a:b" at position 5. Without a colon there is no text, and the action is refused.
        const size_t second = argument.find(':');
        const auto position = numberOf(argument.substr(0, second));
        const auto text = second == std::string::npos ? std::nullopt : unescapeActionText(argument.substr(second + 1));
        if (!position || !text) return "bad drop";
        QMimeData data;
        data.setText(QString::fromStdU16String(*text));
        const toolkit::WindowPoint p = editor.clientPointOf(*position);
        editor::deliverDrop(viewport, QPoint(p.x, p.y), &data, Qt::CopyAction);
    } else if (verb == "wheel") {
        const auto delta = numberOf(argument);
        if (!delta) return "bad delta";
        // The wheel turns over the middle of the viewport. The delta goes in as an angle, in
        // eighths of a degree, so one notch of an ordinary mouse wheel is 120 and a positive value
        // means away from the user. The pixel delta stays empty.
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, *delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    } else if (verb == "scroll") {
        const auto row = numberOf(argument);
        if (!row) return "bad row";
        editor.setFirstVisibleRow(*row);
    } else if (verb == "bookmark") {
        // Lines count from 1 in the action and from 0 in the editor: "bookmark:1" passes index 0.
        // Zero and negative lines are refused before the subtraction.
        const auto line = numberOf(argument);
        if (!line || *line < 1) return "bad line";
        editor.toggleBookmarkAt(*line - 1, true);
    } else if (verb == "highlight") {
        const bool regex = argument.size() > 6 && argument.substr(argument.size() - 6) == ",regex";
        const auto text = unescapeActionText(regex ? argument.substr(0, argument.size() - 6) : argument);
        if (!text) return "bad text";
        text::FindInfo info;
        info.text = *text;
        info.setRegularExpression(regex);
        editor.setHighlight(info);
    } else if (verb == "command") {
        const auto id = numberOf(argument);
        if (!id) return "bad id";
        editor.forwardCommand(static_cast<toolkit::WPARAM>(*id), 0);
    } else if (verb == "resize") {
        // Zero and negative sizes are refused. The parent and the editor are both resized, as at
        // start-up, so that the editor goes on filling its window.
        const auto size = pairOf(argument, 'x');
        if (!size || size->first <= 0 || size->second <= 0) return "bad size";
        parent.getHWND()->resize(size->first, size->second);
        host->resize(size->first, size->second);
    } else {
        return "unknown action";
    }
    // Lets what the action left in the event queue, such as repaints and posted events, run before
    // the next action starts. The error returns above skip this, but they end the command anyway.
    QCoreApplication::processEvents();
    return {};
}

// Everything happens in a fixed order: window and editor, settings, file, actions, printed state,
// find pane, picture, saves, teardown. A bad action therefore ends the run before any state is
// printed, and the printed state and the picture show the editor as the actions left it, before
// --save-as can change its path or modified flag.
int editorTextCommand(const std::vector<std::string>& args) {
    Options options;
    if (parseOptions(args, options) != 0) return usageError(kEditorTextName);
    // Pinning comes before the application starts and the check after it. Either error ends the
    // run, because wrapping, row counts and pictures all depend on the fonts.
    if (auto error = toolkit_gallery::pinFonts()) return fail(*error);
    // Declared before the parent and the editor, so that on every return, early ones included, it
    // is destroyed after them.
    const auto application = startToolkitApplication();
    if (auto error = toolkit_gallery::checkPinnedFonts()) return fail(*error);

    EditorParent parent;
    if (!parent.createWindow()) return fail("the editor's window could not be made");
    // Held by pointer so that the editor can be destroyed at a chosen moment, before its parent
    // window, at the end.
    auto editor = std::make_unique<editor::TextEditor>(std::string());
    if (!editor->create(parent.getHWND())) return fail("the editor could not be made");
    QWidget* window = parent.getHWND();
    window->resize(options.width, options.height);
    editor->getHWND()->setGeometry(0, 0, options.width, options.height);
    // The window is shown and activated before the editor takes the focus, since Qt gives keyboard
    // focus only within an active window. The caret is kept steady so that a picture does not
    // depend on when it is taken.
    window->show();
    window->activateWindow();
    editor->setCaretBlinking(false);
    editor->setFocus();
    QCoreApplication::processEvents();

    // The settings are made before the file is opened, so the text is loaded into an editor
    // already set up. Calls behind an `if` leave the editor's default alone when the switch is
    // absent; the others set the value either way.
    if (options.singleLine) editor->setSingleLineMode();
    // The scroll style is added to the bits already there; setting it alone would drop the
    // editor's other styles.
    if (options.noWrap) editor->setStyle(editor->getStyleBits() | toolkit::WS_HSCROLL);
    if (options.readOnly) editor->setReadOnly(true);
    editor->setShowLineNumbers(options.lineNumbers);
    editor->setShowTabMarks(options.tabMarks);
    editor->setShowFullWidthSpaceMark(options.fullWidthMarks);
    if (options.frame) editor->setFrameShown(true);
    if (options.clearButton) editor->setClearButton(true);
    if (options.placeholder) editor->setPlaceholderText(*options.placeholder);
    if (options.syntaxKind) editor->setSyntaxKind(*options.syntaxKind);
    editor->setEscapeOnPaste(options.escapeOnPaste);
    if (options.keywords) {
        std::u16string key;
        // The comma added at the end flushes the last keyword: "if,else" is walked as "if,else,"
        // and gives "if" at the first comma and "else" at the second. Empty pieces, as in "a,,b",
        // are skipped.
        for (char16_t c : *options.keywords + u",") {
            if (c != u',') {
                key += c;
            } else if (!key.empty()) {
                editor->setKeywordStyle(key, text::rgb(0, 0, 255), 0);
                key.clear();
            }
        }
    }
    // Skipped for --new, whose path is empty.
    if (!options.file->empty()) {
        // What the editor would tell its user about the file is dkit's own message here.
        auto told = std::make_shared<platform::RecordingNotifier>();
        const std::shared_ptr<platform::Notifier> previous = platform::setNotifier(told);
        const text::FileResult opened = editor->open(toWide(*options.file));
        // The former notifier is put back before either outcome is handled, so the failure return
        // cannot leave the recording one installed, and messages raised by the actions are not
        // mixed with those about opening.
        platform::setNotifier(previous);
        if (!opened) return fail(opened.message);
        // Messages from a successful opening go to stderr, so stdout holds nothing but results.
        for (const platform::RecordingNotifier::Call& call : told->takeCalls())
            std::fprintf(stderr, "dkit: %s\n", call.text.c_str());
    }
    QCoreApplication::processEvents();

    // Stops at the first action that fails. The ones before it have already taken effect in the
    // editor, but nothing is saved.
    for (const std::string& action : options.actions) {
        const std::string problem = runAction(*editor, parent, action);
        if (!problem.empty()) {
            std::fprintf(stderr, "dkit: %s: %s\n", action.c_str(), problem.c_str());
            return usageError(kEditorTextName);
        }
    }
    QCoreApplication::processEvents();

    const text::CaretState& caret = editor->getCaret();
    const text::HistoryManager& history = editor->getHistory();
    // Escaping keeps a text of several lines on one line of output, in the same notation that the
    // actions read.
    if (options.printText) std::printf("text %s\n", escapeActionText(editor->getDocumentText()).c_str());
    std::printf("selection %d %d\n", caret.anchorIndex, caret.caretIndex);
    std::printf("status %s\n", editor->getStatusText().c_str());
    // The history counts its starting state as an entry, hence the - 1: with 4 entries and index 1
    // there is 1 step to undo and 4 - 1 - 1 = 2 to redo.
    std::printf("modified %d undo %d redo %d\n", editor->isModified() ? 1 : 0, history.getIndex(),
                history.getEventCount() - 1 - history.getIndex());
    std::printf("view top %d rows %d\n", editor->getFirstVisibleRow(), editor->getRowCount());
    if (options.printClipboard) {
        std::printf("clipboard %s\n",
                    escapeActionText(QGuiApplication::clipboard()->text().toStdU16String()).c_str());
    }
    if (options.printMenu) {
        for (const editor::TextEditor::MenuEntry& entry : editor->getContextMenuEntries()) {
            // An entry without a label is a separator and prints as "-". The others print label,
            // shortcut, id and 1 or 0 for enabled, parted by tabs.
            if (entry.label.empty()) std::printf("menu -\n");
            else std::printf("menu %s\t%s\t%d\t%d\n", entry.label.c_str(), entry.shortcut.c_str(), entry.id,
                             entry.enabled ? 1 : 0);
        }
    }
    // The object is made in any case, but it gets a window only with --find-pane, and --ini has no
    // effect without that option.
    editor::FindAndReplacePane pane(editor.get());
    if (options.findPane) {
        pane.setIniPath(options.ini.value_or(std::string()));
        if (!toolkit::Dialog::showModeless(parent.getHWND(), pane)) return fail("the find pane could not be made");
        QCoreApplication::processEvents();
    }
    if (options.shot) {
        // The picture is of one widget: the find pane when it was asked for, otherwise the editor.
        // grab() renders the widget itself, so nothing has to be visible on a screen.
        QWidget* shown = options.findPane ? pane.getHWND() : editor->getHWND();
        const QPixmap picture = shown->grab();
        if (!picture.save(QString::fromStdString(*options.shot), "PNG")) return fail("cannot write " + *options.shot);
    }
    // Walks over the addresses of the two options, because the address is what later tells a full
    // save from a save of the selection. With both given, the full save comes first.
    for (const auto* target : {&options.saveAs, &options.saveSelectionAs}) {
        if (!*target) continue;
        const auto [path, encoding] = splitSaveTarget(**target);
        int chosen = -1;
        // Answers in place of the Save As dialog. An encoding named in the target wins; otherwise
        // the one the dialog would have preselected is used. The choice is also kept in `chosen`
        // for the line printed below. That variable is captured by reference and belongs to this
        // pass of the loop, so the chooser must not be called after the pass ends; the next target
        // installs its own.
        editor->setSavePathChooser([&, path = path, encoding = encoding](const std::u16string&, int current) {
            chosen = encoding ? static_cast<int>(*encoding) : editor::SaveTextAsDialog::initialSelection(current);
            return std::optional<editor::SaveChoice>(editor::SaveChoice{toWide(path), chosen});
        });
        const bool saved = target == &options.saveAs ? editor->saveAs()
                                                     : editor->saveSelectionAs(editor->getSelectedText());
        if (!saved) return 1;
        std::printf("saved %s %s\n", path.c_str(), getEncodingName(static_cast<TextEncoding>(chosen)));
    }
    // The pane was given a pointer to the editor, so its window is closed while the editor still
    // exists. The editor goes next and its parent window last.
    if (options.findPane && pane.getHWND()) toolkit::sendMessage(pane.getHWND(), toolkit::WM_CLOSE);
    editor.reset();
    parent.destroy();
    return 0;
}

// The help text is written by hand: a new option in parseOptions or a new verb in runAction has to
// be added here too.
const Registration editorTextRegistration({kEditorTextName,
                                 "editor text FILE|--new [--size WxH] [--single-line] [--no-wrap] [--line-numbers]\n"
                                 "    [--tab-marks] [--full-width-marks] [--read-only] [--frame] [--clear-button]\n"
                                 "    [--placeholder TEXT] [--syntax-kind N] [--escape-on-paste] [--keywords KEYS]\n"
                                 "    [--ini FILE] [--find-pane] [--print-text] [--print-clipboard] [--print-menu]\n"
                                 "    [--save-as PATH[:ENCODING]] [--save-selection-as PATH[:ENCODING]]\n"
                                 "    [--shot OUT.png] [ACTION]...",
                                 "Opens FILE (or a new text) in one offscreen text editor (fonts pinned, caret\n"
                                 "steady, bookmarks in memory) and runs the actions in order as real Qt events:\n"
                                 "type:TEXT, key:CHORD[*N] (names joined by +; all but the last are held),\n"
                                 "set:TEXT, paste:TEXT, preedit:TEXT, commit:TEXT, click:X,Y[,shift],\n"
                                 "dblclick:X,Y, press:X,Y, move:X,Y, release:X,Y, select:A,B,\n"
                                 "drag-text:POS[,copy], drop:POS:TEXT, wheel:N, scroll:ROW, bookmark:LINE,\n"
                                 "highlight:TEXT[,regex], command:ID, resize:WxH. TEXT takes the escapes\n"
                                 "\\r \\n \\t \\\\ \\uXXXX. Prints text (with --print-text), selection ANCHOR CARET,\n"
                                 "status, modified 0|1 undo N redo M, view top ROW rows TOTAL, clipboard (with\n"
                                 "--print-clipboard), the context menu (with --print-menu), and saved PATH\n"
                                 "ENCODING after --save-as / --save-selection-as. KEYS: keywords separated by\n"
                                 "commas, coloured blue.",
                                 editorTextCommand});

}  // namespace

}  // namespace dkit::editor_text_command
