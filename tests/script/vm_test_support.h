/*
 * SetUp registers the classes and installs a sink that appends each traced line to a list; run
 * compiles and executes a script, after which traces and messages hand over what it produced.
 */
#pragma once
// Runs scripts with the library registered, collecting trace lines and message boxes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "script/interpreter.h"
#include "script/script_library.h"

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerBuiltinClasses();
        registerGlobalWaits();
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traced.push_back(toMultiByte(text));
        });
    }
    // The sink captures this, so it must be removed before the fixture is destroyed.
    void TearDown() override { setTraceSink(nullptr); }

    // Compiles and runs the text synchronously; true when it ran to its end.
    bool run(Interpreter& vm, const std::u16string& text) {
        vm.setIncludeGlobalScript(false);
        vm.compileScript(text);
        try {
            vm.runToEnd();
        } catch (const ScriptAbort&) {
            return false;
        }
        return true;
    }
    bool run(const std::u16string& text) {
        // This Interpreter ends with the call; pass one to the other overload to inspect its state
        // afterwards.
        Interpreter vm;
        return run(vm, text);
    }
    std::vector<std::string> traces() {
        std::lock_guard lock(mutex);
        // Empties the list while returning it, so the next call gives only lines traced since.
        return std::exchange(traced, {});
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& call : notifier->takeCalls()) texts.push_back(call.text);
        return texts;
    }

    platform::ScopedRecordingNotifier notifier;
    std::mutex mutex;
    std::vector<std::string> traced;
};
