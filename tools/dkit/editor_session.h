#pragma once
// The offscreen editor session of the `dkit editor` commands (settings file, language lookup,
// working folder, the extensions installed) with the main window made, for commands kept in
// files of their own.
#include <functional>
#include <string>
#include <vector>

#include "platform/notifier.h"

namespace editor {
class AppFrame;
}

namespace dkit {

// commonArgs: "--project DIR", "--settings FILE", "--language PATH" pairs. Messages print as
// "message TEXT", questions as "question TEXT -> ANSWER" taking the answers in order (none
// left: no). Answers body's status, or 1 (after the message) when the main window cannot be made.
int runInEditorFrame(const std::vector<std::string>& commonArgs, const std::vector<platform::Answer>& answers,
                     const std::function<int(editor::AppFrame&)>& body);

}  // namespace dkit
