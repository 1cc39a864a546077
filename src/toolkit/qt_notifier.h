#pragma once
// The programs' notifier on a display: a message box titled as asked, always on top, its
// buttons (OK, Yes, No, Cancel) in the language of the string table. Calls from other threads
// are carried out on the main thread.
#include <functional>

#include "platform/notifier.h"

class QMessageBox;

namespace toolkit {

// Called with each box, its buttons labelled, just before it is shown: the tools' harness reads
// and answers boxes so. Empty: none.
using BoxObserver = std::function<void(QMessageBox&)>;
void setBoxObserver(BoxObserver observer);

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
