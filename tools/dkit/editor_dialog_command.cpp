// dkit editor dialog: one of the editor's dialogs opened through its menu command over the
// main window, offscreen, and driven step by step (editor_dialog_driver.h).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor_dialog_driver.h"
#include "editor_session.h"

namespace dkit::editor_dialog_command {

namespace {

namespace fs = std::filesystem;

// Turns the command line of a dialog run into a checked list of steps and hands it to the driver.
// The session's options are gathered again as text in common, while the project folder and client
// size are also kept in DialogDriveOptions. The first positional argument names the dialog and the
// others are parsed as steps. Parsing ends before the session starts, so a misspelt last step
// gives the usage error with no dialog opened. runInEditorFrame then supplies the frame in which
// driveDialog runs.
constexpr const char* kCommand = "editor dialog";

int dialogCommand(const std::vector<std::string>& args) {
    std::vector<std::string> common;
    DialogDriveOptions options;
    // The frame's own options go on to the editor session as they were given.
    auto passOn = [&common](const char* name) {
        return [&common, name](const std::string& value) {
            common.insert(common.end(), {name, value});
            return true;
        };
    };
    std::vector<std::string> positional;
    const bool read =
        OptionReader()
            .value("--project",
                   [&](const std::string& value) {
                       options.project = value;
                       return passOn("--project")(value);
                   })
            .value("--settings", passOn("--settings"))
            .value("--language", passOn("--language"))
            .value("--size",
                   [&options](const std::string& value) {
                       // Each side must lie in 1 to 4096: 640x480 gives width 640 and height 480,
                       // while 0x480 returns false, which fails the whole read and ends in the
                       // usage error.
                       std::pair<int, int> size;
                       if (!parseNumberPair(value, 'x', size) || size.first <= 0 || size.second <= 0 ||
                           size.first > 4096 || size.second > 4096) {
                           return false;
                       }
                       options.clientWidth = size.first;
                       options.clientHeight = size.second;
                       return true;
                   })
            .read(args, positional);
    if (!read || positional.empty() || !isDrivenDialog(positional.front())) return usageError(kCommand);
    const std::string what = positional.front();
    std::vector<platform::Answer> answers;
    std::vector<DialogStep> steps;
    for (size_t i = 1; i < positional.size(); ++i) {
        auto step = parseDialogStep(positional[i]);
        if (!step) return usageError(kCommand);
        // An answer goes into both lists. The answers are handed over before the run, in the order
        // given, and the driver passes over the step itself when it comes to it.
        if (step->word == "answer") answers.push_back(step->argument == "yes" ? platform::Answer::Yes : platform::Answer::No);
        steps.push_back(std::move(*step));
    }
    std::error_code error;
    // The overload with an error code is used so that an unreadable path ends in this message
    // instead of an exception.
    if (options.project.empty() || !fs::is_directory(options.project, error)) {
        return fail(options.project.string() + " is not a folder");
    }
    // Absolute here: the session changes the working folder.
    options.project = fs::weakly_canonical(fs::absolute(options.project, error), error);
    return runInEditorFrame(common, answers,
                            [&](editor::AppFrame& frame) { return driveDialog(frame, options, what, steps); });
}

const Registration dialogRegistration(
    {kCommand,
     "editor dialog --project DIR [--settings FILE] [--language PATH] [--size WxH] WHAT [STEP]...",
     "Opens WHAT (message-table, novel-scripts, npcs, types, treasure-boxes, markers, flags,\n"
     "tile-settings, system) through its menu command, offscreen, and feeds the steps as the author's input: row:N row:KEY=N\n"
     "rows:KEY=N,M type:KEY=TEXT set:KEY=TEXT pick:KEY=N (pick:tab=N: a tab of the sheet)\n"
     "check:KEY=0|1 click:KEY colour:KEY=#rrggbb caret:KEY=P select:KEY=A,B paste:KEY=TEXT\n"
     "key:KEY=CHORD menu:KEY=ID maximum:N answer:yes|no open:WHAT ok apply cancel close block:PATH\n"
     "print:KEY items:KEY state:KEY geometry:KEY caption:KEY print-clipboard shot:FILE.png (TEXT with\n"
     "\\r \\n \\t \\\\ \\uXXXX). Prints opened/closed/open WHAT, saved PATH, message, question, value,\n"
     "item, row (print of a table), state, geometry, caption and clipboard lines\n"
     "(docs/editor_dialog.md).",
     dialogCommand});

}  // namespace

}  // namespace dkit::editor_dialog_command
