/*
 * Both methods test the window pointer on the main thread itself, so a destroyed window gives an
 * empty title and makes setTitle do nothing.
 */
#include "game/app/script_window_host.h"

#include "platform/main_thread.h"
#include "toolkit/handles.h"

namespace game::app {

std::u16string MainWindowScriptHost::getTitle() {
    std::u16string title;
    platform::MainThread::call([&] {
        if (window) title = toolkit::getWindowTextWide(window);
    });
    return title;
}

void MainWindowScriptHost::setTitle(const std::u16string& title) {
    platform::MainThread::call([&] {
        if (window) toolkit::setWindowText(window, title);
    });
}

}  // namespace game::app
