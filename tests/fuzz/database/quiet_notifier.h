#pragma once
// A notifier that drops every message: the fuzzers report their own findings.
#include <string>

#include "platform/notifier.h"

class QuietNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string&, platform::NotifyIcon) override {}
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
};
