#pragma once
// Windows that record what reaches them, and helpers to show and activate windows offscreen.
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "toolkit/base_window.h"
#include "toolkit/component.h"

namespace toolkit_test {

using namespace toolkit;

struct Received {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};

struct Notified {
    HWND source;
    uintptr_t id;
    int code;
};

// A window (top-level or pane) that records every message reaching its procedure.
class RecordingWindow : public BaseWindow {
public:
    explicit RecordingWindow(const std::string& name = "RecordingWindow") {
        registerWindowClass(name, "", 0, IDC_ARROW);
    }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({message, wParam, lParam});
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            notified.push_back({header->hwndFrom, header->idFrom, header->code});
        }
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    bool onClose() override {
        ++closeRequests;
        return allowClose ? BaseWindow::onClose() : false;
    }
    std::vector<UINT> codes() const {
        std::vector<UINT> result;
        for (const Received& m : messages) result.push_back(m.code);
        return result;
    }
    std::vector<Received> messages;
    std::vector<Notified> notified;
    bool allowClose = true;
    int closeRequests = 0;
};

// A top-level window shown and active, with a client area of width x height.
inline void showActive(QWidget* window, int width = 400, int height = 300) {
    window->resize(width, height);
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

}  // namespace toolkit_test
