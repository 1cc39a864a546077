#include "game/menus/script_host_window.h"

#include <mutex>
#include <utility>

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

void setScriptHostWindowFactory(ScriptHostWindowFactory factory) {
    std::lock_guard lock(factoryMutex);
    currentFactory = std::move(factory);
}

ScriptHostWindow* createScriptHostWindow() {
    ScriptHostWindowFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = currentFactory;
    }
    return factory ? factory() : new RecordingScriptHostWindow();
}

}  // namespace game
