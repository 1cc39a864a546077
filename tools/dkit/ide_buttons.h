#pragma once
// The script workbench's tool-bar buttons pressed as the author's click, for the dkit commands
// that drive a dialog embedding it (the event dialog, the script and formula databases).
#include <string>
#include <vector>

namespace editor {
class IDE;
}

namespace dkit {

// "run", "stop" or "menu": clicks the button. After Run it waits for the build and answers
// "output TEXT" (the output area, escaped); after Menu, "popup ENTRY" per entry of the pop-up
// that opened (then dismissed). "button NAME hidden" (or "disabled") when it cannot be clicked;
// empty for another name.
std::vector<std::string> pressIdeButton(editor::IDE& ide, const std::string& button);

bool isIdeButton(const std::string& button);

}  // namespace dkit
