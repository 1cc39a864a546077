// Novel scenes on arbitrary text: bytes become UTF-16LE units and the scene plays at most 200
// frames on a fixed fake clock, OK typed every third frame and Down every fifth, with a silent
// sound stand-in and script tags that start nothing; then its text is rebuilt from the record
// the run produced. Nothing may crash or hang, and the record stays within the scene's tags.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/windows/game_audio.h"
#include "game/windows/novel_window.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace {

struct Environment {
    Environment() {
        platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
        platform::setCurrentClock(clock);
        keys->setActionKey(ScriptInputState::kActionA, 'Z');
        keys->setActionKey(ScriptInputState::kActionB, 'X');
        setScriptInputState(keys);
        game::setGameAudio(std::make_shared<game::SilentGameAudio>());
    }
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(0);
    std::shared_ptr<KeyStateTable> keys = std::make_shared<KeyStateTable>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    environment.clock->set(0);
    game::NovelWindow window;
    window.setScriptStarter([](const std::u16string&) { return std::shared_ptr<Script>(); });
    window.setScript(text);
    window.setFocused(true);
    KeyStateTable& keys = *environment.keys;
    for (int frame = 1; frame <= 200 && !window.isClosed(); ++frame) {
        keys.beginFrame();
        keys.release('Z');
        keys.release(ScriptInputState::kVkDown);
        environment.clock->advance(16);
        if (frame % 3 == 0) keys.press('Z');
        if (frame % 5 == 0) keys.press(ScriptInputState::kVkDown);
        window.update();
    }
    for (const game::NovelWindow::Choice& entry : window.getChoiceRecord())
        if (entry.element < 0 || entry.element >= window.getElementCount() || (entry.kind != 0 && entry.kind != 1))
            std::abort();
    (void)window.getLog();
    return 0;
}
