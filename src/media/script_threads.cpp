/*
 * Runs game scripts as cooperating threads: startScript compiles a text on the main thread, starts
 * it and keeps it only if it reaches a wait, and ScriptThreadList::step later hands out the turns.
 * The list's busy flag marks a running step; while it is set, a nested step returns at once and
 * stopAll leaves removal to the outer walk.
 */
#include "media/script_threads.h"

#include <algorithm>

#include "foundation/message_box.h"
#include "media/graphics.h"
#include "platform/main_thread.h"
#include "script/compile_exception.h"
#include "script/script_library.h"

ScriptRegistries* ScriptRegistries::of(const Interpreter& vm) {
    return dynamic_cast<ScriptRegistries*>(vm.getHostExtension());
}

Script::Script() : registries(std::make_shared<ScriptRegistries>()) { setHostExtension(registries); }

// Stops the thread here, before the members are destroyed, because a running script still uses the
// registries.
Script::~Script() { stop(); }

void Script::resetStack() {
    registries->displayList.clear();
    registries->listenerMap.clear();
    Interpreter::resetStack();
}

namespace {

std::shared_ptr<Script> startOnMainThread(const std::u16string& text) {
    initScriptLibrary();
    auto script = std::make_shared<Script>();
    script->setWorkingFolder(getScriptProjectFolder());
    try {
        script->compileScript(text);
    } catch (const CompileException& error) {
        showMessage(std::u16string_view(error.report()));
        return nullptr;
    }
    if (!script->start()) return nullptr;
    if (script->waitForSuspension() != Thread::WaitResult::Suspended) return nullptr;
    ScriptThreadList::getInstance().append(script);
    return script;
}

}  // namespace

std::shared_ptr<Script> startScript(const std::u16string& text) {
    if (platform::MainThread::isMainThread()) return startOnMainThread(text);
    std::shared_ptr<Script> result;
    // Runs inline when no main thread was declared (a tool without an event loop).
    platform::MainThread::call([&] { result = startOnMainThread(text); });
    return result;
}

ScriptThreadList& ScriptThreadList::getInstance() {
    static ScriptThreadList list;
    return list;
}

ScriptThreadList::~ScriptThreadList() {
    // With busy cleared, stopAll also empties the list.
    busy = false;
    stopAll();
}

void ScriptThreadList::append(std::shared_ptr<Script> script) {
    if (script) threads.push_back(std::move(script));
}

bool ScriptThreadList::step() {
    if (busy) return true;
    busy = true;
    // Walks from the end, so the newest script comes first; one that waits again ends the walk.
    size_t i = threads.size();
    while (i > 0) {
        --i;
        // A copy keeps the script alive while the main thread serves calls that may change the
        // list (a nested stopAll or startScript).
        const std::shared_ptr<Script> script = threads[i];
        if (script->isWaiting()) script->resume();
        script->waitForSuspension();
        if (script->isWaiting()) break;
        // The list may have changed during the turn, so the ended script is looked up again
        // instead of being erased at i.
        const auto found = std::find(threads.begin(), threads.end(), script);
        if (found != threads.end()) erase(static_cast<size_t>(found - threads.begin()));
        // If nested calls shortened the list, i is pulled back to its end so that the next index
        // stays valid.
        i = std::min(i, threads.size());
    }
    busy = false;
    return !threads.empty();
}

void ScriptThreadList::erase(size_t index) {
    if (index < threads.size()) threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(index));
}

void ScriptThreadList::stopAll() {
    // A copy: stopping serves the main thread, which may append or erase.
    const std::vector<std::shared_ptr<Script>> listed = threads;
    for (const auto& script : listed) script->stop();
    if (!busy) threads.clear();
}

void drawDisplayList(Script& script, Graphics& g) {
    for (const std::shared_ptr<Image>& image : script.getDisplayList())
        if (image) g.drawImage(*image);
}
