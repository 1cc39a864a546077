#pragma once
// NovelWindow: plays a novel script (messages, menus, jumps, sounds) over the whole screen and
// keeps the record of the choices made, from which getLog writes the scene as played. The
// owner loads a script with setScript, updates the window each frame while it has the focus,
// and reads the record once the window has dropped its focus.
//
// This is a thin first version for the NPC encounter: it keeps the script and the record and
// ends the scene at its first update.
#include <string>
#include <vector>

#include "database/npc_list.h"
#include "game/windows/game_window.h"

namespace game {

class NovelWindow : public GameWindow {
public:
    NovelWindow();

    // Resets the window and takes the script; false when it cannot be played.
    bool setScript(const std::u16string& script);
    // Deletes the children, empties the script and the choice record.
    void reset();
    void update() override;
    // The scene's text as played along the choice record.
    std::u16string getLog() const;

    const std::vector<novel::Log>& getChoiceRecord() const { return choices; }
    void setChoiceRecord(std::vector<novel::Log> record) { choices = std::move(record); }

private:
    std::u16string script;
    std::vector<novel::Log> choices;
};

}  // namespace game
