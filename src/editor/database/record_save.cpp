/*
 * Runs a list's writer while a temporary notifier collects its messages, then reports a failure as
 * one message. Questions asked during the save still reach the notifier that was active before.
 * That notifier is put back on each way out, including an exception.
 */
#include "editor/database/record_save.h"

#include <memory>
#include <mutex>

#include "foundation/message_box.h"
#include "platform/notifier.h"

namespace editor {

namespace {

// Keeps the messages shown during a save; questions go on to the notifier it replaced.
class HoldingNotifier : public platform::Notifier {
public:
    // Shares ownership, so the replaced notifier stays alive while questions may still go to it.
    void forwardTo(std::shared_ptr<platform::Notifier> notifier) { next = std::move(notifier); }

    // Title and icon are dropped. Texts are joined by line breaks, so "a" and then "b" are kept as
    // "a\nb".
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::lock_guard lock(mutex);
        held += (held.empty() ? "" : "\n") + text;
    }
    bool askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                  bool defaultAnswer) override {
        return target().askYesNo(title, text, icon, defaultAnswer);
    }
    platform::Answer askYesNoCancel(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                                    platform::Answer defaultAnswer) override {
        return target().askYesNoCancel(title, text, icon, defaultAnswer);
    }
    bool openWithDesktop(const std::string& path) override { return target().openWithDesktop(path); }

    std::string takeHeld() {
        std::lock_guard lock(mutex);
        return std::move(held);
    }

private:
    // Falls back to the stderr notifier when there was none to replace.
    platform::Notifier& target() { return next ? *next : fallback; }

    std::shared_ptr<platform::Notifier> next;
    platform::StderrNotifier fallback;
    std::mutex mutex;
    std::string held;
};

}  // namespace

bool saveRecordFile(const std::string& relativePath, const std::function<bool()>& save, bool showFailure) {
    auto holding = std::make_shared<HoldingNotifier>();
    std::shared_ptr<platform::Notifier> previous = platform::setNotifier(holding);
    holding->forwardTo(previous);
    bool saved = false;
    try {
        saved = save();
    } catch (...) {
        // Without this, the holding notifier would stay installed after the exception and go on
        // swallowing messages.
        platform::setNotifier(previous);
        throw;
    }
    // Put back before the failure is shown, so that message is not collected too. After a success
    // the collected texts are discarded.
    platform::setNotifier(previous);
    if (saved || !showFailure) return saved;
    std::string reason = holding->takeHeld();
    if (reason.empty()) reason = "The file could not be written.";
    showMessage("Couldn't save " + relativePath + "\n" + reason);
    return false;
}

}  // namespace editor
