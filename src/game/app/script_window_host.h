#pragma once
// The game's main window as the script library's WinAPI functions see it: the one window a
// project's script may find by its title, read and retitle. Scripts run on worker threads, so
// every look at the window is made on the main thread; once the window is gone (or detached at
// shutdown) the host answers as if there were none.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "script/script_library.h"

namespace game::app {

class MainWindowScriptHost : public ScriptWindowHost {
public:
    // The handle scripts receive for the main window: fixed, since nothing else takes it.
    static constexpr int32_t kHandle = 1;

    explicit MainWindowScriptHost(QWidget* window) : window(window) {}

    int32_t getHandle() override { return kHandle; }
    std::u16string getTitle() override;
    void setTitle(const std::u16string& title) override;

private:
    QPointer<QWidget> window;  // read and written on the main thread only
};

}  // namespace game::app
