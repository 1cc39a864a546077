// dkit editor dialog: one of the editor's dialogs opened through its menu command over the
// main window, offscreen, and driven step by step (editor_dialog_driver.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "editor_dialog_driver.h"
#include "editor_session.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCommand = "editor dialog";

int dialogCommand(const std::vector<std::string>& args) {
    std::vector<std::string> common;
    std::vector<platform::Answer> answers;
    std::vector<DialogStep> steps;
    std::string what;
    DialogDriveOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if ((option == "--project" || option == "--settings" || option == "--language") && i + 1 < args.size()) {
            if (option == "--project") options.project = args[i + 1];
            common.push_back(option);
            common.push_back(args[++i]);
        } else if (option == "--size" && i + 1 < args.size()) {
            int width = 0, height = 0;
            if (std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 4096 || height > 4096) {
                return usageError(kCommand);
            }
            options.clientWidth = width;
            options.clientHeight = height;
        } else if (what.empty()) {
            if (!isDrivenDialog(option)) return usageError(kCommand);
            what = option;
        } else {
            auto step = parseDialogStep(option);
            if (!step) return usageError(kCommand);
            if (step->word == "answer") answers.push_back(step->argument == "yes" ? platform::Answer::Yes : platform::Answer::No);
            steps.push_back(std::move(*step));
        }
    }
    if (what.empty()) return usageError(kCommand);
    std::error_code error;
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
     "Opens WHAT (message-table, novel-scripts) through its menu command, offscreen, and feeds the\n"
     "steps as the author's input: row:N row:KEY=N rows:KEY=N,M type:KEY=TEXT set:KEY=TEXT pick:KEY=N\n"
     "check:KEY=0|1 click:KEY colour:KEY=#rrggbb caret:KEY=P select:KEY=A,B paste:KEY=TEXT\n"
     "key:KEY=CHORD menu:KEY=ID maximum:N answer:yes|no open:WHAT ok apply cancel close block:PATH\n"
     "print:KEY items:KEY state:KEY geometry:KEY print-clipboard shot:FILE.png (TEXT with \\r \\n \\t\n"
     "\\\\ \\uXXXX). Prints opened/closed/open WHAT, saved PATH, message, question, value, item, row,\n"
     "state, geometry and clipboard lines (docs/editor_dialog.md).",
     dialogCommand});

}  // namespace

}  // namespace dkit
