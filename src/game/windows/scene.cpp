/*
 * Translates scene names and ids through one table and gives access to the single shared
 * SceneState, built at the first sceneState call.
 */
#include "game/windows/scene.h"

#include <array>
#include <utility>

namespace game {

namespace {

constexpr std::array<std::pair<std::u16string_view, int>, 5> kSceneNames{{
    {u"Title", kSceneTitle},
    {u"Maze", kSceneMaze},
    {u"Ending", kSceneEnding},
    {u"GameOver", kSceneGameOver},
    {u"Town", kSceneTown},
}};

}  // namespace

// The match is exact, case included: "town" gives kSceneNone.
int sceneIdOfName(std::u16string_view name) {
    for (const auto& [text, id] : kSceneNames) {
        if (text == name) return id;
    }
    return kSceneNone;
}

std::string sceneNameOfId(int id) {
    for (const auto& [text, sceneId] : kSceneNames) {
        if (sceneId == id) return std::string(text.begin(), text.end());
    }
    // An id outside the table becomes its decimal text, which sceneIdOfName does not turn back.
    return std::to_string(id);
}

void SceneState::reset() {
    pending.store(0);
    currentId.store(0);
    current.reset();
}

SceneState& sceneState() {
    static SceneState state;
    return state;
}

}  // namespace game
