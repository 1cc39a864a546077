/*
 * Turns a requested name into a file, picks a player by extension and drives the three channels
 * that the manager owns. A music request resolves its path, stops the music players, sets their
 * loop flags and only then starts one of them. An effect request goes to the channel's sound
 * player and leaves its music alone. Each channel guards its state with its own mutex; methods
 * ending in Locked expect the caller to hold it already. Release empties the player pointers for
 * good, so code that uses them checks the released flag first.
 */
#include "media/audio/audio_manager.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/text_conversion.h"
#include "media/audio/audio_log.h"
#include "media/audio/audio_output.h"
#include "media/audio/audio_paths.h"
#include "media/audio/midi.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/mp3_player.h"
#include "media/audio/ogg_decoder.h"
#include "platform/program_exit.h"

namespace audio {

namespace {

const std::u16string kEffectFolder = u"Audio/SE";

}  // namespace

AudioPlayerFactory AudioPlayerFactory::standard() {
    AudioPlayerFactory factory;
    factory.midi = [] { return std::make_unique<Midi>(); };
    factory.mci = [] { return std::make_unique<MP3>(); };
    factory.acm = [] { return std::make_unique<AudioPlayer>(std::make_unique<MP3Decoder>()); };
    factory.stream = [] { return std::make_unique<AudioPlayer>(std::make_unique<OggDecoder>()); };
    factory.sound = [] { return std::make_unique<SoundPlayer>(); };
    return factory;
}

Audio::Audio(std::u16string folder, int32_t volume, AudioPlayerFactory factory)
    : factory(std::move(factory)), folder(std::move(folder)) {
    // The constructor parameter of the same name has been moved from, so the member must be
    // reached through this.
    midiPlayer = this->factory.midi();
    mciPlayer = this->factory.mci();
    streamPlayer = this->factory.stream();
    soundPlayer = this->factory.sound();
    soundPlayer->loop = false;
    // Comes after the four players exist because it passes the volume on to each of them; only the
    // ACM player may still be null.
    setVolume(volume);
}

Audio::~Audio() {
    release();
}

// Resolves first and stops later, so that a request for the file already playing leaves it
// undisturbed. The whole sequence runs under the lock, which keeps two callers from starting music
// on one channel together.
std::u16string Audio::playMusic(const std::u16string& name, int32_t mode) {
    std::lock_guard<std::mutex> lock(mutex);
    if (released) return {};
    // An empty name is a request to stop. Clearing the current name means that the next call
    // returns an empty name as the previous one.
    if (name.empty()) {
        stopMusicLocked();
        lastChoice = "stopped";
        std::u16string previous = std::move(currentName);
        currentName.clear();
        currentPath.clear();
        return previous;
    }
    // 1-2: the cached path, else the name; looked for under the folder when no file is there.
    std::u16string path;
    // Entries made by setCachedPath skip both the name check and the existence check, since their
    // paths may lie outside the project.
    bool trusted = false;
    if (auto cached = pathCache.find(name); cached != pathCache.end()) {
        path = cached->second;
        trusted = programEntries.count(name) != 0;
    } else {
        path = withSlashes(name);
    }
    const bool refused = !trusted && isRefusedName(path);
    if (refused) {
        reportCannotPlay(path, "the name leaves the project folder");
    } else if (!trusted && !audioFileExists(path)) {
        std::optional<std::u16string> found;
        if (!audioExtension(path).empty()) {
            found = resolveAudioPath(folder, path, 2);
        } else {
            // Each extension is tried through the whole folder tree before the next one. With
            // "town.mid" two levels down and "town.mp3" directly in the folder, "town" gives the
            // MIDI file.
            for (const char16_t* extension : {u".mid", u".mp3", u".ogg"}) {
                if ((found = resolveAudioPath(folder, path + extension, 2))) break;
            }
        }
        if (found) {
            path = *found;
            // Stored under the name as asked, so the next request for it skips the search while
            // the file exists.
            pathCache[name] = path;
            programEntries.erase(name);
        }
    }
    // 3: the same file still playing changes nothing.
    if (path == currentPath && anyMusicPlayingLocked()) {
        lastChoice = "unchanged";
        return currentName;
    }
    // 4-5.
    stopMusicLocked();
    // Set before anything starts, because a player may decode with the flag as soon as it starts.
    // Mode 2 begins with looping off here and is settled once the stream has been opened.
    midiPlayer->loop = mciPlayer->loop = streamPlayer->loop = (mode == 1);
    if (!musicEnabled) {
        lastChoice = "music off";
    } else if (refused) {
        lastChoice = "nothing";
    } else {
        playResolvedLocked(path, mode);
    }
    // 6.
    std::u16string previous = std::move(currentName);
    // Remembered even when music is off or nothing could be played. A repeated request is still
    // tried again, because "unchanged" also requires a player that is playing.
    currentName = name;
    currentPath = path;
    return previous;
}

void Audio::playResolvedLocked(const std::u16string& path, int32_t mode) {
    const std::u16string extension = audioExtension(path);
    if (extension == u".ogg") {
        if (streamPlayer->open(path)) {
            // Loop tags can be read only after open, and start already decodes the first piece
            // with the loop flag, so the decision belongs between the two.
            if (mode == 2) streamPlayer->loop = streamPlayer->hasLoopTags();
            streamPlayer->start();
            lastChoice = streamPlayer->loop && mode == 2 ? "stream, loop by tags" : "stream";
        } else {
            lastChoice = "nothing";
        }
    } else if (extension == u".mid" || extension == u".midi") {
        lastChoice = midiPlayer->play(path) ? "midi" : "nothing";
    } else if (mciPlayer->play(path)) {
        lastChoice = "mp3";
    } else if (extension == u".mp3") {
        // Created at the first fallback. Earlier setVolume calls passed it by while it was null,
        // so it takes over the volume its sibling holds.
        if (!acmPlayer) {
            acmPlayer = factory.acm();
            acmPlayer->setVolume(mciPlayer->volume);
        }
        acmPlayer->loop = (mode == 1);
        lastChoice = acmPlayer->play(path) ? "acm" : "nothing";
    } else {
        lastChoice = "nothing";
    }
}

// Resolves the file under the lock, then either starts it there or waits for it outside. The last
// effect path is cleared before the checks, so a request that is turned down leaves it empty.
void Audio::playSound(const std::u16string& name, bool async, const platform::StopFlag* stopFlag) {
    std::shared_ptr<SoundPlayer> player;
    std::u16string path;
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastEffectPath.clear();
        if (released || !soundEnabled || name.empty()) return;
        path = withSlashes(name);
        if (isRefusedName(path)) {
            reportCannotPlay(path, "the name leaves the project folder");
            return;
        }
        if (!audioFileExists(path)) {
            std::optional<std::u16string> found;
            if (!audioExtension(path).empty()) {
                // Depth 0 looks only in the folder the name points to, without descending into
                // subfolders. A name without an extension tries ".wav" before ".mp3".
                found = resolveAudioPath(kEffectFolder, path, 0);
            } else if (!(found = resolveAudioPath(kEffectFolder, path + u".wav", 0))) {
                found = resolveAudioPath(kEffectFolder, path + u".mp3", 0);
            }
            if (!found) {
                reportCannotPlay(path, "no such file");
                return;
            }
            path = *found;
        }
        lastEffectPath = path;
        // This shared copy keeps the player alive through the wait below even if release drops the
        // channel's own pointer meanwhile.
        player = soundPlayer;
        if (async) {
            player->play(path, true, stopFlag);
            return;
        }
    }
    // A waiting effect leaves the channel free for others meanwhile.
    player->play(path, false, stopFlag);
}

