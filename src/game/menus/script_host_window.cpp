#include "game/menus/script_host_window.h"

#include <mutex>

namespace game {

namespace {

std::mutex& factoryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

ScriptHostWindowFactory& currentFactory() {
    static auto* factory = new ScriptHostWindowFactory;
    return *factory;
}

}  // namespace

std::unique_ptr<ScriptHostWindow> makeScriptHostWindow() {
    ScriptHostWindowFactory factory;
    {
        std::lock_guard lock(factoryMutex());
        factory = currentFactory();
    }
    if (factory)
        if (auto window = factory()) return window;
    return std::make_unique<RecordingScriptHostWindow>();
}

ScriptHostWindowFactory setScriptHostWindowFactory(ScriptHostWindowFactory factory) {
    std::lock_guard lock(factoryMutex());
    return std::exchange(currentFactory(), std::move(factory));
}

}  // namespace game
