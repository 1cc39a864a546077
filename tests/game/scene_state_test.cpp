// The scene state of the root record: requests from any thread, the last one winning.
#include <gtest/gtest.h>

#include <thread>

#include "game/windows/scene.h"

// The second request comes from another thread, which is joined before the reads, so the order of
// the two is fixed. Reading with getPendingSceneId leaves the request in place; takePendingSceneId
// returns it and leaves 0, nothing pending.
TEST(SceneState, TheLastRequestWinsAndTakingClearsIt) {
    game::SceneState state;
    state.requestScene(game::kSceneEnding);
    std::thread([&] { state.requestScene(game::kSceneGameOver); }).join();
    EXPECT_EQ(state.getPendingSceneId(), game::kSceneGameOver);
    EXPECT_EQ(state.takePendingSceneId(), game::kSceneGameOver);
    EXPECT_EQ(state.getPendingSceneId(), 0);
}

TEST(SceneState, NamesAndIds) {
    // Names match by exact case, so "title" gives 0, just as the unknown "Battle" does.
    const std::pair<const char16_t*, int> table[] = {
        {u"Title", 1}, {u"Maze", 2}, {u"Ending", 4}, {u"GameOver", 5}, {u"Town", 7}, {u"title", 0}, {u"Battle", 0}};
    for (const auto& [name, id] : table) EXPECT_EQ(game::sceneIdOfName(name), id);
    EXPECT_EQ(game::sceneNameOfId(5), "GameOver");
    EXPECT_EQ(game::sceneNameOfId(3), "3");
}
