// The budget of a script run (script/script_budget.h): the waitless limit holds in time whatever
// the instructions cost, formulas share it, script memory is bounded, and a request to end the
// program ends every script and formula at work at once, without a box.
#include <gmock/gmock.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/quit_signal.h"
#include "script/formula_calculator.h"
#include "script/script_budget.h"
#include "script/waitless_limit.h"
#include "vm_test_support.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

uint64_t threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

// A text of 2^20 code units, and a second one equal to it but its own buffer.
constexpr const char16_t* kLongText =
    u"var s = \"x\"; var i = 0; while (i < 20) { s = s + s; i = i + 1; }\n"
    u"var t = \"\" + s.substring(0, s.length() - 1) + \"x\";\n";

class BudgetTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        setScriptWaitlessLimitMs(kLimitMs);
    }
    void TearDown() override {
        setScriptWaitlessLimitMs(0);
        setScriptMemoryLimit(kDefaultScriptMemoryLimit);
        platform::clearQuitSignal();
        ScriptTest::TearDown();
    }

    // Runs the text synchronously; the processor time it took, in milliseconds (-1 when it ran to
    // its end).
    int64_t runUntilEnded(const std::u16string& text) {
        Interpreter vm;
        const uint64_t start = threadCpuMs();
        if (run(vm, text)) return -1;
        return static_cast<int64_t>(threadCpuMs() - start);
    }

    // Runs the text, which the budget must end: within its limit and the slack of one look at
    // the clock, with the budget's report. The budget's first milliseconds, before its first look
    // at the processor clock, count as the wall time they took, so a thread preempted then (a
    // loaded machine) is ended that much early; never at its first look.
    void expectEndedByTheBudget(const std::u16string& text) {
        const int64_t used = runUntilEnded(text);
        EXPECT_GE(used, static_cast<int64_t>(kLimitMs) / 2);
        EXPECT_LT(used, static_cast<int64_t>(kLimitMs) + 1000);
        EXPECT_THAT(messages(), ElementsAre(HasSubstr("without waiting for a frame")));
    }

    static constexpr uint32_t kLimitMs = 300;
};

}  // namespace

