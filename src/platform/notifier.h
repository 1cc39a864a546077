#pragma once
// The one place where the programs tell the user something or ask a yes/no question. The
// process-wide current notifier is replaceable: the default writes to stderr and answers the
// default; the Qt programs install one that shows real boxes; tests install a recording one.
// Every notifier may be called from any thread.
#include <memory>
#include <string>

namespace platform {

enum class NotifyIcon { None, Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel };

class Notifier {
public:
    virtual ~Notifier() = default;
    // Texts are UTF-8.
    virtual void showMessage(const std::string& title, const std::string& text, NotifyIcon icon) = 0;
    virtual bool askYesNo(const std::string& title, const std::string& text, NotifyIcon icon,
                          bool defaultAnswer) = 0;
    // A question with Yes, No and Cancel; a notifier without a Cancel button asks askYesNo.
    virtual Answer askYesNoCancel(const std::string& title, const std::string& text, NotifyIcon icon,
                                  Answer defaultAnswer) {
        return askYesNo(title, text, icon, defaultAnswer == Answer::Yes) ? Answer::Yes : Answer::No;
    }
    // Opens the file with the desktop's program for it; the path is passed as one argument,
    // never through a shell. Returns whether a program was started.
    virtual bool openWithDesktop(const std::string& path) = 0;
};

// Writes "title: text" to stderr; questions print their default answer and return it;
// openWithDesktop prints what it would open and returns false.
class StderrNotifier : public Notifier {
public:
    void showMessage(const std::string& title, const std::string& text, NotifyIcon icon) override;
    bool askYesNo(const std::string& title, const std::string& text, NotifyIcon icon,
                  bool defaultAnswer) override;
    Answer askYesNoCancel(const std::string& title, const std::string& text, NotifyIcon icon,
                          Answer defaultAnswer) override;
    bool openWithDesktop(const std::string& path) override;
};

// The current notifier (the stderr one until another is set).
Notifier& notifier();
// Replaces the current notifier; returns the previous one. Null restores the stderr one.
std::shared_ptr<Notifier> setNotifier(std::shared_ptr<Notifier> next);

// Warnings of the platform layer go through this sink: stderr by default; the log extends it
// to its file once it exists. The sink receives UTF-8 lines without line end.
using WarningSink = void (*)(const std::string& line);
void setWarningSink(WarningSink sink);
void warn(const std::string& line);

}  // namespace platform
