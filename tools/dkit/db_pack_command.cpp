// dkit db pack DATA_DIR OUT.gamedata: loads a data folder as the game's start-up does (without
// padding) and writes an archive holding one TEXT entry "DATABASE" with the database document.
// dkit db dump PATH [--padded]: runs the game's data start-up on a data folder (loose files
// only) or on an archive (with its folder for the lists the document lacks) and prints every
// database in start-up order: "[Tag] n", then one line per record line as the list file has
// it. Nothing names the source, so the same data gives the same bytes on both roads.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/game_data_startup.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "platform/utf.h"

namespace db_pack_command {

namespace fs = std::filesystem;

namespace {

// Passes every message on to the notifier it replaced and counts them.
class CountingNotifier : public platform::Notifier {
public:
    explicit CountingNotifier(std::shared_ptr<platform::Notifier> next) : next(std::move(next)) {}
    void showMessage(const std::string& title, const std::string& text, platform::NotifyIcon icon) override {
        ++count;
        target().showMessage(title, text, icon);
    }
    bool askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                  bool defaultAnswer) override {
        ++count;
        return target().askYesNo(title, text, icon, defaultAnswer);
    }
    bool openWithDesktop(const std::string& path) override { return target().openWithDesktop(path); }
    int count = 0;

private:
    platform::Notifier& target() { return next ? *next : fallback; }
    std::shared_ptr<platform::Notifier> next;
    platform::StderrNotifier fallback;
};

// Installs a counting notifier for the lifetime of the object.
class MessageCounter {
public:
    MessageCounter() : previous(platform::setNotifier(nullptr)), counter(std::make_shared<CountingNotifier>(previous)) {
        platform::setNotifier(counter);
    }
    ~MessageCounter() { platform::setNotifier(previous); }
    int count() const { return counter->count; }

private:
    std::shared_ptr<platform::Notifier> previous;
    std::shared_ptr<CountingNotifier> counter;
};

// Forgets any archive document so that every list comes from its file.
void closeGameArchive() {
    GameResourceFile::getInstance().clear();
    GameDataIO::getInstance().getParser().clear();
    RuntimeSettings::getInstance().setArchiveMode(false);
}

bool anyFailed(const std::vector<GameDatabaseOutcome>& outcomes) {
    for (const auto& outcome : outcomes)
        if (outcome.failed) return true;
    return false;
}

// The "Database" document: the block of every start-up database in order (the list block, or
// the "Types" wrapper around the two type lists), each followed by an empty line.
std::u16string databaseDocument() {
    std::u16string text = u"<Database>\r\n";
    for (const auto& db : gameDatabases()) text += db.listText() + u"\r\n";
    return text + u"</Database>\r\n";
}

int pack(const std::vector<std::string>& args) {
    if (args.size() != 2) return dkit::usageError("db pack");
    const fs::path dataFolder = args[0];
    if (!fs::is_directory(dataFolder)) return dkit::fail(args[0] + ": not a folder");
    MessageCounter messages;
    closeGameArchive();
    GameDataIO::getInstance().setDataFolder(dataFolder);
    GameDatabaseOptions options;
    options.noPadding = true;
    const auto outcomes = loadGameDatabases(options);
    if (anyFailed(outcomes) || messages.count() > 0) return dkit::fail("the data folder could not be read completely");
    GameResourceFile archive;
    archive.addTextEntry(u"DATABASE", databaseDocument());
    if (!archive.save(args[1])) return 1;
    return 0;
}

// Record texts with their line ends turned into LF.
std::string dumpLines(const std::u16string& text) {
    std::u16string lf;
    lf.reserve(text.size());
    for (const char16_t c : text)
        if (c != u'\r') lf += c;
    return platform::utf16ToUtf8(lf);
}

int dump(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    bool padded = false;
    dkit::OptionReader reader;
    reader.flag("--padded", padded);
    if (!reader.read(args, paths) || paths.size() != 1) return dkit::usageError("db dump");
    const fs::path path = paths[0];
    std::error_code ec;
    if (!fs::exists(path, ec)) return dkit::fail(paths[0] + ": no such file or folder");
    MessageCounter messages;
    closeGameArchive();
    bool reported = false;
    if (fs::is_directory(path, ec)) {
        GameDataIO::getInstance().setDataFolder(path);
    } else {
        const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        GameDataIO::getInstance().setDataFolder(folder);
        try {
            openGameArchiveFile(path);
        } catch (const Exception& e) {
            std::fprintf(stderr, "dkit: %s\n", toMultiByte(e.getMessage()).c_str());
            closeGameArchive();
            reported = true;
        }
    }
    GameDatabaseOptions options;
    options.noPadding = !padded;
    const auto outcomes = loadGameDatabases(options);
    std::string out;
    for (const auto& list : gameDatabaseTexts()) {
        out += "[" + platform::utf16ToUtf8(list.tag) + "] " + std::to_string(list.records.size()) + "\n";
        for (const auto& record : list.records) out += dumpLines(record) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return reported || anyFailed(outcomes) || messages.count() > 0 ? 1 : 0;
}

const dkit::Registration packRegistration({
    "db pack",
    "db pack DATA_DIR OUT.gamedata",
    "Loads the databases of DATA_DIR as the game's start-up does (without padding) and writes an\n"
    "archive with one TEXT entry \"DATABASE\" holding the database document.",
    pack,
});

const dkit::Registration dumpRegistration({
    "db dump",
    "db dump PATH [--padded]",
    "Runs the game's data start-up on PATH (a data folder: loose files only; an archive: its\n"
    "document, with its folder for the lists the document lacks) and prints every database in\n"
    "start-up order as \"[Tag] n\" and one line per record. --padded applies the game's minimum\n"
    "counts. Exit 1 when anything was reported.",
    dump,
});

}  // namespace

}  // namespace db_pack_command
