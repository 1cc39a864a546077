// dkit editor check|complete|outline|api|ide: the script workbench headless. The game's script
// API is declared first, as the editor's main window does; script paths are relative to the
// project folder, and printed file names drop that folder.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/text/completion.h"
#include "editor/text/game_api_declarations.h"
#include "editor/text/ide.h"
#include "editor/text/outline_rows.h"
#include "editor/text/script_editor.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "key_chords.h"
#include "platform/main_thread.h"
#include "script/registry_dump.h"
#include "text/builtin_class_reference.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit::script_ide_command {

namespace {

// A whole number of at least 0.
std::optional<int> parseCount(const std::string& text) {
    // Gives nullopt for "-1" and for text that is no number, while "0" passes. Callers that count
    // from 1 must test for that themselves.
    int value = 0;
    if (!parseNumber(text, value) || value < 0) return std::nullopt;
    return value;
}

// "A<separator>B", both at least 0.
std::optional<std::pair<int, int>> parsePair(const std::string& text, char separator) {
    // With ':' the text "12:5" gives {12, 5}; with 'x', "640x480" gives {640, 480}. Zero is let
    // through, so callers with 1-based positions check again.
    std::pair<int, int> pair;
    if (!parseNumberPair(text, separator, pair) || pair.first < 0 || pair.second < 0) return std::nullopt;
    return pair;
}

// A script file as the IDE's editors read it: the project's text reader, encoding detected,
// a byte-order mark not part of the text.
std::optional<std::u16string> readScript(const std::filesystem::path& path) {
    // Undefined is the one result treated as a failure. The caller gets nullopt then, which
    // differs from a script whose text is empty.
    std::u16string text;
    if (readTextFile(path, text) == TextEncoding::Undefined) return std::nullopt;
    return text;
}

// Text with the project folder and its "/" dropped from file names, CR LF as line breaks.
std::string forPrinting(std::u16string text, const std::filesystem::path& project) {
    // With the project at /p, "/p/sub/a.txt" becomes "sub/a.txt". After an erase the search goes
    // on at the same place, because the following text has moved there. The prefix holds at least
    // the "/", so each round shortens the text and the loop ends.
    const std::u16string prefix = toWide(project.string()) + u"/";
    for (size_t at = text.find(prefix); at != std::u16string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
    std::string out = toMultiByte(text);
    // Erases just the CR of each pair, so the LF stays as the line break. A CR without an LF after
    // it is kept.
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 1);
    return out;
}

// Resolves "." and ".." and links in the part of the path that exists, so the folder need not
// exist. The resolved form matters to forPrinting, which compares file names with this folder as
// plain text. An error gives an empty path, not an exception.
std::filesystem::path absoluteFolder(const std::string& folder) {
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
}

// Values the commands take from their options. Each command sets project to the current folder
// before parsing, so that --project can replace it. fixedClock is filled by the commands that add
// the --fixed-clock flag themselves.
struct Session {
    std::filesystem::path project;
    std::u16string header, footer;
    bool fixedClock = false;
};

// A reader with the options the commands share: the project, and the header and footer.
OptionReader sessionReader(Session& session) {
    // The handlers keep a reference to session, so the Session must live at least as long as the
    // returned reader. They accept any value; whether the project folder exists is not tested
    // here.
    OptionReader reader;
    reader.value("--project",
                 [&session](const std::string& value) {
                     session.project = absoluteFolder(value);
                     return true;
                 })
        .value("--header",
               [&session](const std::string& value) {
                   session.header = toWide(value);
                   return true;
               })
        .value("--footer", [&session](const std::string& value) {
            session.footer = toWide(value);
            return true;
        });
    return reader;
}

// Writes each CR and LF as a two-character escape, so a hint of several lines still fills exactly
// one "hint" line of the output.
std::string escapeHint(const std::u16string& hint) {
    std::string out;
    for (char c : toMultiByte(hint)) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// ---- check ---------------------------------------------------------------------------------

int countErrors(const std::u16string& output) {
    // Counts each place where the marker occurs, not lines: two markers in one line count as two.
    // The number serves the failure message and does not decide success.
    int n = 0;
    for (size_t at = output.find(u"Error: "); at != std::u16string::npos; at = output.find(u"Error: ", at + 1)) ++n;
    return n;
}

// Runs the IDE's build and waits for its result by serving the main-thread queue.
void awaitBuild(editor::IDE& ide) {
    // The calling thread is the main thread, so work the build queues for it runs only if this
    // loop serves it. The wait has a limit, so Qt events get their turn even while the build goes
    // on. With no build running, the function returns at once.
    while (ide.isBuilding()) {
        platform::MainThread::waitUntil([&] { return !ide.isBuilding(); }, 50);
        platform::MainThread::serve();
        QCoreApplication::processEvents();
    }
}

int checkCommand(const std::vector<std::string>& args) {
    Session session;
    // Set before the options are read, so a --project option overwrites it.
    session.project = absoluteFolder(".");
    std::optional<std::string> script;
    OptionReader reader = sessionReader(session);
    reader.flag("--fixed-clock", session.fixedClock);
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 1) return usageError("editor check");
    if (!words.empty()) script = words[0];
    if (!script) return usageError("editor check");
    if (auto error = toolkit_gallery::pinFonts()) return fail(*error);
    // Qt needs its application object before the first widget and until the last is gone. It is
    // declared ahead of the IDE and the host window, so it is destroyed after them on every
    // return.
    const auto application = startToolkitApplication();
    // Must come before the build starts, since awaitBuild serves the main-thread queue from this
    // thread.
    platform::MainThread::setCurrentThreadAsMain();
    editor::registerGameApiDeclarations();
    editor::IDE ide;
    ide.setIniPath("");
    ide.setProjectFolder(session.project);
    // The clock then reads 0 at every call, so the elapsed time of a build does not make the
    // output differ between runs.
    if (session.fixedClock) ide.setBuildClock([] { return int64_t{0}; });
    toolkit::BaseWindow host;
    // The IDE is made inside the host's window, so its creation is tried only once the host has
    // one.
    if (!host.createWindow() || !ide.create(host.getHWND())) return fail("the IDE could not be made");
    // A relative SCRIPT is joined to the project folder; an absolute one replaces it, as the path
    // operator does.
    const std::filesystem::path path = session.project / *script;
    if (!std::filesystem::is_regular_file(path)) return fail("cannot read " + *script);
    ide.openScript(path.string());
    // Header and footer must be in place before run() starts the build.
    ide.setScriptHeader(session.header);
    ide.setScriptFooter(session.footer);
    ide.run();
    awaitBuild(ide);
    // The text is copied out here because the result area belongs to the IDE, which is destroyed
    // before the verdict is returned.
    const std::u16string output = ide.getResultArea().getDocumentText();
    std::fputs(forPrinting(output, session.project).c_str(), stdout);
    // Tests that the output begins with this text; the same words further down do not count. The
    // exit status rests on this alone, so a build that failed without an "Error: " marker is still
    // a failure, reported with 0 errors.
    const bool made = output.rfind(u"Make End !!", 0) == 0;
    const int errors = countErrors(output);
    // The IDE goes first because its window sits inside the host's.
    ide.destroy();
    host.destroy();
    if (made) return 0;
    return fail(std::to_string(errors) + " compile errors");
}

// ---- complete ------------------------------------------------------------------------------

int completeCommand(const std::vector<std::string>& args) {
    Session session;
    session.project = absoluteFolder(".");
    std::optional<std::string> script, reference, hint;
    std::optional<std::pair<int, int>> caret;
    OptionReader reader = sessionReader(session);
    reader.text("--reference", reference).text("--hint", hint);
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 2) return usageError("editor complete");
    if (words.size() > 0) script = words[0];
    // A malformed position leaves caret empty, which the next check turns into a usage error, as
    // it does for a line or column of 0.
    if (words.size() > 1) caret = parsePair(words[1], ':');
    if (!script || !caret || caret->first < 1 || caret->second < 1) return usageError("editor complete");
    const auto source = readScript(session.project / *script);
    if (!source) return fail("cannot read " + *script);
    editor::registerGameApiDeclarations();
    const std::vector<std::u16string> lines = editor::splitTextLines(*source);
    editor::CompletionContext context;
    // Refers to the local lines, which must outlive the request. The index counts from 0 and is
    // not checked here; lineCount tells the callee where the lines end.
    context.lineAt = [&lines](int i) { return lines[static_cast<size_t>(i)]; };
    context.lineCount = static_cast<int>(lines.size());
    context.header = session.header;
    context.line = caret->first - 1;
    context.column = caret->second - 1;
    if (context.line >= context.lineCount) return fail("line " + std::to_string(caret->first) + " is past the end");
    const editor::CompletionResult result = editor::requestCompletion(context);
    switch (result.action) {
    case editor::CompletionAction::Nothing: std::printf("nothing\n"); break;
    case editor::CompletionAction::List:
        // An empty receiver or prefix prints as "-", so the line keeps its three fields for a
        // script that splits it.
        std::printf("list %s %s\n", result.receiver.empty() ? "-" : result.receiver.c_str(),
                    result.prefix.empty() ? "-" : result.prefix.c_str());
        for (const std::string& name : result.shown) std::printf("%s\n", name.c_str());
        break;
    case editor::CompletionAction::Insert: {
        // Works on a copy and shows what the line would become; the script file is not changed.
        std::u16string line = lines[static_cast<size_t>(context.line)];
        while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
        // The range covers the text that the name replaces, with end exclusive. For the line
        // "foo.ba" with a range of 4 to 6, inserting "bar" gives "foo.bar".
        const editor::ColumnRange range = editor::completionRange(line, context.column);
        line.replace(static_cast<size_t>(range.start), static_cast<size_t>(range.end - range.start),
                     toWide(result.insertName));
        std::printf("insert %s\nline %s\n", result.insertName.c_str(), toMultiByte(line).c_str());
        break;
    }
    }
    // Runs after each of the three outcomes, and takes the receiver from the completion result, so
    // the same NAME can give another hint at another caret.
    if (hint) {
        text::BuiltinClassReference classReference;
        // A --reference file wins over the path the editor finds for itself. If neither gives a
        // path, nothing is loaded and the hint is built from the empty reference.
        const std::string path = reference ? *reference : editor::ScriptEditor::findReferencePath();
        if (!path.empty()) classReference.load(path);
        std::printf("hint %s\n", escapeHint(classReference.buildHint(toWide(*hint), toWide(result.receiver))).c_str());
    }
    return 0;
}

