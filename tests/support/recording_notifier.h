// A notifier for tests: it keeps the text of every message box and question, answers questions
// with `answer`, and opens nothing. NotifierScope installs one for the length of a scope.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/notifier.h"

namespace test_support {

class RecordingNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        messages.push_back(text);
    }
    bool askYesNo(const std::string&, const std::string& text, platform::NotifyIcon, bool) override {
        messages.push_back(text);
        return answer;
    }
    bool openWithDesktop(const std::string&) override { return false; }

    std::vector<std::string> messages;
    bool answer = false;
};

struct NotifierScope {
    explicit NotifierScope(std::shared_ptr<platform::Notifier> notifier)
        : previous(platform::setNotifier(std::move(notifier))) {}
    ~NotifierScope() { platform::setNotifier(previous); }
    NotifierScope(const NotifierScope&) = delete;
    NotifierScope& operator=(const NotifierScope&) = delete;
    std::shared_ptr<platform::Notifier> previous;
};

}  // namespace test_support