// Each instruction below costs a million times what a plain one does: the budget still ends the
// loop within its limit (and the slack of one look at the clock), where a look every 65,536
// instructions let it run for minutes.
TEST_F(BudgetTest, CostlyInstructionsEndWithinTheBudget) {
    const struct {
        const char* name;
        const char16_t* loop;
    } cases[] = {
        {"indexOf", u"while (true) { s.indexOf(\"y\"); }"},
        {"lastIndexOf", u"while (true) { s.lastIndexOf(\"y\"); }"},
        {"indexOf of a long needle", u"var n = s.substring(0, 4096) + \"y\"; while (true) { s.indexOf(n); }"},
        {"split", u"while (true) { s.split(\"y\"); }"},
        {"replaceAll", u"while (true) { s.replaceAll(\"y\", \"z\"); }"},
        {"equality", u"while (true) { if (s == t) i = 0; }"},
        {"order", u"while (true) { if (s < t) i = 0; }"},
        {"toLowerCase", u"while (true) { s.toLowerCase(); }"},
        {"concatenation", u"while (true) { var u = s + \"y\"; }"},
        {"an argument's copy", u"var d = new Dictionary(); while (true) { d.get(s); }"},
        {"Array indexOf", u"var a = new Array(1000000); while (true) { a.indexOf(1); }"},
        {"Array join", u"var a = new Array(100000); while (true) { a.join(\",\"); }"},
        {"Array concat", u"var a = new Array(1000000); while (true) { a.concat(a); }"},
        {"a text's number", u"var z = \"0\"; i = 0; while (i < 20) { z = z + z; i = i + 1; } while (true) { var n = z * 1; }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectEndedByTheBudget(std::u16string(kLongText) + c.loop);
    }
}

// Loops of the machine's fused sequences only (sums into a function's locals, the jump back,
// calls with a computed argument, a sum returned) hold to the budget as well: the jump back to a
// loop's head looks at it even where it goes straight on to the loop's test.
TEST_F(BudgetTest, LoopsOfFusedSequencesEndWithinTheBudget) {
    for (const char16_t* script : {
             u"function f() { var x = 0; while (true) { x = x + 1; } } f();",
             u"function f() { var x = 0; var i = 0; while (true) { x = x + 1; i = i + 1; } } f();",
             u"function f() { var x = 0; var i = 0; while (i < 2000000000) { x = x + 1; i = i + 1; } } f();",
             u"function f() { var x = 0; for (;;) { x = x + 1; } } f();",
             u"function g(n) { return n + 1; } function f(n) { while (true) { n = g(n - 1); } } f(0);",
         }) {
        SCOPED_TRACE(toMultiByte(script));
        expectEndedByTheBudget(script);
    }
}

// A script on a thread of its own is held to the same budget, in the time of its own thread;
// waiting for a frame starts it again: each frame computes a small share of the budget (a text
// of 2^16 code units searched 50 times, under every sanitizer), the frames together three times
// the budget before the script is told to stop waiting.
TEST_F(BudgetTest, AScriptThreadIsEndedByItsBudgetAndWaitingStartsItAgain) {
    static std::atomic<bool> enough{false};
    enough = false;
    registerGlobalFunction(
        [](Interpreter& vm) {
            vm.pushInt(enough ? 1 : 0);
            return 0;
        },
        "enoughFrames");
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(u"var s = \"x\"; var i = 0; while (i < 16) { s = s + s; i = i + 1; }\n"
                     u"while (enoughFrames() == 0) { var j = 0; while (j < 50) { s.indexOf(\"y\"); j = j + 1; } waitFrame(); }\n"
                     u"trace(\"waited\"); while (true) { s.indexOf(\"y\"); }");
    ASSERT_TRUE(vm.start());
    const auto started = std::chrono::steady_clock::now();
    while (vm.waitForSuspension(60000) == Thread::WaitResult::Suspended) {
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(3 * kLimitMs)) enough = true;
        vm.resume();
    }
    ASSERT_FALSE(vm.isRunning()) << "the script was not ended";
    EXPECT_EQ(vm.getExitCode(), Interpreter::kRuntimeError);
    EXPECT_THAT(traces(), ElementsAre("waited"));
    EXPECT_THAT(messages(), ElementsAre(HasSubstr("without waiting for a frame")));
}

// A formula computes under the same budget: it ends with the box and counts as -1; its text is
// one statement a line, as the novel's conditions hold it.
TEST_F(BudgetTest, FormulasShareTheBudget) {
    CalculatorManager calculators;
    const uint64_t start = threadCpuMs();
    const std::u16string formula =
        u"var s = \"x\"; var i = 0; while (i < 20) { s = s + s; i = i + 1; }\nwhile (true) { s.indexOf(\"y\"); }\nreturn 1";
    EXPECT_EQ(calculators.evaluate(formula, {}), -1);
    const uint64_t used = threadCpuMs() - start;
    EXPECT_LT(used, kLimitMs + 1000u);
    EXPECT_THAT(messages(), ElementsAre(HasSubstr("without waiting for a frame")));
    // A formula that ends in time gives its value.
    EXPECT_EQ(calculators.evaluate(u"6 * 7", {}), 42);
}