// ---- outline -------------------------------------------------------------------------------

int outlineCommand(const std::vector<std::string>& args) {
    // This command has no --project option, so a relative SCRIPT is looked up from the current
    // folder.
    std::optional<std::string> script, pattern;
    std::optional<int> select;
    bool ignoreCase = false, rangeSelection = false;
    OptionReader reader;
    reader.text("--pattern", pattern)
        .flag("--ignore-case", ignoreCase)
        .flag("--range-selection", rangeSelection)
        .value("--select", [&select](const std::string& value) {
            select = parseCount(value);
            // Returning false makes the reader fail, so "0" or a word in place of the row ends in
            // the usage text.
            return select && *select >= 1;
        });
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 1) return usageError("editor outline");
    if (!words.empty()) script = words[0];
    // --range-selection only changes how --select works, so it is refused without it.
    if (!script || (rangeSelection && !select)) return usageError("editor outline");
    const auto read = readScript(*script);
    if (!read) return fail("cannot read " + *script);
    const std::u16string& text = *read;
    const editor::OutlineListing listing =
        editor::listOutline(text, pattern ? toWide(*pattern) : std::u16string(editor::kOutlinePattern), ignoreCase);
    // A bad pattern comes back as text in the listing, so it must be tested before the rows are
    // used.
    if (!listing.error.empty()) return fail("the pattern does not compile: " + listing.error);
    for (const editor::OutlineRow& row : listing.rows)
        std::printf("%d\t%s\t%d\t%d\n", row.line, toMultiByte(row.outline).c_str(), row.start, row.end);
    if (select) {
        // Rows are numbered from 1 for the user and from 0 in the call: --select 1 asks for index
        // 0. The text length is passed for the bounds of the range. A negative start means there
        // is no such row.
        const editor::OutlineRange range =
            editor::outlineSelection(listing.rows, *select - 1, rangeSelection, static_cast<int>(text.size()));
        if (range.start < 0) return fail("no row " + std::to_string(*select));
        std::printf("select %d %d\n", range.start, range.end);
    }
    return 0;
}

