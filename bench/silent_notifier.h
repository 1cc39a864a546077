#pragma once
// A notifier for benchmarks whose messages would repeat in every iteration (a fixture floor
// without its pictures): messages are dropped, questions take their default answer.
#include <string>

#include "platform/notifier.h"

class SilentNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string&, platform::NotifyIcon) override {}
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
};
