/*
 * Keeps one process-wide starter in a function-local static, built on first use, so it can be
 * installed even during static initialization.
 */
#include "map/script_starter.h"

namespace {
ScriptStarter& scriptStarter() {
    static ScriptStarter starter;
    return starter;
}
}  // namespace

void setScriptStarter(ScriptStarter starter) { scriptStarter() = std::move(starter); }

bool startScriptText(const std::u16string& text) {
    const ScriptStarter& starter = scriptStarter();
    if (!starter) return false;
    starter(text);
    return true;
}
