/*
 * Stores each notifier call with its title and text, and answers from two queues filled
 * beforehand, one for yes/no and one for yes/no/cancel questions. A test creates the scoped
 * object, queues its answers, runs the code and takes the calls back. One mutex guards the record
 * and both queues, so calls may come from several threads.
 */
#pragma once
// A notifier for tests: records every call and answers questions from a scripted queue.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/notifier.h"

namespace platform {

class RecordingNotifier : public Notifier {
public:
    enum class Kind { Message, Question, Open };
    struct Call {
        Kind kind;
        std::string title;
        std::string text;
    };

    void showMessage(const std::string& title, const std::string& text, NotifyIcon) override {
        std::lock_guard lock(mutex);
        calls.push_back({Kind::Message, title, text});
    }
    bool askYesNo(const std::string& title, const std::string& text, NotifyIcon,
                  bool defaultAnswer) override {
        std::lock_guard lock(mutex);
        calls.push_back({Kind::Question, title, text});
        // With one answer queued, the first question gets it and the second gets the caller's
        // default.
        if (answers.empty()) return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Answered from the queue of queueChoice, else the default.
    Answer askYesNoCancel(const std::string& title, const std::string& text, NotifyIcon,
                          Answer defaultAnswer) override {
        std::lock_guard lock(mutex);
        calls.push_back({Kind::Question, title, text});
        if (choices.empty()) return defaultAnswer;
        const Answer answer = choices.front();
        choices.pop_front();
        return answer;
    }
    bool openWithDesktop(const std::string& path) override {
        std::lock_guard lock(mutex);
        calls.push_back({Kind::Open, {}, path});
        // Nothing is opened: the path is recorded as the text and the result is fixed.
        return false;
    }

    void queueAnswer(bool answer) {
        std::lock_guard lock(mutex);
        answers.push_back(answer);
    }
    void queueChoice(Answer answer) {
        std::lock_guard lock(mutex);
        choices.push_back(answer);
    }
    std::vector<Call> takeCalls() {
        std::lock_guard lock(mutex);
        // Leaves an empty record, so the next take returns only later calls; queued answers stay.
        return std::exchange(calls, {});
    }

private:
    std::mutex mutex;
    std::vector<Call> calls;
    std::deque<bool> answers;
    std::deque<Answer> choices;
};

// Installs a recording notifier for the lifetime of the object and restores the previous one.
class ScopedRecordingNotifier {
public:
    ScopedRecordingNotifier()
        : recorder(std::make_shared<RecordingNotifier>()), previous(setNotifier(recorder)) {}
    // Puts back what was installed at construction, so nested objects must end in reverse order of
    // creation.
    ~ScopedRecordingNotifier() { setNotifier(previous); }
    ScopedRecordingNotifier(const ScopedRecordingNotifier&) = delete;
    ScopedRecordingNotifier& operator=(const ScopedRecordingNotifier&) = delete;
    RecordingNotifier& operator*() { return *recorder; }
    RecordingNotifier* operator->() { return recorder.get(); }

private:
    // Must stay declared before previous: members are initialised in this order, and previous
    // comes from a call that is given recorder.
    std::shared_ptr<RecordingNotifier> recorder;
    std::shared_ptr<Notifier> previous;
};

}  // namespace platform