// ---- api -----------------------------------------------------------------------------------

int apiCommand(const std::vector<std::string>& args) {
    if (!args.empty()) return usageError("editor api");
    // The dump shows what the registry holds at that moment, so the declarations must be
    // registered first.
    editor::registerGameApiDeclarations();
    // The game's listing form (one line per overload), so that the two compare byte for byte.
    std::fputs(formatRegistryDump(dumpScriptRegistry()).c_str(), stdout);
    return 0;
}

// ---- ide -----------------------------------------------------------------------------------

// The window with its visible pop-ups drawn at their places.
QImage shootWithPopups(QWidget* window, editor::IDE& ide) {
    // Grabbing the window yields that window alone. The completion list and its hint are windows
    // of their own and have to be painted on top.
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    if (editor::ScriptEditor* current = ide.getCurrentEditor()) {
        editor::CodeSupplementPane& pane = current->getCodeSupplement();
        for (QWidget* popup : {pane.getHWND(), pane.getHintPopup().getHWND()}) {
            // A pop-up may not have been created yet, or may be hidden; both cases are skipped.
            if (!popup || !popup->isVisible()) continue;
            // The pop-up's position is in screen coordinates and the image starts at the window's
            // corner. With the window's corner at (100, 100), a pop-up at (150, 180) is drawn at
            // (50, 80). Parts beyond the image are cut off.
            painter.drawPixmap(window->mapFromGlobal(popup->pos()), popup->grab());
        }
    }
    return image;
}