void Audio::stopMusicLocked() {
    // After release the player pointers are null, so this check has to come before they are used.
    if (released) return;
    midiPlayer->stop();
    mciPlayer->stop();
    if (acmPlayer) acmPlayer->stop();
    streamPlayer->stop();
}

void Audio::stopMusic() {
    std::lock_guard<std::mutex> lock(mutex);
    stopMusicLocked();
}

void Audio::stopSound() {
    std::lock_guard<std::mutex> lock(mutex);
    if (released) return;
    stopMusicLocked();
    soundPlayer->stop();
}

bool Audio::anyMusicPlayingLocked() {
    if (released) return false;
    return midiPlayer->isPlaying() || mciPlayer->isPlaying() || streamPlayer->isPlaying() ||
           (acmPlayer && acmPlayer->isPlaying());
}

bool Audio::isMusicPlaying() {
    std::lock_guard<std::mutex> lock(mutex);
    return anyMusicPlayingLocked();
}

// Moves the players out under the lock and lets them be destroyed after it is freed, so ending
// their playback does not hold up other callers. A second call finds null pointers and changes
// nothing.
void Audio::release() {
    std::unique_ptr<IAudioPlayer> midi, mci, acm, stream;
    std::shared_ptr<SoundPlayer> sound;
    {
        std::lock_guard<std::mutex> lock(mutex);
        currentName.clear();
        currentPath.clear();
        pathCache.clear();
        programEntries.clear();
        released = true;
        midi = std::move(midiPlayer);
        mci = std::move(mciPlayer);
        acm = std::move(acmPlayer);
        stream = std::move(streamPlayer);
        sound = std::move(soundPlayer);
    }
    // Closed explicitly because a waiting playSound may still share ownership, in which case
    // dropping this pointer would not destroy the player.
    if (sound) sound->close();
}

bool Audio::isReleased() {
    std::lock_guard<std::mutex> lock(mutex);
    return released;
}

