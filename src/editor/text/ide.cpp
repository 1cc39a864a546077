/*
 * Runs the script editor window: tabs of open scripts, an output area for reports and trace lines,
 * and builds handed to jobs. The editor list and the tabs are parallel, so one index names the
 * same script in both, and every change has to keep them in step. The first script opened is the
 * record script, which the embedding code reads and writes as plain text; the others are files.
 * Each build carries a generation number, and only a result with the current number reaches the
 * output area. Late results and trace lines go through a weak guard, which tells them when the IDE
 * is gone.
 */
#include "editor/text/ide.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "editor/text/build_threads.h"
#include "editor/text/error_line.h"
#include "editor/text/ui_text.h"
#include "foundation/text_conversion.h"
#include "platform/ini_file.h"
#include "platform/main_thread.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/settings_path.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"
#include "toolkit/key_table.h"
#include "toolkit/resource_manager.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char* kToolBarPicture = "Resources/IDE.bmp";
constexpr int kFontSizeDefault = 12;

// The IDE created last that still exists: `trace` writes into its output area.
std::weak_ptr<void>& lastIdeGuard() {
    // The type is dropped here; whoever locks the pointer casts it back to Guard, the only type
    // stored in it.
    static std::weak_ptr<void> guard;
    return guard;
}

std::u16string withCrLf(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a bare line feed gets a carriage return: "a\nb\r\n" becomes "a\r\nb\r\n". The test
        // for index 0 keeps the look back inside the text.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
        out += text[i];
    }
    return out;
}

std::u16string baseName(const std::u16string& path) {
    if (path.empty()) return u"Untitled.txt";
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string fileNameOf(const TextEditor& editor) { return editor.getDocument().getFileName(); }

}  // namespace

// ---- tool window ---------------------------------------------------------------------------

bool IDE::_ToolWindow::onCreate() {
    ToolWindow::onCreate();
    toolBar.create(getHWND());
    // The same green fills the strip that registerToolBarPicture draws, so the two have to change
    // together.
    toolBar.setBitmap(kToolBarPicture, text::rgb(0, 255, 0));
    // The 32-pixel bar has no room for labels under the pictures: the names are tool tips.
    const struct {
        // The image numbers are cells of the strip; cell 2 has no button.
        int image, id;
        const char* name;
    } buttons[] = {{0, CMD_RUN, "Run"}, {1, CMD_STOP, "Stop"}, {3, CMD_MENU, "Menu"}};
    for (const auto& button : buttons) {
        toolBar.addButton(button.image, button.id, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
        toolBar.setButtonToolTip(button.id, button.name);
    }
    toolBar.setBounds(0, 0, 240, 32);
    fontSize.create(getHWND());
    fontSize.setBounds(240, 8, 40, 16);
    fontSize.setRange(8, 32);
    fontSize.setValue(kFontSizeDefault);
    addToolBar(&toolBar);
    addToolBar(&fontSize);
    // Hidden until setMenuListener installs a listener, as a click would have no effect before
    // that.
    setMenuButtonVisible(false);
    return true;
}

LRESULT IDE::_ToolWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The field's changes and the tool bar's buttons go on to the IDE.
    if (message == WM_VSCROLL || message == WM_HSCROLL) return quiet ? 0 : sendMessage(getParent(), message, wParam, lParam);
    // The command goes on with lParam 0, which IDE::forwardCommand accepts as a command without a
    // sender.
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == toolBar.getHWND())
        return sendMessage(getParent(), message, wParam, 0);
    return ToolWindow::windowProc(window, message, wParam, lParam);
}

int IDE::_ToolWindow::getFontSize() const { return fontSize.getIntValue(); }

void IDE::_ToolWindow::setFontSize(int size) {
    // A notification the field sends during setValue is swallowed by windowProc, so a size set
    // from code does not reach the editors by itself; the caller runs applyFontSize.
    quiet = true;
    fontSize.setValue(size);
    quiet = false;
}

void IDE::_ToolWindow::setMenuButtonVisible(bool visible) {
    toolBar.setButtonState(CMD_MENU, visible ? TBSTATE_ENABLED : TBSTATE_HIDDEN, true);
}

// ---- tabs ------------------------------------------------------------------------------------