int ideCommand(const std::vector<std::string>& args) {
    Session session;
    session.project = absoluteFolder(".");
    std::optional<std::string> script, reference, ini, shot;
    int width = 640, height = 480;
    // Name and value of each action, gathered while the options are read and carried out once the
    // window is up. Actions without a value hold an empty string.
    std::vector<std::pair<std::string, std::string>> actions;
    OptionReader reader = sessionReader(session);
    reader.flag("--fixed-clock", session.fixedClock)
        .text("--reference", reference)
        .text("--ini", ini)
        .text("--shot", shot)
        .value("--size", [&width, &height](const std::string& value) {
            const auto size = parsePair(value, 'x');
            if (!size) return false;
            width = size->first;
            height = size->second;
            return true;
        });
    // The actions run in command-line order.
    for (const char* name : {"--run", "--stop", "--show-outline"}) {
        // Declared as an option with 0 values and not as a flag, because a flag would keep neither
        // the order nor the repeats. The name is captured by copy, since the loop variable
        // changes.
        reader.values(name, 0, [&actions, name](const std::vector<std::string>&) {
            actions.emplace_back(name, "");
            return true;
        });
    }
    for (const char* name : {"--error-line", "--complete", "--key", "--font-size"}) {
        // The value is stored unchecked. A bad one is found when its turn comes, after the earlier
        // actions have run.
        reader.value(name, [&actions, name](const std::string& value) {
            actions.emplace_back(name, value);
            return true;
        });
    }
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 1) return usageError("editor ide");
    if (!words.empty()) script = words[0];
    if (!script) return usageError("editor ide");
    if (auto error = toolkit_gallery::pinFonts()) return fail(*error);
    const auto application = startToolkitApplication();
    // Repeats the font check once the application runs, so a picture is not taken with other fonts
    // than the pinned ones.
    if (auto error = toolkit_gallery::checkPinnedFonts()) return fail(*error);
    platform::MainThread::setCurrentThreadAsMain();
    editor::registerGameApiDeclarations();
    // Set before the IDE and its editors are made, so that they start with the given file.
    if (reference) editor::ScriptEditor::setReferencePath(*reference);

    toolkit::BaseWindow host;
    if (!host.createWindow()) return fail("the window could not be made");
    QWidget* window = host.getHWND();
    window->resize(width, height);
    // Held by pointer so that it can be released by hand before the host window. On an early
    // return the order is the same, as it is declared after the host.
    auto ide = std::make_unique<editor::IDE>();
    ide->setIniPath(ini.value_or(std::string()));
    ide->setProjectFolder(session.project);
    if (session.fixedClock) ide->setBuildClock([] { return int64_t{0}; });
    if (!ide->create(host.getHWND())) return fail("the IDE could not be made");
    ide->setBounds(0, 0, width, height);
    const std::filesystem::path path = session.project / *script;
    if (!std::filesystem::is_regular_file(path)) return fail("cannot read " + *script);
    // The one editor of a new IDE takes the script.
    editor::ScriptEditor* first = ide->getCurrentEditor();
    // Opens the file directly in the existing editor, without the IDE's openScript. That is why
    // the tab title and the outline are brought up to date by hand below.
    if (!first || !first->open(toWide(path.string()))) return fail("cannot open " + *script);
    ide->getTabs().setTabTitle(0, toWide(path.filename().string()));
    ide->setScriptHeader(session.header);
    ide->setScriptFooter(session.footer);
    ide->getOutline().refresh();
    window->show();
    window->activateWindow();
    first->setFocus();
    // Showing, activating and focusing leave events in the queue. They are handled here so that
    // the first action meets a visible window.
    QCoreApplication::processEvents();

    for (const auto& [action, value] : actions) {
        // Looked up anew for each action, since the one before may have changed the current tab.
        // It can be null, and the actions that need an editor test for that.
        editor::ScriptEditor* current = ide->getCurrentEditor();
        if (action == "--run") {
            ide->run();
            // Waits for the result, so that a following --error-line finds the finished output.
            awaitBuild(*ide);
        } else if (action == "--stop") {
            ide->stop();
        } else if (action == "--show-outline") {
            // A click on the "Outline" tab pins the side pane open.
            toolkit::ChannelPane& side = ide->getSidePane();
            const Rect tab = side.getTabRect(0);
            // Presses in the middle of the tab: a tab at (0, 20), 24 wide and 80 high, is hit at
            // (12, 60).
            side.onLButtonDown(tab.x + tab.width / 2, tab.y + tab.height / 2);
            side.onLButtonUp();
            ide->getOutline().refresh();
        } else if (action == "--error-line") {
            const auto line = parseCount(value);
            if (!line || *line < 1) return usageError("editor ide");
            ide->getResultArea().jumpFromLine(*line - 1);
        } else if (action == "--complete") {
            const auto caret = parsePair(value, ':');
            if (!caret || caret->first < 1 || caret->second < 1 || !current) return usageError("editor ide");
            const text::TextDocument& document = current->getDocument();
            if (caret->first > document.getLineCount()) return fail("line " + value + " is past the end");
            const int start = document.getLineStart(caret->first - 1);
            const int column = std::min(caret->second - 1, document.getLineLength(caret->first - 1));
            // Equal ends make an empty selection, which is a plain caret.
            current->select(start + column, start + column);
            current->setFocus();
            QCoreApplication::processEvents();
            // Sends the real key and does not call the completion directly, so the editor's own
            // key handling is exercised too.
            if (!pressChord(current->getHWND(), "Ctrl+Space")) return fail("the key could not be sent");
        } else if (action == "--key") {
            std::string chord = value;
            int times = 1;
            // "Down*3" is split into the chord "Down" and 3 presses; without a star the chord is
            // pressed once. "Down*0" is accepted and presses nothing.
            if (const size_t star = chord.find('*'); star != std::string::npos) {
                const auto n = parseCount(chord.substr(star + 1));
                if (!n) return usageError("editor ide");
                times = *n;
                chord.resize(star);
            }
            // All presses go to the editor that was current when the action began. If one fails,
            // those before it have already taken effect.
            for (int k = 0; k < times; ++k)
                if (!current || !pressChord(current->getHWND(), chord)) return usageError("editor ide");
        } else if (action == "--font-size") {
            const auto size = parseCount(value);
            if (!size) return usageError("editor ide");
            ide->getToolWindow().setFontSize(*size);
            // setFontSize changes the tool window; the message then tells the IDE, as an up-down
            // control tells its parent, with the field's handle saying which control it was.
            toolkit::sendMessage(ide->getHWND(), toolkit::WM_VSCROLL, 0,
                                 reinterpret_cast<toolkit::LPARAM>(ide->getToolWindow().getFontSizeField().getHWND()));
        }
        // Events can queue work for the main thread, and that work can post new events, so events
        // are handled on both sides of serve() before the next action starts.
        QCoreApplication::processEvents();
        platform::MainThread::serve();
        QCoreApplication::processEvents();
    }

    std::string titles;
    // Titles are joined with "|" between them, so two tabs print as "a.txt|b.txt".
    for (int i = 0; i < ide->getTabs().getTabCount(); ++i)
        titles += (i ? "|" : "") + toMultiByte(ide->getTabs().getTab(i)->title);
    std::printf("tabs %s\n", titles.c_str());
    // Fetched again, because the actions may have changed the current editor. Without one, the
    // name is left blank and the selection line is missing.
    editor::ScriptEditor* current = ide->getCurrentEditor();
    std::printf("current %s\n",
                current ? forPrinting(current->getDocument().getFileName(), session.project).c_str() : "");
    if (current) std::printf("selection %d %d\n", current->getCaret().anchorIndex, current->getCaret().caretIndex);
    std::printf("status %s\n", ide->getStatusText().c_str());
    // The whole output area goes on one line: forPrinting first shortens the file names and line
    // breaks, then the rest is escaped. The text is widened again in between because forPrinting
    // returns narrow text.
    std::printf("output %s\n",
                escapeActionText(toWide(forPrinting(ide->getResultArea().getDocumentText(), session.project))).c_str());
    if (shot) {
        // Must run while the IDE still exists, because the pop-ups belong to its editor. The text
        // report is already printed if the picture cannot be written.
        const QImage picture = shootWithPopups(window, *ide);
        if (!picture.save(QString::fromStdString(*shot), "PNG")) return fail("cannot write " + *shot);
    }
    // Destroys the IDE while the host window that contains it still stands.
    ide.reset();
    host.destroy();
    return 0;
}

