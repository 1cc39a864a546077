/*
 * Runs a script's text for another window, or only records it, depending on the factory installed.
 * createScriptHostWindow asks that factory for a window, whose arguments must be filled before
 * execute, since their count shapes the compiled text. After a start, isClosed follows the
 * script's own state.
 */
#include "game/menus/script_host_window.h"

#include <mutex>
#include <utility>

#include "foundation/message_box.h"
#include "game/windows/script_window.h"
#include "media/script_threads.h"
#include "script/compile_exception.h"
#include "script/script_library.h"

namespace game {

namespace {

std::mutex factoryMutex;
ScriptHostWindowFactory currentFactory;

}  // namespace

RecordingScriptHostWindow::RecordingScriptHostWindow() {
    setClassName("ScriptHostWindow");
    setVisible(false);
}

void RecordingScriptHostWindow::execute(const std::u16string& text) { executed.push_back(text); }

GameScriptHostWindow::GameScriptHostWindow() {
    setClassName("ScriptHostWindow");
    setVisible(false);
}

GameScriptHostWindow::~GameScriptHostWindow() = default;

void GameScriptHostWindow::execute(const std::u16string& text) {
    initScriptLibrary();
    auto started = std::make_shared<Script>();
    started->setWorkingFolder(getScriptProjectFolder());
    try {
        started->compileScript(ScriptWindow::argumentPrefix(arguments.size()) + text);
    } catch (const CompileException& error) {
        showMessage(std::u16string_view(error.report()));
        return;
    }
    started->args() = arguments;
    if (!started->start()) return;
    // Stored only after a successful start: when compiling or starting fails in a new window,
    // script stays null and isClosed reports true at once.
    script = started;
    if (script->waitForSuspension() == Thread::WaitResult::Suspended) ScriptThreadList::getInstance().append(script);
}

bool GameScriptHostWindow::isClosed() { return !script || (!script->isRunning() && !script->isWaiting()); }

void GameScriptHostWindow::paint(Graphics& g) {
    if (script) drawDisplayList(*script, g);
}

void setScriptHostWindowFactory(ScriptHostWindowFactory factory) {
    std::lock_guard lock(factoryMutex);
    currentFactory = std::move(factory);
}

ScriptHostWindow* createScriptHostWindow() {
    ScriptHostWindowFactory factory;
    {
        // The lock covers only the copy, so the factory runs outside it and may itself install
        // another one without blocking.
        std::lock_guard lock(factoryMutex);
        factory = currentFactory;
    }
    return factory ? factory() : new RecordingScriptHostWindow();
}

}  // namespace game
