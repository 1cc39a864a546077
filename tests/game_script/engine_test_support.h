#pragma once
// Runs game scripts synchronously with the engine classes registered, collecting their traces.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "game/script/script_engine.h"
#include "media/script_threads.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

class EngineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (game::ScriptEngine::registerClasses(), registerGlobalWaits(), true);
        (void)registered;
        input = std::make_shared<KeyStateTable>();
        setScriptInputState(input);
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traced.push_back(toMultiByte(text));
        });
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setScriptInputState(nullptr);
    }

    // Compiles and runs the text on the calling thread; the compile or run error, or "".
    std::string run(Script& script, const std::u16string& text) {
        script.setIncludeGlobalScript(false);
        try {
            script.compileScript(text);
            script.build();
            script.runToEnd();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(traced, {});
    }

    std::shared_ptr<KeyStateTable> input;
    std::mutex mutex;
    std::vector<std::string> traced;
};
