/*
 * Holds the process-wide notifier and warning sink, with the stderr versions used until others are
 * installed. One mutex guards the notifier pointer, the sink is an atomic pointer, and a second
 * mutex keeps stderr lines from different threads apart.
 */
#include "platform/notifier.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex& notifierMutex() {
    static std::mutex m;
    return m;
}
// Made on first use, so it is ready even when another file's static initialiser asks for it.
std::shared_ptr<Notifier>& currentNotifier() {
    static std::shared_ptr<Notifier> current = std::make_shared<StderrNotifier>();
    return current;
}
std::atomic<WarningSink> warningSink{nullptr};
std::mutex stderrMutex;
}  // namespace

void StderrNotifier::showMessage(const std::string& title, const std::string& text, NotifyIcon) {
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

bool StderrNotifier::askYesNo(const std::string& title, const std::string& text, NotifyIcon,
                              bool defaultAnswer) {
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "%s: %s [%s]\n", title.c_str(), text.c_str(), defaultAnswer ? "Yes" : "No");
    return defaultAnswer;
}

Answer StderrNotifier::askYesNoCancel(const std::string& title, const std::string& text, NotifyIcon,
                                      Answer defaultAnswer) {
    // Indexed by Answer, so the order must follow that enum: Cancel is 2 and prints the third
    // name.
    static constexpr const char* names[] = {"Yes", "No", "Cancel"};
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "%s: %s [%s]\n", title.c_str(), text.c_str(), names[static_cast<int>(defaultAnswer)]);
    return defaultAnswer;
}

bool StderrNotifier::openWithDesktop(const std::string& path) {
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "would open: %s\n", path.c_str());
    return false;
}

// The lock covers only the lookup; whoever replaces the notifier must keep the returned one while
// other threads may still use it.
Notifier& notifier() {
    std::lock_guard lock(notifierMutex());
    return *currentNotifier();
}

std::shared_ptr<Notifier> setNotifier(std::shared_ptr<Notifier> next) {
    std::lock_guard lock(notifierMutex());
    if (!next) next = std::make_shared<StderrNotifier>();
    std::swap(currentNotifier(), next);
    return next;
}

void setWarningSink(WarningSink sink) { warningSink.store(sink); }

void warn(const std::string& line) {
    // Loaded once, so the pointer tested is the one called even if the sink changes meanwhile.
    if (WarningSink sink = warningSink.load()) {
        sink(line);
        return;
    }
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "WARN: %s\n", line.c_str());
}

}  // namespace platform
