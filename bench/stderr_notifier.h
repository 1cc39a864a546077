#pragma once
// The benchmarks' notifier: messages go to stderr, questions take their default answer.
#include <cstdio>
#include <string>

#include "platform/notifier.h"

class StderrNotifier : public platform::Notifier {
public:
    void showMessage(const std::string& title, const std::string& text, platform::NotifyIcon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
};
