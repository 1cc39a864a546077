#pragma once
// The script class Audio: static members over the process-wide audio manager's music, ambient
// and effect channels.
namespace game {

void registerAudioClass();

}  // namespace game
