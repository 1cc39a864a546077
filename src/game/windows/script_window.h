#pragma once
// A window that owns one game script and lets it drive a screen (the title, ending and game
// over scenes, the town, item and spell scripts). The body runs on the script's own thread;
// while it waits (a wait, a message, a menu) the window hands it one turn per frame. Once the
// body has ended the script lives on through its listeners ("enterFrame" each frame, "keyDown"
// for each key), which run on the script's own thread too, the main thread waiting until each
// returns or waits; a listener that waits makes the window waiting like its body.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/windows/game_window.h"
#include "media/script_threads.h"
#include "script/operand_data.h"

namespace game {

class ScriptWindow : public GameWindow {
public:
    static constexpr uint32_t kKeyDownMessage = 256;

    ScriptWindow();
    ~ScriptWindow() override;

    Script& getScript() { return *script; }
    // The thread is suspended inside a wait of the body or of a listener.
    bool isWaiting() const { return script->isWaiting(); }

    // Starts the compiled program on its thread and waits until it waits or ends; when it
    // ended and the script has code, its first "enterFrame" listener is called once.
    void start();
    // Compiles the text with the `arguments` bound (a..z and pc) and starts it. False, with
    // the text shown in the "Quarnix" box, when compiling throws.
    bool execute(const std::u16string& text);
    // Values bound by execute (read by _getArgs).
    std::vector<OperandData> arguments;

    void update() override;
    bool isClosed() override;
    void paint(Graphics& g) override;
    // Queues the key for the next update; true.
    bool keyPressed(int virtualKey) override;

    // The prefix execute puts before the text for `count` arguments.
    static std::u16string argumentPrefix(size_t count);

private:
    void dispatchKey(int key);
    // Calls the first listener of the event on the script's thread; false when there is none.
    bool callListener(std::u16string_view event, const std::vector<OperandData>& values);

    std::unique_ptr<Script> script;
    std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> pendingMessages;
};

}  // namespace game
