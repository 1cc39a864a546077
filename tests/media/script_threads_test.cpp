// Game script threads: starting a script until it first waits, and the per-frame turns of the
// waiting scripts, newest first.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "foundation/thread.h"
#include "media/script_threads.h"
#include "platform/main_thread.h"
#include "platform/recording_notifier.h"
#include "script/class_registry.h"
#include "script/script_library.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Set by a test's wait hook; hostTurn() blocks the script until then, so that the main thread
// surely serves its hook while the script runs.
std::atomic<bool> hookRan{false};

int hostTurn(Interpreter&) {
    while (!hookRan) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

class ScriptThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        initScriptLibrary();
        registerGlobalWaits();
        registerGlobalFunction(hostTurn, "hostTurn");
        // The flag outlives a test, so a value left at true would let hostTurn() return before the
        // next test's hook has run.
        hookRan = false;
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traced.push_back(toMultiByte(text));
        });
    }
    // The order matters: the hook refers to locals of the test body, so it goes first, also when a
    // failed ASSERT left the test early. The scripts are stopped before the sink is taken away,
    // because the sink writes into this fixture.
    void TearDown() override {
        Thread::setWaitHook(nullptr);
        list().stopAll();
        setTraceSink(nullptr);
    }
    static ScriptThreadList& list() { return ScriptThreadList::getInstance(); }
    // Hands over the collected texts and leaves the list empty, so each check sees only what was
    // traced since the previous one.
    std::vector<std::string> traces() {
        std::lock_guard lock(mutex);
        return std::exchange(traced, {});
    }
    // A script that traces name1, then waits one frame before each of name2 .. nameN.
    static std::u16string waiter(const std::string& name, int steps) {
        // waiter("a", 2) gives trace("a1"); waitFrame(0); trace("a2"); so a script of N steps
        // waits N - 1 times and ends on its turn number N - 1 after the start.
        std::string text;
        for (int i = 1; i <= steps; ++i) {
            if (i > 1) text += "waitFrame(0); ";
            text += "trace(\"" + name + std::to_string(i) + "\"); ";
        }
        return toWide(text);
    }

    platform::ScopedRecordingNotifier notifier;
    // Guards traced, which the sink may fill from a script's thread while the test reads it.
    std::mutex mutex;
    std::vector<std::string> traced;
};

}  // namespace

TEST_F(ScriptThreadsTest, AScriptThatNeverWaitsEndsInsideStartAndIsNotListed) {
    EXPECT_EQ(startScript(u"trace(\"once\");"), nullptr);
    EXPECT_THAT(traces(), ElementsAre("once"));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_FALSE(list().step());
}

TEST_F(ScriptThreadsTest, ACompileErrorIsShownAndLeavesTheListUnchanged) {
    ASSERT_NE(startScript(waiter("a", 2)), nullptr);
    // The closing parenthesis is missing. The null result alone would not tell this from a script
    // that ran to its end, hence the look at the notifier and the traces.
    EXPECT_EQ(startScript(u"trace(\"x\" ;"), nullptr);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].text.empty());
    EXPECT_EQ(list().getCount(), 1u);
    EXPECT_THAT(traces(), ElementsAre("a1"));
}

TEST_F(ScriptThreadsTest, OnlyTheNewestAdvancesAndTheOlderGoesOnInTheFrameItEnds) {
    const auto older = startScript(waiter("a", 3));
    const auto newer = startScript(waiter("b", 3));
    ASSERT_TRUE(older && newer);
    EXPECT_THAT(traces(), ElementsAre("a1", "b1"));

    EXPECT_TRUE(list().step());
    EXPECT_THAT(traces(), ElementsAre("b2"));
    // The newer script waited again and kept its place.
    ASSERT_EQ(list().getCount(), 2u);
    EXPECT_EQ(list().getAt(1), newer);

    // b3 is the last statement of the newer script, so it ends in this step and the older one gets
    // its turn in the same step, tracing a2.
    EXPECT_TRUE(list().step());
    EXPECT_THAT(traces(), ElementsAre("b3", "a2"));
    ASSERT_EQ(list().getCount(), 1u);
    EXPECT_EQ(list().getAt(0), older);

    // a3 ends the last script; step() returns false once nothing is left waiting.
    EXPECT_FALSE(list().step());
    EXPECT_THAT(traces(), ElementsAre("a3"));
    EXPECT_TRUE(list().isEmpty());
}

