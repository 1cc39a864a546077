#pragma once
// The programs' notifier on a display: a message box titled as asked, always on top. Calls
// from other threads are carried out on the main thread.
#include "platform/notifier.h"

namespace toolkit {

class QtNotifier : public platform::Notifier {
public:
    void showMessage(const std::string& title, const std::string& text, platform::NotifyIcon icon) override;
    bool askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                  bool defaultAnswer) override;
    platform::Answer askYesNoCancel(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                                    platform::Answer defaultAnswer) override;
    bool openWithDesktop(const std::string& path) override;
};

}  // namespace toolkit