int32_t Audio::getVolume() {
    std::lock_guard<std::mutex> lock(mutex);
    return volume;
}

void Audio::setVolume(int32_t value) {
    std::lock_guard<std::mutex> lock(mutex);
    volume = value;
    if (released) return;
    midiPlayer->setVolume(value);
    mciPlayer->setVolume(value);
    if (acmPlayer) acmPlayer->setVolume(value);
    streamPlayer->setVolume(value);
    soundPlayer->setVolume(value);
}

bool Audio::isMusicEnabled() {
    std::lock_guard<std::mutex> lock(mutex);
    return musicEnabled;
}

// Takes effect at the next playMusic; music already sounding goes on.
void Audio::setMusicEnabled(bool value) {
    std::lock_guard<std::mutex> lock(mutex);
    musicEnabled = value;
}

bool Audio::isSoundEnabled() {
    std::lock_guard<std::mutex> lock(mutex);
    return soundEnabled;
}

void Audio::setSoundEnabled(bool value) {
    std::lock_guard<std::mutex> lock(mutex);
    soundEnabled = value;
}

std::u16string Audio::getCurrentName() {
    std::lock_guard<std::mutex> lock(mutex);
    return currentName;
}

std::u16string Audio::getCurrentPath() {
    std::lock_guard<std::mutex> lock(mutex);
    return currentPath;
}

std::map<std::u16string, std::u16string> Audio::getPathCache() {
    std::lock_guard<std::mutex> lock(mutex);
    return pathCache;
}

// Marks the name as the program's own as well as caching its path. Without that mark playMusic
// would check the path like any other name.
void Audio::setCachedPath(const std::u16string& name, const std::u16string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    if (released) return;
    pathCache[name] = path;
    programEntries.insert(name);
}

IAudioPlayer* Audio::getMidiPlayer() {
    std::lock_guard<std::mutex> lock(mutex);
    return midiPlayer.get();
}

IAudioPlayer* Audio::getMciPlayer() {
    std::lock_guard<std::mutex> lock(mutex);
    return mciPlayer.get();
}

IAudioPlayer* Audio::getAcmPlayer() {
    std::lock_guard<std::mutex> lock(mutex);
    return acmPlayer.get();
}

IAudioPlayer* Audio::getStreamPlayer() {
    std::lock_guard<std::mutex> lock(mutex);
    return streamPlayer.get();
}

SoundPlayer* Audio::getSoundPlayer() {
    std::lock_guard<std::mutex> lock(mutex);
    return soundPlayer.get();
}

std::string Audio::getLastChoice() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastChoice;
}

std::u16string Audio::getLastEffectPath() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastEffectPath;
}

// ---- the manager ----

namespace {
// Kept apart from getInstance so that shutdown can tell whether a manager exists without building
// one.
std::atomic<bool> shutDown{false};
std::atomic<AudioManager*> instance{nullptr};
}  // namespace

AudioManager::AudioManager(const AudioPlayerFactory& factory)
    : bgm(u"Audio/BGM", 100, factory), bgs(u"Audio/BGS", 80, factory), se(u"Audio/SE", 100, factory) {}

// The static's initializer runs once even when several threads arrive together. The output is
// opened before the channels are made, and the instance is published before the exit handler is
// registered, so shutdown finds it.
AudioManager& AudioManager::getInstance() {
    static AudioManager* manager = [] {
        AudioOutput::instance().open();
        auto* made = new AudioManager(AudioPlayerFactory::standard());  // never destroyed
        instance.store(made);
        platform::atProgramExit(shutdown);
        return made;
    }();
    return *manager;
}

// The exchange lets only the first caller through. Effect waits are ended first so that blocked
// threads can return, then the channels are silenced, and the output closes last.
void AudioManager::shutdown() {
    if (shutDown.exchange(true)) return;
    SoundPlayer::endAllWaits();
    if (AudioManager* manager = instance.load()) {
        for (Audio* channel : {&manager->bgm, &manager->bgs, &manager->se}) channel->stopSound();
    }
    AudioOutput::instance().close();
}

std::u16string AudioManager::playMusic(const std::u16string& name, int32_t mode) {
    return bgm.playMusic(name, mode);
}

std::u16string AudioManager::playBGS(const std::u16string& name, int32_t mode) {
    return bgs.playMusic(name, mode);
}

void AudioManager::playSound(const std::u16string& name, bool wait,
                             const platform::StopFlag* stopFlag) {
    // The manager's flag means wait while the channel's means async, hence the negation.
    se.playSound(name, !wait, stopFlag);
}

void AudioManager::stopMusic() {
    bgm.stopMusic();
}

void AudioManager::stopBGS() {
    bgs.stopMusic();
}

void AudioManager::stopSound() {
    se.stopSound();
}

}  // namespace audio