// A formula a script's native evaluates spends the script's budget: the formula shows the box,
// the script that evaluated it ends with it without a second one.
TEST_F(BudgetTest, AFormulaInsideAScriptSpendsTheScriptsBudget) {
    static CalculatorManager* calculators = nullptr;
    CalculatorManager own;
    calculators = &own;
    registerGlobalFunction(
        [](Interpreter& vm) {
            vm.pushInt(calculators->evaluate(u"var s = \"x\"; var i = 0; while (i < 20) { s = s + s; i = i + 1; }\n"
                                             u"while (true) { s.indexOf(\"y\"); }\nreturn 1",
                                             {}));
            return 0;
        },
        "costlyFormula");
    EXPECT_FALSE(run(u"var r = costlyFormula(); trace(r); while (true) { r = r + 1; }"));
    EXPECT_THAT(traces(), ElementsAre("-1"));
    EXPECT_THAT(messages(), ElementsAre(HasSubstr("without waiting for a frame")));
    calculators = nullptr;
}

// Strings, arrays and dictionaries share one bound: what would pass it is a script error that
// ends the script, and the memory comes back when the values go.
TEST_F(BudgetTest, ScriptMemoryIsBounded) {
    setScriptWaitlessLimitMs(0);
    setScriptMemoryLimit(size_t(16) << 20);
    const size_t before = scriptMemoryHeld();
    const struct {
        const char* name;
        const char16_t* script;
    } cases[] = {
        {"texts kept in an array",
         u"var s = \"x\"; var i = 0; while (i < 20) { s = s + s; i = i + 1; }\n"
         u"var a = new Array(0); i = 0; while (i < 200) { a.push(s + i); i = i + 1; }"},
        {"an array's elements", u"var a = new Array(0); while (true) { a.push(1); }"},
        {"a dictionary's keys",
         u"var d = new Dictionary(); var k = \"k\"; var i = 0; while (i < 10) { k = k + k; i = i + 1; }\n"
         u"i = 0; while (true) { d.set(k + i, 1); i = i + 1; }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(run(c.script));
        EXPECT_THAT(messages(), ElementsAre(HasSubstr("out of memory: the script's strings, arrays and dictionaries "
                                                      "would hold more than 16 MB")));
        EXPECT_LE(scriptMemoryHeld(), before + 4096) << "the values of the ended script were not given back";
    }
    // A script that held nearly all of the bound while it made objects ends well and gives its
    // values back; the next script's garbage arrays are still collected before the bound is met
    // (the growth that makes a collection due counts from what is held now, not from the high
    // mark of the script before).
    EXPECT_TRUE(run(u"var s = \"x\"; var i = 0; while (i < 19) { s = s + s; i = i + 1; }\n"
                    u"var a = new Array(0); i = 0; while (i < 14) { a.push(s + i); var o = new Array(1); i = i + 1; }"));
    EXPECT_TRUE(messages().empty());
    EXPECT_LE(scriptMemoryHeld(), before + 4096);
    // Garbage arrays are collected before they count against the bound.
    EXPECT_TRUE(run(u"var i = 0; while (i < 200) { var g = new Array(20000); i = i + 1; } trace(\"done\");"));
    EXPECT_THAT(traces(), ElementsAre("done"));
    EXPECT_TRUE(messages().empty());
}

// The request to end the program ends a script at work at once, on its thread or synchronous,
// with no box; a formula at work counts as -1.
TEST_F(BudgetTest, TheRequestToEndEndsScriptsAtOnce) {
    setScriptWaitlessLimitMs(0);
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(std::u16string(kLongText) + u"trace(\"busy\"); while (true) { s.indexOf(\"y\"); }");
    ASSERT_TRUE(vm.start());
    while (traces().empty()) vm.waitForSuspension(10);
    const auto asked = std::chrono::steady_clock::now();
    platform::requestQuit();
    EXPECT_EQ(vm.waitForSuspension(5000), Thread::WaitResult::Ended);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(vm.getExitCode(), Interpreter::kStopped);

    EXPECT_FALSE(run(u"while (true) { }"));
    CalculatorManager calculators;
    EXPECT_EQ(calculators.evaluate(u"6 * 7", {}), 42);  // ends before its first look
    EXPECT_EQ(calculators.evaluate(u"var i = 0;\nwhile (true) { i = i + 1; }\nreturn 1", {}), -1);
    EXPECT_TRUE(messages().empty());
}