bool IDE::ChangeTab::closeTab(int index) {
    if (index >= 0 && index < static_cast<int>(editorList->size())) {
        ScriptEditor* editor = (*editorList)[static_cast<size_t>(index)];
        // The record script has to exist as long as the window does, so its tab refuses to close.
        // Other scripts ask only when they have unsaved changes, and a No keeps the tab.
        if (editor == *recordEditor) return false;
        if (editor->isModified() &&
            !platform::notifier().askYesNo("IDE", toMultiByte(baseName(fileNameOf(*editor))) +
                                                      " has unsaved changes. Close it without saving?",
                                           platform::NotifyIcon::Question, false))
            return false;
    }
    return TabbedPane::closeTab(index);
}

bool IDE::ChangeTab::removeTab(int index) {
    // The base class may refuse, so the editor is deleted only after its tab is gone. Erasing the
    // same index keeps the list parallel to the tabs.
    if (!TabbedPane::removeTab(index)) return false;
    if (index >= 0 && index < static_cast<int>(editorList->size())) {
        delete (*editorList)[static_cast<size_t>(index)];
        editorList->erase(editorList->begin() + index);
    }
    return true;
}

void IDE::ChangeTab::moveTab(int from, int to) {
    TabbedPane::moveTab(from, to);
    const int n = static_cast<int>(editorList->size());
    if (from != to && from >= 0 && to >= 0 && from < n && to < n)
        std::swap((*editorList)[static_cast<size_t>(from)], (*editorList)[static_cast<size_t>(to)]);
}

// ---- output area ---------------------------------------------------------------------------

bool IDE::ResultArea::onLButtonDblClk(int x, int y) {
    const std::optional<LineColumn> at = charFromPos(x, y);
    if (!at) return false;
    jumpFromLine(at->line);
    return true;
}

void IDE::ResultArea::jumpFromLine(int line) {
    const std::u16string text = getDocument().getLine(line);
    if (text.empty()) return;
    const int start = getDocument().getLineStart(line);
    // The line is selected whole, then its text is passed on, as jumpTo parses the file name and
    // line number out of it.
    select(start, start + static_cast<int>(text.size()));
    if (ide) ide->jumpTo(text);
}

// Writes at the end of the text: the range from end to end is empty, so nothing is replaced.
void IDE::ResultArea::append(std::u16string_view text) {
    // The area is read-only for the user only.
    const int end = static_cast<int>(getDocumentText().size());
    setReadOnly(false);
    replaceRange(text, {end, end}, false);
    setReadOnly(true);
}

// ---- the IDE -------------------------------------------------------------------------------

void IDE::registerToolBarPicture() {
    ResourceManager& resources = ResourceManager::getInstance();
    // A picture already registered under this name is kept; the drawing below only fills the gap.
    if (resources.contains(kToolBarPicture)) return;
    auto strip = std::make_shared<Bitmap>();
    // Four cells of 16 pixels: run in cell 0, stop in cell 1, menu in cell 3, which begins at x
    // 48. Cell 2 stays plain background.
    if (!strip->create(64, 16)) return;
    QImage& image = strip->getImage();
    image.fill(qRgb(0, 255, 0));
    QPainter painter(&image);
    // Smoothed edges would mix with the background and leave pixels that are no longer the exact
    // green.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 160, 60));
    const QPoint run[3] = {QPoint(4, 3), QPoint(13, 8), QPoint(4, 13)};
    painter.drawPolygon(run, 3);
    painter.setBrush(QColor(200, 50, 40));
    painter.drawRect(16 + 4, 4, 8, 8);
    painter.setBrush(QColor(60, 60, 60));
    for (int i = 0; i < 3; ++i) painter.drawRect(48 + 3, 4 + i * 3, 10, 2);
    painter.end();
    resources.put(kToolBarPicture, strip);
}

// The guard points back to this object without owning it. Jobs and the trace sink hold it weakly,
// and the destructor clears the pointer.
IDE::IDE() : guard(std::make_shared<Guard>(Guard{this})) {
    registerWindowClass("IDE", "", 0, IDC_ARROW);
    iniPath = platform::getIniFilePath();
    std::error_code error;
    // With the error code, a working folder that cannot be read leaves an empty path instead of
    // throwing.
    projectFolder = std::filesystem::current_path(error);
    // A steady clock, since only the difference of two readings counts and a change of the system
    // time must not disturb it.
    buildClock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    script = std::make_shared<Interpreter>();
}

