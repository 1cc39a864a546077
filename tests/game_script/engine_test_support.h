#pragma once
// Runs game scripts synchronously with the engine classes registered, collecting their traces.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "game/script/script_engine.h"
#include "media/script_threads.h"
#include "platform/notifier.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

// Keeps the message boxes (script errors among them) instead of printing them.
class RecordingNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::lock_guard lock(mutex);
        messages += text + "\n";
    }
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
    std::string take() {
        std::lock_guard lock(mutex);
        return std::exchange(messages, {});
    }

private:
    std::mutex mutex;
    std::string messages;
};

class EngineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (game::ScriptEngine::registerClasses(), registerGlobalWaits(), true);
        (void)registered;
        input = std::make_shared<KeyStateTable>();
        previousNotifier = platform::setNotifier(boxes);
        setScriptInputState(input);
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traced.push_back(toMultiByte(text));
        });
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setScriptInputState(nullptr);
        platform::setNotifier(previousNotifier);
    }

    // Compiles and runs the text on the calling thread; the compile error, or the message boxes
    // of the run (script errors are reported there), or "".
    std::string run(Script& script, const std::u16string& text) {
        script.setIncludeGlobalScript(false);
        try {
            script.compileScript(text);
            script.build();
            script.runToEnd();
        } catch (const std::exception& error) {
            return error.what() + boxes->take();
        }
        return boxes->take();
    }

    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(traced, {});
    }

    std::shared_ptr<KeyStateTable> input;
    std::shared_ptr<RecordingNotifier> boxes = std::make_shared<RecordingNotifier>();
    std::shared_ptr<platform::Notifier> previousNotifier;
    std::mutex mutex;
    std::vector<std::string> traced;
};