const Registration checkRegistration(
    {"editor check", "editor check [--project DIR] [--header TEXT] [--footer TEXT] [--fixed-clock] SCRIPT",
     "Runs the script IDE's build on SCRIPT (relative to the project folder) with the game's script\n"
     "API declared, and prints the output area. Exit 0 when the build made a program.",
     checkCommand});
const Registration completeRegistration(
    {"editor complete",
     "editor complete [--project DIR] [--header TEXT] [--reference FILE] SCRIPT LINE:COLUMN [--hint NAME]",
     "Asks for completion with the caret at LINE:COLUMN (1-based) and prints `list RECEIVER PREFIX` and\n"
     "the shown names, or `insert NAME` and `line TEXT`, or `nothing`; --hint adds the hint of NAME.",
     completeCommand});
const Registration outlineRegistration(
    {"editor outline", "editor outline [--pattern P] [--ignore-case] [--select ROW [--range-selection]] SCRIPT",
     "Prints the outline rows LINE, OUTLINE, START, END (tab-separated) of SCRIPT with the IDE's pattern of\n"
     "function heads (or P); --select adds the range a click on that row selects.",
     outlineCommand});
const Registration apiRegistration({"editor api", "editor api",
                                    "Prints the script registry after the game's API declarations.", apiCommand});
const Registration ideRegistration(
    {"editor ide",
     "editor ide [--project DIR] [--header TEXT] [--footer TEXT] [--size WxH] [--fixed-clock]\n"
     "    [--reference FILE] [--ini FILE] SCRIPT [--run] [--stop] [--error-line N] [--complete LINE:COL]\n"
     "    [--key CHORD[*N]]... [--font-size N] [--show-outline] [--shot OUT.png]",
     "Embeds a script IDE in a window, opens SCRIPT and runs the actions in order (a build is awaited);\n"
     "prints tabs, current, selection, status and output; --shot saves the window with its pop-ups.",
     ideCommand});

}  // namespace

}  // namespace dkit::script_ide_command