IDE::~IDE() {
    // Cleared first, so that a result arriving during the teardown finds no IDE. The window is
    // destroyed after the jobs are stopped and before the editors are freed, because WM_DESTROY
    // still runs through windowProc and the child windows belong to live editors until then.
    guard->ide = nullptr;
    // A build still compiling past the stop limit ends on its own: it holds only its copies, and
    // its result finds no IDE.
    for (auto& job : jobs) job->stop();
    jobs.clear();
    destroy();
    deleteEditors();
}

void IDE::deleteEditors() {
    while (!editors.empty()) {
        delete editors.front();
        editors.erase(editors.begin());
    }
    // Both pointed into the list just emptied, and other methods test them for null before use.
    currentEditor = nullptr;
    recordEditor = nullptr;
}

bool IDE::onCreate() {
    // The list owns its editors through raw pointers, so any left from an earlier creation of the
    // window are freed before new ones are added.
    deleteEditors();
    // trace writes into the output area of the IDE created last, on the main thread.
    lastIdeGuard() = guard;
    // The sink captures no IDE. The text is copied with its line end before posting, as the view
    // may not outlive the call, and the guard is locked only when the posted task runs; a line
    // that comes after the IDE is gone is dropped.
    setTraceSink([](std::u16string_view text) {
        std::u16string line = std::u16string(text) + u"\r\n";
        platform::MainThread::post([line = std::move(line)] {
            auto alive = std::static_pointer_cast<Guard>(lastIdeGuard().lock());
            if (alive && alive->ide) alive->ide->getResultArea().append(line);
        });
    });
    acceptDroppedFiles(true);
    registerToolBarPicture();
    HWND self = getHWND();
    sidePane.create(self, TabbedPane::Right);
    outline.create(self);
    outline.setErrorSink([this](const std::string& error) { setStatus(error); });
    resultArea.create(self);
    resultArea.setIde(this);
    tabs.create(self, TabbedPane::Top);
    tabs.setClosable(true);
    toolWindow.create(self);
    outline.setFindText(toMultiByte(kOutlinePattern));
    sidePane.addTab(toWide(text("Outline")), &outline);
    resultArea.setReadOnly(true);
    resultArea.setCaretBlinking(false);
    resultArea.setForegroundColor(0xE6E6E6);
    resultArea.setBackgroundColor(0x404040);
    statusBar.create(self);
    const int whole = -1;
    statusBar.setParts(1, &whole);
    openScript("");
    // The untitled script just opened becomes the record script. From here on closeTab refuses its
    // tab, and confirmClose and Ctrl+S pass it over.
    recordEditor = currentEditor;
    if (!iniPath.empty()) loadFontSize(iniPath);
    // Loading the size sets the field quietly, so the script opened above has to be given the font
    // size here.
    applyFontSize();
    return true;
}

void IDE::applyFontSize() {
    for (ScriptEditor* editor : editors) {
        LogFont font = editor->getLogFont();
        if (font.height == toolWindow.getFontSize()) continue;
        font.height = toolWindow.getFontSize();
        editor->setFont(font);
    }
}

void IDE::openScript(const std::string& path) {
    // An empty path opens a new untitled script on each call. Any other name is made absolute
    // first, so a relative and a full spelling of one file lead to the same tab instead of two
    // editors over one file.
    const std::u16string wanted = path.empty() ? std::u16string() : absoluteName(toWide(path));
    for (size_t i = 0; i < editors.size(); ++i) {
        if (!wanted.empty() && absoluteName(fileNameOf(*editors[i])) == wanted) {
            selectEditor(static_cast<int>(i));
            return;
        }
    }
    auto* editor = new ScriptEditor();
    editor->create(getHWND());
    if (!wanted.empty()) editor->open(wanted);
    LogFont font;
    font.face = u"ＭＳ　ゴシック";
    // The size field can be read only once the tool window has created it; until then the default
    // applies.
    font.height = toolWindow.getFontSizeField().getHWND() ? toolWindow.getFontSize() : kFontSizeDefault;
    editor->setFont(font);
    editor->setCaretBlinking(false);
    editors.push_back(editor);
    editor->setListener(this);
    editor->setScriptHeader(header);
    tabs.addTab(baseName(fileNameOf(*editor)), editor);
    // The list and the tabs have each grown by one, so the last index names the new script in
    // both.
    selectEditor(static_cast<int>(editors.size()) - 1);
}

