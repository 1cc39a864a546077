// dkit save: the save file's packed id lists and a load-and-save round trip of a save file
// through the game's own loader and writer.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "database/save_id_list.h"
#include "database/typing_word_list.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "game/app/save_manager.h"
#include "game/windows/play_events.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"
#include "rules/game_system.h"

namespace save_command {

namespace {

// Takes its one argument as it stands, without an OptionReader, so a list that begins with a dash
// is not mistaken for an option.
int ids(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("save ids");
    // The casts give printf the int that %d requires, whatever integer types the pairs hold.
    for (const auto& [key, value] : readPackedIdList(toWide(args[0])))
        std::printf("%d %d\n", int(key), int(value));
    return 0;
}

// Collects the lines the load hands to the log, in order.
class LogLines : public game::PlayEventSink {
public:
    // Events with another word are dropped. The payload is a view, so it is copied and converted
    // here, and the line stays valid after the call returns.
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        if (word == "log") lines.push_back(toMultiByte(std::u16string(payload)));
    }
    std::vector<std::string> lines;
};

// Turns CR LF into a plain LF for the console: "a\r\nb" prints as "a\nb".
std::string withoutCarriageReturns(const std::u16string& text) {
    std::string out = toMultiByte(text);
    std::erase(out, '\r');
    return out;
}

int resave(const std::vector<std::string>& args) {
    std::optional<std::string> projectText;
    std::vector<std::string> files;
    dkit::OptionReader reader;
    reader.text("--project", projectText);
    if (!reader.read(args, files) || !projectText || files.size() != 2) return dkit::usageError("save resave");
    const std::filesystem::path project = *projectText;
    const std::filesystem::path input = files[0];
    const std::filesystem::path output = files[1];
    // The error_code overloads report trouble through this variable, so a bad path ends in a
    // message instead of an exception.
    std::error_code error;
    // Checked before the project folder, the notifier and the game system are set, so this exit
    // has nothing to undo.
    if (!std::filesystem::is_directory(project / "Data", error)) return dkit::fail(*projectText + ": holds no Data folder");

    // Map files are found as the game finds them: relative to the project folder.
    picture_io::setProjectFolder(std::filesystem::absolute(project, error));
    auto recorder = std::make_shared<platform::RecordingNotifier>();
    // From here on messages go to the recorder. The former notifier is kept so that it can be put
    // back after the load.
    auto previous = platform::setNotifier(recorder);
    GameSystem::Options options;
    options.writeIni = false;
    options.dataFolder = project / "Data";
    GameSystem::initialize(options);
    TypingWordFileList::getInstance().load("WordFileList.xml", 16);
    // Drops what was recorded while the game data loaded, so that a failure report below quotes a
    // message of the save's load.
    recorder->takeCalls();

    LogLines log;
    // The sink is a pointer to a local object. It is taken back right after the load, ahead of
    // every return, so it cannot outlive the object.
    game::setPlayEventSink(&log);
    game::app::GameSaveManager manager;
    manager.setShowUpgradeReport(false);
    manager.setSavePath(std::filesystem::absolute(input, error));
    const bool loaded = manager.load(0);
    game::setPlayEventSink(nullptr);
    platform::setNotifier(previous);
    if (!loaded) {
        // This text stands if the load failed without a message. Otherwise the last recorded
        // message replaces it.
        std::string report = "does not parse";
        for (const auto& call : recorder->takeCalls())
            if (call.kind == platform::RecordingNotifier::Kind::Message) report = call.text;
        return dkit::fail(input.string() + ": " + report);
    }
    // An empty result means the file was written. On failure the upgrade report and the log lines
    // are not printed.
    if (const auto failure = manager.writeSave(output)) return dkit::fail(*failure);
    if (!manager.getUpgradeReport().empty()) std::printf("%s", withoutCarriageReturns(manager.getUpgradeReport()).c_str());
    for (const std::string& line : log.lines) std::printf("%s\n", line.c_str());
    return 0;
}

// The handler is local to this source file, so this object is the way by which the tool reaches
// it.
const dkit::Registration idsCommand({
    "save ids",
    "save ids TEXT",
    "Prints the pairs of a packed id list as the save's reader reads them, one \"KEY VALUE\" line per pair\n"
    "in ascending key order.",
    ids,
});

const dkit::Registration resaveCommand({
    "save resave",
    "save resave --project DIR IN.xml OUT.xml",
    "Loads the project's data (no ini written), reads IN.xml through the game's save loader as if it were\n"
    "Data/Save.xml and writes the save to OUT.xml (play time as loaded). Prints the upgrade report, then\n"
    "every line the load logged.",
    resave,
});

}  // namespace

}  // namespace save_command
