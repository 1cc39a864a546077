// The scene machine with stub scenes: the change order (old scene gone, new built, listeners
// told, then entered), unknown ids, rebuilding the current scene, and the transcript line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/scenes.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "game/windows/scene.h"

namespace {

// A global journal collects one line per step of a scene change, in the order the steps happen.
// The stub scenes write to it when built, entered and deleted, the listener when notified, and the
// event sink when a play event arrives. The fixture hooks all of them up and clears the journal,
// so the test can compare whole sequences by index. It has to be global because scenes are built
// and destroyed by the machine, out of the test's hands.
std::vector<std::string> journal;

class StubScene : public game::Scene {
public:
    explicit StubScene(int serial) : serial(serial) { journal.push_back("build " + std::to_string(serial)); }
    ~StubScene() override { journal.push_back("delete " + std::to_string(serial)); }
    void enter() override { journal.push_back("enter " + std::to_string(serial)); }
    void update() override {}
    void draw(Graphics&) override {}

private:
    int serial;
};

class Listener : public game::NotifyListener {
public:
    void notify(void*, int first, int second, int third) override {
        journal.push_back("notify " + std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third));
    }
};

class Events : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        // Narrowing each UTF-16 unit to a char keeps the text only for ASCII, which is enough for
        // payloads such as "Maze" and "3".
        journal.push_back(std::string(word) + " " + std::string(payload.begin(), payload.end()));
    }
};

class SceneMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        int serial = 0;
        game::app::registerSceneBuilder(game::kSceneMaze, [serial]() mutable {
            // The counter is static, so serials keep rising over the whole run and no two scenes
            // share one. Tests therefore compare prefixes or differences, not fixed numbers.
            static int next = 0;
            serial = ++next;
            return std::make_unique<StubScene>(serial);
        });
        game::GameWindowContainer::getInstance().addListener(&listener);
        game::setPlayEventSink(&events);
    }
    // The sink and the listener are members of the fixture, so both are withdrawn before it is
    // destroyed; otherwise later scene changes would call into dead objects.
    void TearDown() override {
        game::setPlayEventSink(nullptr);
        game::GameWindowContainer::getInstance().removeListener(&listener);
        game::sceneState().reset();
        game::app::registerSceneBuilder(game::kSceneMaze, nullptr);
    }

    Listener listener;
    Events events;
};

}  // namespace

TEST_F(SceneMachineTest, AChangeDeletesBuildsNotifiesThenEnters) {
    game::requestScene(3);
    game::requestScene(game::kSceneMaze);  // the last request wins
    game::app::changeSceneById();
    // There are four entries and no "delete", since no scene was current before. The size is
    // asserted first because the lines below index the journal.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0], "scene Maze");
    EXPECT_EQ(journal[1].rfind("build ", 0), 0u);
    EXPECT_EQ(journal[2], "notify 0,2,0");
    EXPECT_EQ(journal[3].rfind("enter ", 0), 0u);
    EXPECT_EQ(game::getCurrentSceneId(), game::kSceneMaze);
    // The change uses up the request, leaving 0 as the pending id.
    EXPECT_EQ(game::sceneState().getPendingSceneId(), 0);

    // Requesting the current scene rebuilds it: the old one goes first.
    journal.clear();
    game::requestScene(game::kSceneMaze);
    game::app::changeSceneById();
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[0].rfind("delete ", 0), 0u);
    EXPECT_EQ(journal[1], "scene Maze");
    // "delete " is 7 characters long, so substr(7) leaves the old scene's serial; a different one
    // in the build line proves a new object.
    EXPECT_NE(journal[2], "build " + journal[0].substr(7));

    // An id without a scene: the old one goes, nothing is built, nobody is told.
    journal.clear();
    game::requestScene(3);
    game::app::changeSceneById();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1], "scene 3");
    EXPECT_EQ(game::sceneState().getCurrentScene(), nullptr);
    // The id moves on to 3 although no scene exists, so a caller can't conclude from the id alone
    // that there is a current scene.
    EXPECT_EQ(game::getCurrentSceneId(), 3);
}