// The one place where the current script changes: the tab, the outline and the layout follow it.
// An index out of range changes nothing.
void IDE::selectEditor(int index) {
    if (index < 0 || index >= static_cast<int>(editors.size())) return;
    currentEditor = editors[static_cast<size_t>(index)];
    tabs.select(index, false);
    tabs.showTab(index);
    outline.setEditor(currentEditor);
    relayout();
}

LRESULT IDE::forwardNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (header && header->hwndFrom == tabs.getHWND() && header->code == TCN_SELCHANGE) {
        const int i = tabs.getSelectedIndex();
        if (i >= 0 && i < static_cast<int>(editors.size())) selectEditor(i);
    }
    return 0;
}

void IDE::relayout() {
    // Replays the size handling with the present size, the width in the low word and the height in
    // the high word as WM_SIZE packs them.
    if (getHWND()) forwardSize(0, makeLParam(getWidth(), getHeight()));
}

LRESULT IDE::forwardSize(WPARAM, LPARAM lParam) {
    const int w = loWord(lParam);
    const int h = hiWord(lParam);
    // A size can arrive before onCreate has made the child windows.
    if (!toolWindow.getHWND()) return 0;
    toolWindow.setBounds(0, 0, w, 32);
    int y = 32;
    if (editors.size() > 1) {
        tabs.setVisible(true);
        tabs.setBounds(0, 32, w, 24);
        y = 56;
    } else {
        tabs.setVisible(false);
    }
    const int s = std::max(statusBar.getHeight(), 18);
    sidePane.setBounds(0, y, w, std::max(h - s, y));
    // The strip stands there also before the window is first shown.
    const int c = sidePane.isPinned() ? sidePane.getCurrentWidth() : ChannelPane::StripWidth;
    // 160 pixels of the height are kept back from the editor. In a window 800 by 600 with two
    // scripts and an 18-pixel status bar, y is 56 and the editor 440 high; the output area starts
    // at 496 with a height of 86, and the status bar stands at 582. With a single script y is 32
    // and the output area gets 110.
    const int editorHeight = std::max(h - 160, 0);
    // The editors share one place in the window, so only the current one may be visible.
    for (ScriptEditor* editor : editors) editor->setVisible(editor == currentEditor);
    if (currentEditor) currentEditor->setBounds(0, y, std::max(w - c, 0), editorHeight);
    y += editorHeight;
    resultArea.setBounds(0, y, std::max(w - c, 0), std::max(h - y - s, 0));
    statusBar.setBounds(0, h - s, w, s);
    statusBar.repaint();
    return 0;
}

bool IDE::onFilesDropped(std::vector<std::string>&) { return true; }

void IDE::forwardCommand(WPARAM wParam, LPARAM lParam) {
    // The tool bar's buttons come with the bar's window (passed on by the tool window), the
    // embedding dialogs' commands with none; the editors' and the output area's notifications
    // are not commands.
    const HWND sender = reinterpret_cast<HWND>(lParam);
    if (sender && sender != toolWindow.getToolBar().getHWND()) return;
    switch (loWord(wParam)) {
    case CMD_RUN: run(); break;
    case CMD_STOP: stop(); break;
    case CMD_SAVE: saveScript(currentEditor); break;
    case CMD_MENU: onMenu(); break;
    case CMD_SAVE_ALL: saveAll(); break;
    default: break;
    }
}