TEST_F(ScriptThreadsTest, AStepReachedFromTheWaitHookReturnsAtOnce) {
    ASSERT_NE(startScript(u"trace(\"a1\"); waitFrame(0); hostTurn(); trace(\"a2\"); waitFrame(0);"), nullptr);
    int nested = 0;
    bool nestedResult = false;
    Thread::setWaitHook([&] {
        ++nested;
        // Called while the outer step is still waiting for the script, which hostTurn() holds
        // until the flag is set on the next line. The nested call returns true because the entry
        // is still listed, and gives no script a turn.
        nestedResult = list().step();
        hookRan = true;
        return false;
    });
    EXPECT_TRUE(list().step());
    Thread::setWaitHook(nullptr);
    // Shows that the hook really ran; otherwise the nested result would prove nothing.
    EXPECT_GT(nested, 0);
    EXPECT_TRUE(nestedResult);
    EXPECT_THAT(traces(), ElementsAre("a1", "a2"));
    EXPECT_EQ(list().getCount(), 1u);
}

TEST_F(ScriptThreadsTest, StopAllInsideAStepLeavesTheEntriesToTheStep) {
    const auto older = startScript(waiter("a", 5));
    const auto newer = startScript(u"trace(\"b1\"); waitFrame(0); hostTurn(); waitFrame(0);");
    ASSERT_TRUE(older && newer);
    bool stopped = false;
    size_t countAfterStop = 0;
    Thread::setWaitHook([&] {
        if (!stopped) {
            stopped = true;
            // Must come before stopAll(): hostTurn() looks only at this flag, so the script could
            // not leave it to be stopped.
            hookRan = true;
            list().stopAll();
            // Still 2 here, as the outer step is working on the list; that step removes the
            // entries before it returns false.
            countAfterStop = list().getCount();
        }
        return false;
    });
    EXPECT_FALSE(list().step());
    Thread::setWaitHook(nullptr);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(countAfterStop, 2u);
    EXPECT_TRUE(list().isEmpty());
    EXPECT_FALSE(older->isRunning());
    EXPECT_FALSE(newer->isRunning());
}

TEST_F(ScriptThreadsTest, StopAllEndsThreeWaitingScriptsAndEmptiesTheList) {
    std::vector<std::shared_ptr<Script>> scripts;
    // With 99 waits each, none of the scripts can end by itself, so the exit code checked below
    // comes from the stop.
    for (const char* name : {"a", "b", "c"}) scripts.push_back(startScript(waiter(name, 100)));
    ASSERT_EQ(list().getCount(), 3u);
    list().stopAll();
    EXPECT_TRUE(list().isEmpty());
    for (const auto& script : scripts) {
        ASSERT_NE(script, nullptr);
        EXPECT_FALSE(script->isRunning());
        EXPECT_EQ(script->getExitCode(), Interpreter::kStopped);
    }
}

TEST_F(ScriptThreadsTest, EraseReleasesTheEntryAndMovesLaterOnesDown) {
    const auto a = startScript(waiter("a", 2));
    const auto b = startScript(waiter("b", 2));
    const auto c = startScript(waiter("c", 2));
    list().erase(1);
    ASSERT_EQ(list().getCount(), 2u);
    EXPECT_EQ(list().getAt(0), a);
    EXPECT_EQ(list().getAt(1), c);
    // Only the local pointer is left, so the list has given up its share of the script.
    EXPECT_EQ(b.use_count(), 1);
}

TEST_F(ScriptThreadsTest, ResetEmptiesTheRegistriesAlsoSeenFromTheInterpreter) {
    Script script;
    ScriptRegistries* registries = ScriptRegistries::of(script);
    ASSERT_NE(registries, nullptr);
    // A null entry is enough, since only the number of entries is checked.
    registries->displayList.push_back(nullptr);
    registries->listenerMap[u"enterFrame"].push_back(OperandData(u"f"));
    EXPECT_EQ(script.getDisplayList().size(), 1u);
    script.resetStack();
    EXPECT_THAT(script.getDisplayList(), IsEmpty());
    EXPECT_THAT(script.getListenerMap(), IsEmpty());
    Interpreter plain;
    // An interpreter that is not a Script has no registries, so callers must be ready for null.
    EXPECT_EQ(ScriptRegistries::of(plain), nullptr);
}

TEST_F(ScriptThreadsTest, AStartFromAnotherThreadIsCarriedOutOnTheMainThread) {
    platform::MainThread::setCurrentThreadAsMain();
    std::shared_ptr<Script> started;
    std::atomic<bool> done{false};
    std::thread other([&] {
        started = startScript(waiter("a", 2));
        // Set last, so the loop below goes on serving until startScript() has returned on the
        // other thread.
        done = true;
    });
    // The main thread has to keep serving here: the start is carried out on it, so joining
    // straight away would leave both threads waiting for each other. The result is read only after
    // the join.
    while (!done) {
        platform::MainThread::waitUntil([&] { return done.load(); }, 1);
        platform::MainThread::serve();
    }
    other.join();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(list().getCount(), 1u);
    EXPECT_THAT(traces(), ElementsAre("a1"));
}
