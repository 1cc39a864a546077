#pragma once
// The driver of `dkit editor dialog`: opens one of the editor's dialogs through the main
// window's menu command and feeds it scripted steps as the window system would deliver the
// author's input (clicks, keys, the clipboard), modal dialogs from inside their own loop.
// Every event of interest becomes one output line: dialogs opened and closed, files saved,
// messages and questions, and the values the steps ask for. docs/editor_dialog.md lists the
// steps and lines.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace editor {
class AppFrame;
}

namespace dkit {

// One step: "WORD", "WORD:ARGUMENT" or "WORD:KEY=ARGUMENT". Texts keep their escapes until
// the step runs.
struct DialogStep {
    std::string word;
    std::string key;
    std::string argument;
};

// The step's form, or nullopt for an unknown step, a key no driven dialog has or a malformed
// argument.
std::optional<DialogStep> parseDialogStep(const std::string& text);

// The dialogs the driver opens ("message-table", "novel-scripts").
bool isDrivenDialog(const std::string& what);

struct DialogDriveOptions {
    std::filesystem::path project;
    int clientWidth = 0;  // 0: the dialog's own size
    int clientHeight = 0;
};

// Opens `what` over the frame's window and runs the steps; then windows still open are
// reported ("open WHAT") and closed with their close box. Answers the exit status: 0, or 2
// (after "dkit: ..." on stderr) when a step names a control the dialog in front lacks.
int driveDialog(editor::AppFrame& frame, const DialogDriveOptions& options, const std::string& what,
                const std::vector<DialogStep>& steps);

}  // namespace dkit
