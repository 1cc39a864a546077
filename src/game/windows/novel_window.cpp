#include "game/windows/novel_window.h"

#include "game/windows/window_settings.h"

namespace game {

NovelWindow::NovelWindow() {
    setClassName("NovelWindow");
    reset();
    setStyle(getStyle() & ~kStyleFramed);
    setOpacity(0);
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
}

bool NovelWindow::setScript(const std::u16string& text) {
    reset();
    script = text;
    return true;
}

void NovelWindow::reset() {
    deleteAllComponents();
    script.clear();
    choices.clear();
}

void NovelWindow::update() { setFocused(false); }

std::u16string NovelWindow::getLog() const { return {}; }

}  // namespace game
