/*
 * Holds the process-wide audio instance, silent until setGameAudio replaces it.
 */
#include "game/windows/game_audio.h"

#include "game/windows/current_instance.h"

namespace game {

namespace {

CurrentInstance<GameAudio, SilentGameAudio>& current() {
    // Never deleted, so code running during static destruction can still use it.
    static auto* instance = new CurrentInstance<GameAudio, SilentGameAudio>;
    return *instance;
}

}  // namespace

GameAudio& gameAudio() {
    return current().get();
}

std::shared_ptr<GameAudio> setGameAudio(std::shared_ptr<GameAudio> audio) {
    return current().set(std::move(audio));
}

}  // namespace game
