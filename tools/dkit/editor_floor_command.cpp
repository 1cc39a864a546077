// dkit editor floor and floor-fixtures: the floor editor's controller headless on a project, driven by steps, with
// a transcript of what the pane and the frame would receive.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "dkit_numbers.h"
#include "editor_floor_fixtures.h"
#include "editor/map/core/edit_steps.h"
#include "editor/map/core/floor_edit_controller.h"
#include "foundation/game_data_io.h"
#include "foundation/path_utilities.h"
#include "map/game_resource_manager.h"
#include "media/picture_io.h"
#include "media/qt_startup.h"
#include "platform/notifier.h"
#include "toolkit_gallery.h"

namespace dkit::editor_floor_command {

namespace {

namespace fs = std::filesystem;

// Messages as transcript lines: "message TEXT", line breaks as \n.
class TranscriptNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::string line;
        for (char c : text) {
            if (c == '\n') line += "\\n";
            else if (c != '\r') line += c;
        }
        std::printf("message %s\n", line.c_str());
    }
    // Nobody is there to answer, so the reply is the one the caller passed in and the run never
    // waits. Opening on the desktop is likewise refused without starting anything.
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
};

struct Options {
    fs::path project;
    std::string open;
    // Left empty when the option is absent, which is how the command knows to use the project's
    // own map folder.
    std::optional<fs::path> mapFolder;
    int width = 700;
    int height = 420;
    bool renders = false;
    bool scripts = false;
    // Still unparsed text. Both --step and --script append here, so their order on the command
    // line is the order of execution.
    std::vector<std::string> steps;
};

// Appends to the steps already collected instead of replacing them. Leading blanks and one
// trailing carriage return are removed, while other trailing blanks stay part of the step. A line
// with nothing but blanks, or with # as its first visible character, adds no step.
bool readScript(const fs::path& path, std::vector<std::string>& steps) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        steps.push_back(line.substr(start));
    }
    return true;
}

int floorCommand(const std::vector<std::string>& args) {
    const char* name = "editor floor";
    Options options;
    std::optional<std::string> unreadScript;
    OptionReader reader;
    reader.flag("--renders", options.renders)
        .flag("--scripts", options.scripts)
        .value("--project",
               [&options](const std::string& value) {
                   options.project = value;
                   return true;
               })
        .text("--open", options.open)
        .path("--map-folder", options.mapFolder)
        .value("--step",
               [&options](const std::string& value) {
                   options.steps.push_back(value);
                   return true;
               })
        .value("--size", [&options](const std::string& value) { return parseSize(value, 8192, options.width, options.height); })
        // A script that cannot be read ends the reading; it is reported as a failure, not a usage error.
        .value("--script", [&options, &unreadScript](const std::string& value) {
            if (readScript(value, options.steps)) return true;
            unreadScript = value;
            return false;
        });
    std::vector<std::string> words;
    const bool read = reader.read(args, words);
    // This test must come before the next one: an unreadable script also makes the reader return
    // false, and would otherwise be reported as wrong usage.
    if (unreadScript) return fail("cannot read " + *unreadScript);
    if (!read || !words.empty()) return usageError(name);
    if (options.project.empty() || options.open.empty()) return usageError(name);
    // All steps are parsed before the project is touched, so a typo in the last one stops the
    // command before any step has run. The number in the error counts collected steps from 1, not
    // script lines: comments and blank lines are left out.
    std::vector<editor::EditStep> steps;
    for (size_t i = 0; i < options.steps.size(); ++i) {
        std::string error;
        auto step = editor::parseEditStep(options.steps[i], error);
        if (!step) {
            std::fprintf(stderr, "dkit: step %zu: %s\n", i + 1, error.c_str());
            return 2;
        }
        steps.push_back(std::move(*step));
    }

    toolkit_gallery::pinFonts();
    media::ensureGuiApplication();
    // Made absolute before the working directory changes, because a relative --project is meant
    // from where the command was started.
    const fs::path project = fs::weakly_canonical(fs::absolute(options.project));
    std::error_code ignored;
    fs::current_path(project, ignored);
    picture_io::setProjectFolder(project);
    GameDataIO::getInstance().setDataFolder(project / "Data");
    GameResourceManager::getInstance().load();
    auto previous = platform::setNotifier(std::make_shared<TranscriptNotifier>());

    const std::string temp = getTempFolderPath();
    if (temp.empty()) return fail("no temporary folder");
    editor::FloorEditController controller{fs::path(temp)};
    const auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    editor::TranscriptView transcript(print);
    transcript.printRenders = options.renders;
    transcript.printScripts = options.scripts;
    // The working directory has been switched to the project by now, so a map folder that is still
    // relative here is resolved from there.
    controller.setMapFolder(options.mapFolder ? fs::absolute(*options.mapFolder) : project / "Project");
    controller.setClientSize(options.width, options.height);
    editor::EditStepRunner runner(controller, transcript, print);
    // The transcript becomes the controller's view and listener just after a successful open and
    // before the first step. A failed open leaves its own line in the transcript as well as the
    // error result.
    if (!runner.open(options.open)) {
        std::printf("open %s false\n", options.open.c_str());
        platform::setNotifier(previous);
        return fail("could not open " + options.open);
    }
    controller.setView(&transcript);
    controller.setListener(&transcript);
    // The steps share one controller, so each starts from the state the previous one left.
    for (const editor::EditStep& step : steps) runner.run(step);
    // Standard output may be buffered; flushing puts the transcript out before the command
    // returns.
    std::fflush(stdout);
    platform::setNotifier(previous);
    return 0;
}

// Takes exactly one argument, the target folder, which is made absolute before writing.
int floorFixturesCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("editor floor-fixtures");
    media::ensureGuiApplication();
    if (!writeFloorEditorFixtures(fs::absolute(args[0])))
        return fail("the floor editor's fixture project could not be written into " + args[0]);
    return 0;
}

// The two commands are reached through these namespace-scope objects; nothing in this code calls
// the functions directly. The first string is the command's name, the same text the function
// passes to usageError, so the two should be changed together.
const Registration fixturesRegistration({"editor floor-fixtures", "editor floor-fixtures DIR",
                                         "Writes the fixture project of `dkit floor fixtures` into DIR and, under\n"
                                         "DIR/Project, the floors E1, E2, a copy of B1 and MapHierarchy.ini.",
                                         floorFixturesCommand});
const Registration floorRegistration(
    {"editor floor",
     "editor floor --project DIR --open NAME [--map-folder PATH] [--size WxH] [--renders] [--scripts]\n"
     "    [--step STEP]... [--script FILE]",
     "Opens the floor NAME in the floor editor's controller without widgets (map folder DIR/Project by\n"
     "default, client 700 x 420, zoom 16, layer 1, Pencil Tool, tile 0), runs the steps and prints one\n"
     "line per event. The steps are listed in docs/floor_editor.md.",
     floorCommand});

}  // namespace

}  // namespace dkit::editor_floor_command