LRESULT IDE::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // The size is written now because the tool window's field still exists during WM_DESTROY.
        // The message then goes on to the base class.
        if (!iniPath.empty()) saveFontSize(iniPath);
    } else if (message == WM_NOTIFY) {
        return forwardNotify(wParam, lParam);
    } else if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
               reinterpret_cast<HWND>(lParam) == toolWindow.getFontSizeField().getHWND()) {
        // One size for every script of the IDE: a file opened later takes it too.
        applyFontSize();
        return 0;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

void IDE::onEditorSelectionChanged() {
    if (currentEditor) setStatus(currentEditor->getStatusText());
}

void IDE::onEditorTextChanged() {
    if (listener) listener->onIdeEvent();
}

void IDE::setMenuListener(Listener* value) {
    menuListener = value;
    toolWindow.setMenuButtonVisible(value != nullptr);
}

void IDE::onMenu() {
    if (menuListener) menuListener->onIdeEvent();
}

void IDE::setScriptHeader(const std::u16string& text) {
    header = text;
    for (ScriptEditor* editor : editors) editor->setScriptHeader(header);
}

void IDE::setScriptText(const std::u16string& text) {
    if (!recordEditor) return;
    // The text goes to the record script whichever tab is in front, and its tab is then brought
    // forward.
    recordEditor->setText(text);
    if (currentEditor != recordEditor) {
        const auto it = std::find(editors.begin(), editors.end(), recordEditor);
        if (it != editors.end()) selectEditor(static_cast<int>(it - editors.begin()));
    }
    // selectEditor runs only when the tab changes, so the outline is refreshed here in either
    // case.
    outline.refresh();
}

std::u16string IDE::getScriptText() const { return recordEditor ? recordEditor->getDocumentText() : std::u16string(); }

bool IDE::onKeyDown(TextEditor* editor, int virtualKey, int) {
    // A negative key state means that Ctrl is held down. The record script is left out because it
    // is not a file; false leaves the key to the editor.
    if (virtualKey != 'S' || getKeyState(VK_CONTROL) >= 0 || editor == recordEditor) return false;
    for (ScriptEditor* file : editors) {
        if (file == editor) {
            saveScript(file);
            return true;
        }
    }
    return false;
}

bool IDE::confirmClose() {
    for (size_t i = 0; i < editors.size(); ++i) {
        ScriptEditor* editor = editors[i];
        if (editor == recordEditor || !editor->isModified()) continue;
        // The script is brought to the front so that the user sees which one the question is
        // about. No goes on without saving; Cancel, or a save that fails or is given up, ends the
        // round with false, and scripts saved before that stay saved.
        selectEditor(static_cast<int>(i));
        const platform::Answer answer = platform::notifier().askYesNoCancel(
            "IDE", toMultiByte(baseName(fileNameOf(*editor))) + " has unsaved changes. Save them?",
            platform::NotifyIcon::Question, platform::Answer::Cancel);
        if (answer == platform::Answer::Cancel) return false;
        if (answer == platform::Answer::Yes && !saveScript(editor)) return false;
    }
    return true;
}

void IDE::setStatus(const std::string& text) {
    if (statusBar.getHWND()) statusBar.setText(0, text);
}

std::string IDE::getStatusText() const { return statusBar.getHWND() ? statusBar.getPartText(0) : std::string(); }

// ---- build -----------------------------------------------------------------------------------

void IDE::releaseInterpreter(std::shared_ptr<Interpreter> old) {
    // A compiled program takes as long to free as a fifth of its compile; the build threads do
    // it after the result is shown. One that runs (only an owner could have started it) stops
    // where it is released, here.
    if (!old || old->isRunning()) return;
    // The body is empty on purpose: the capture owns the interpreter, which is freed when the
    // lambda is destroyed, unless someone else still shares it.
    releaseOnBuildThread([old = std::move(old)] {});
}

// The resolver is kept until the project folder changes. A job that took the earlier one keeps it
// alive through its shared pointer.
const std::shared_ptr<const platform::PathResolver>& IDE::projectResolver() {
    if (!scriptResolver || scriptResolver->getRoot() != projectFolder)
        scriptResolver = std::make_shared<const platform::PathResolver>(projectFolder);
    return scriptResolver;
}

void IDE::run() {
    if (!currentEditor) return;
    BuildInput input;
    // A new number makes results still under way stale: if build 5 is running when build 6 starts,
    // the outcome of 5 no longer matches and is dropped. The text and header are copied at this
    // point, so the user can go on editing during the build.
    input.generation = ++generation;
    input.text = buildText(currentEditor->getDocumentText(), footer);
    input.header = header;
    const std::u16string name = fileNameOf(*currentEditor);
    input.sourceName = name.empty() ? u"Untitled.txt" : name;
    input.workingFolder = projectFolder;
    input.resolver = projectResolver();
    input.clock = buildClock;
    input.hook = buildHook;
    building = true;
    std::weak_ptr<Guard> weak = guard;
    auto job = std::make_unique<BuildJob>(std::move(input), [weak](BuildOutcome outcome) {
        auto alive = weak.lock();
        // The lock fails once the guard is freed, and the pointer is null from the start of the
        // destructor. In both cases the interpreter is still handed over for release.
        if (alive && alive->ide) alive->ide->applyOutcome(std::move(outcome));
        else releaseInterpreter(std::move(outcome.interpreter));
    });
    job->start();
    jobs.push_back(std::move(job));
}

void IDE::applyOutcome(BuildOutcome outcome) {
    // A result counts only if it belongs to the latest run and no stop came in between. A dropped
    // one still has its interpreter released and the finished jobs cleared.
    if (outcome.generation != generation || !building) {
        releaseInterpreter(std::move(outcome.interpreter));
        releaseFinishedJobs();
        return;
    }
    building = false;
    if (outcome.compileFailed) {
        // The failure branches leave the interpreter of the last good build in place.
        resultArea.setText(withCrLf(withinProject(outcome.report)));
    } else if (!outcome.otherError.empty()) {
        resultArea.setText(u"Error: " + toWide(outcome.otherError) + u"\r\n");
    } else {
        resultArea.setText(toWide("Make End !! (Elapsed time " + std::to_string(outcome.elapsedMs) + " ms)\r\n"));
        // The new interpreter is installed before the former one is given up, so the member is
        // never empty in between.
        releaseInterpreter(std::exchange(script, std::move(outcome.interpreter)));
        if (outcome.hasProgram && stopMusicHook) stopMusicHook();
    }
    releaseFinishedJobs();
}

void IDE::releaseFinishedJobs() {
    std::erase_if(jobs, [](const std::unique_ptr<BuildJob>& job) {
        // A job not yet finished stays in the list until a later outcome clears it or the
        // destructor stops it.
        if (!job->isFinished()) return false;
        job->stop();
        return true;
    });
}

void IDE::stop() {
    if (!building) return;
    building = false;
    // The job itself is not interrupted here; the new number only makes applyOutcome drop its
    // result. Replacing the interpreter below also gives up the program of the last good build.
    ++generation;
    resultArea.append(u"stop!\r\n");
    releaseInterpreter(std::exchange(script, std::make_shared<Interpreter>()));
}

// ---- error lines -------------------------------------------------------------------------

std::u16string IDE::withinProject(std::u16string text) const {
    // Names under the project folder read as in the project; the jump resolves them again.
    const std::u16string prefix = toWide(projectFolder.lexically_normal().string());
    if (prefix.empty()) return text;
    // The opening quote is part of the search, so only names that begin with the folder are
    // shortened. With the project in /work/game, "/work/game/src/a.txt" turns into "src/a.txt". A
    // root folder already ends in a slash and gets no second one.
    const std::u16string quoted = u"\"" + prefix + (prefix.back() == u'/' ? u"" : u"/");
    // The quote is kept by erasing from the next character, and the search resumes behind it.
    for (size_t at = text.find(quoted); at != std::u16string::npos; at = text.find(quoted, at + 1))
        text.erase(at + 1, quoted.size() - 1);
    return text;
}

std::u16string IDE::absoluteName(const std::u16string& name) const {
    std::filesystem::path path(toMultiByte(name));
    // Gives a file one spelling to compare: under /work/game, src/../a.txt becomes
    // /work/game/a.txt. The path is folded as text only, so the file need not exist and links are
    // not followed.
    if (path.is_relative()) path = projectFolder / path;
    return toWide(path.lexically_normal().string());
}

void IDE::selectLineIn(ScriptEditor& editor, int line) {
    const text::TextDocument& document = editor.getDocument();
    const int count = document.getLineCount();
    if (line < 1 || line > count) return;
    const int start = document.getLineStart(line - 1);
    const int end = line < count ? document.getLineStart(line) : document.getLength();
    editor.select(start, end);
    editor.setFocus();
}

void IDE::jumpTo(const std::u16string& outputLine) {
    const ErrorLine error = parseErrorLine(outputLine);
    if (!currentEditor) return;
    // An error without a file name belongs to the current script, and an empty file name stands
    // for the header, which has no tab to jump to.
    if (!error.namesFile) {
        if (error.line) selectLineIn(*currentEditor, *error.line);
        return;
    }
    if (error.file.empty()) {
        setStatus("the error is in the header");
        return;
    }
    const std::u16string target = absoluteName(error.file);
    // Names are compared before the disk is asked, so the jump also works for a current script
    // whose file is missing.
    if (target == absoluteName(fileNameOf(*currentEditor))) {
        if (error.line) selectLineIn(*currentEditor, *error.line);
        return;
    }
    // Another script: only an existing file the project's resolver finds inside the project
    // folder, so a name that is a link leading out of it is neither opened nor saved through.
    const std::filesystem::path path(toMultiByte(target));
    const std::filesystem::path root = std::filesystem::path(projectFolder).lexically_normal();
    const std::filesystem::path relative = path.lexically_relative(root);
    // From /work/game to /work/other/a.txt the relative path is ../other/a.txt, whose first part
    // shows that it leaves the folder. An empty result means that no relative path exists.
    if (relative.empty() || *relative.begin() == "..") return;
    const platform::PathResult found = projectResolver()->resolve(relative.string());
    if (!found) {
        setStatus(found.error());
        return;
    }
    std::error_code code;
    // With the error code, a failed query counts as not a regular file instead of throwing.
    if (!std::filesystem::is_regular_file(found.path(), code)) return;
    openScript(found.path().string());
    // openScript has made the other script current, so the selection lands there.
    if (error.line && currentEditor) selectLineIn(*currentEditor, *error.line);
}

// ---- saving and settings ---------------------------------------------------------------------

bool IDE::saveScript(ScriptEditor* editor) {
    if (!editor) return false;
    const bool untitled = fileNameOf(*editor).empty();
    // A script with a name is saved in place. One without a name, or whose save failed, goes on to
    // ask for a path.
    if (!untitled && editor->save().error == text::FileError::None) {
        resultArea.setText(u"save " + fileNameOf(*editor) + u" OK.\r\n");
        return true;
    }
    const std::optional<SaveChoice> choice =
        editor->chooseSavePath(fileNameOf(*editor), static_cast<int>(editor->getDocument().getEncoding()));
    // Giving up the choice counts as not saved, which makes confirmClose keep the window open.
    if (!choice || choice->path.empty()) return false;
    if (editor->saveTo(choice->path).error == text::FileError::None) {
        resultArea.setText(u"save " + fileNameOf(*editor) + u" OK.\r\n");
        const auto it = std::find(editors.begin(), editors.end(), editor);
        // The script may have a new name now, so the tab title is taken from it again.
        if (it != editors.end()) tabs.setTabTitle(static_cast<int>(it - editors.begin()), baseName(fileNameOf(*editor)));
        return true;
    }
    resultArea.setText(u"save " + choice->path + u" failed.\r\n");
    return false;
}

void IDE::saveAll() {
    std::u16string log;
    for (size_t i = 0; i < editors.size(); ++i) {
        ScriptEditor& editor = *editors[i];
        if (!editor.isModified()) continue;
        log += u"save " + fileNameOf(editor);
        // Unlike saveScript, this asks for no other path: a failure is noted in the log and the
        // next script follows.
        if (editor.save().error == text::FileError::None) {
            log += u" OK.\r\n";
            tabs.setTabTitle(static_cast<int>(i), baseName(fileNameOf(editor)));
        } else {
            log += u" failed.\r\n";
        }
    }
    // With nothing modified, the earlier output stays.
    if (!log.empty()) resultArea.setText(log);
}

void IDE::saveFontSize(const std::string& path) {
    platform::writeProfileString("IDE", "FontSize", std::to_string(toolWindow.getFontSize()), path);
}

void IDE::loadFontSize(const std::string& path) {
    toolWindow.setFontSize(platform::getProfileInt("IDE", "FontSize", kFontSizeDefault, path));
}

}  // namespace editor
