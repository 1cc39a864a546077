#pragma once
// Where event scripts go to be started. The map code builds an event's script text (the floor
// kind's texts around the event's own) and hands it to the starter installed here; the game's
// script runner installs one at start-up. None is installed at start.
#include <functional>
#include <string>

using ScriptStarter = std::function<void(const std::u16string& text)>;

// Installs the starter (an empty function removes it).
void setScriptStarter(ScriptStarter starter);
// Hands the text to the installed starter; false, doing nothing, when none is installed.
bool startScriptText(const std::u16string& text);
