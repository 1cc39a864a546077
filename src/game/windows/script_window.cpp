/*
 * Compiles a script text, runs it on the script's thread and passes it frames and keys. execute
 * binds the arguments, compiles and calls start, which comes back once the body has ended or is
 * waiting. After that, each update either resumes a waiting script or, when none waits, delivers
 * the queued keys and then calls enterFrame. keyPressed only queues, so key listeners run from
 * update and not from the input code. Listener calls go through callListener, which uses the first
 * listener registered for an event.
 */
#include "game/windows/script_window.h"

#include <cctype>
#include <exception>

#include "foundation/message_box.h"
#include "game/windows/input_state.h"
#include "media/graphics.h"
#include "script/compile_exception.h"
#include "script/script_containers.h"
#include "script/script_library.h"

namespace game {

namespace {
constexpr int kVkShiftCode = 16;
constexpr int kVkControlCode = 17;
constexpr size_t kBoundArguments = 26;
}  // namespace

ScriptWindow::ScriptWindow() : script(std::make_unique<Script>()) {
    initScriptLibrary();
    script->setWorkingFolder(getScriptProjectFolder());
}

ScriptWindow::~ScriptWindow() {
    pendingMessages.clear();
    arguments.clear();
    script->stop();
}

void ScriptWindow::start() {
    if (!script->start()) return;
    script->waitForSuspension();
    if (script->hasProgram() && !script->isWaiting()) callListener(u"enterFrame", {});
}

// Only the first 26 arguments get a letter. For a count of 2 the prefix is "var a =
// _getArgs(0);var b = _getArgs(1);var pc = a;".
std::u16string ScriptWindow::argumentPrefix(size_t count) {
    std::u16string prefix;
    const size_t bound = std::min(count, kBoundArguments);
    for (size_t i = 0; i < bound; ++i) {
        prefix += u"var ";
        prefix += static_cast<char16_t>(u'a' + i);
        prefix += u" = _getArgs(";
        for (char c : std::to_string(i)) prefix += static_cast<char16_t>(c);
        prefix += u");";
    }
    if (count > 0) prefix += u"var pc = a;";
    return prefix;
}

bool ScriptWindow::execute(const std::u16string& text) {
    try {
        script->compileScript(argumentPrefix(arguments.size()) + text);
        // Set before start, because the prefix's _getArgs calls run at the very beginning of the
        // body.
        script->args() = arguments;
        start();
        return true;
    } catch (const CompileException& error) {
        showMessage(std::u16string_view(error.report()));
    } catch (const std::exception& error) {
        showMessage(std::string_view(error.what()));
    }
    return false;
}

void ScriptWindow::update() {
    if (!script->hasProgram()) return;
    // A waiting script uses up the whole update: the keys stay queued until an update finds it no
    // longer waiting.
    if (script->isWaiting()) {
        script->resumeAndWait();
        return;
    }
    // Emptied before any listener runs, so a key queued meanwhile waits for a later update.
    auto queued = std::move(pendingMessages);
    pendingMessages.clear();
    for (const auto& [message, pairs] : queued) {
        if (message != kKeyDownMessage) continue;
        for (const auto& [key, lParam] : pairs) dispatchKey(key);
    }
    callListener(u"enterFrame", {});
}

bool ScriptWindow::isClosed() { return !script->isRunning() && !script->isWaiting(); }

void ScriptWindow::paint(Graphics& g) {
    if (!script->hasProgram()) return;
    drawDisplayList(*script, g);
}

bool ScriptWindow::keyPressed(int virtualKey) {
    pendingMessages[kKeyDownMessage].emplace_back(virtualKey, 0);
    return true;
}

void ScriptWindow::dispatchKey(int key) {
    if (key == kVkShiftCode || key == kVkControlCode) return;
    // Checked for each key: if the listener for one key starts to wait, the rest of the batch is
    // dropped.
    if (!script->hasProgram() || script->isWaiting()) return;
    // The frame's input, whichever holds it (the game's, or a key table in tools and tests).
    const bool shift = isKeyStateDown(kVkShiftCode);
    const bool ctrl = isKeyStateDown(kVkControlCode);
    const auto& listeners = script->getListenerMap();
    const auto found = listeners.find(u"keyDown");
    if (found == listeners.end() || found->second.empty()) return;
    auto* object = new Object<OperandData>();
    // Virtual key 65 gives charCode 97 (a) without shift and 65 (A) with it; keyCode is 65 both
    // times.
    object->getProperty(u"charCode") = OperandData(shift ? key : std::tolower(key));
    object->getProperty(u"keyCode") = OperandData(key);
    object->getProperty(u"ctrlKey") = OperandData::boolean(ctrl);
    object->getProperty(u"shiftKey") = OperandData::boolean(shift);
    script->newObject("Object", object);
    const OperandData value = script->pop();
    callListener(u"keyDown", {value});
}

bool ScriptWindow::callListener(std::u16string_view event, const std::vector<OperandData>& values) {
    const auto& listeners = script->getListenerMap();
    const auto found = listeners.find(std::u16string(event));
    if (found == listeners.end() || found->second.empty()) return false;
    const OperandData listener = found->second.front();
    // A listener value that is not a function counts as no listener.
    if (listener.type != VM_FUNCTION) return false;
    return script->callFunctionAt(listener.u.i, values, true);
}

}  // namespace game
