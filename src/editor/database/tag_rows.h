#pragma once
// What the message and novel tag panes do alike with their rows.
#include "editor/database/audio_pane.h"
#include "editor/database/property_pane.h"

namespace editor {

// Shows the row when the pane's tag takes its attribute; a sound row lists the play tag's
// folder (Audio/BGM, Audio/BGS, Audio/SE) and is hidden for any other tag.
inline void showRowForTag(const BasePropertyPane& pane, BasePropertyPane::Pane& row) {
    const std::string& tag = pane.getTagName();
    bool visible = pane.supportsAttribute(tag, row.getAttributeName());
    if (auto* audio = dynamic_cast<Xml::AudioPane*>(&row.getEditor()); audio && visible) {
        if (tag == "playbgm") audio->setFolder("Audio/BGM");
        else if (tag == "playbgs") audio->setFolder("Audio/BGS");
        else if (tag == "playse") audio->setFolder("Audio/SE");
        else visible = false;
    }
    row.setVisible(visible);
}

}  // namespace editor
