// dkit catalogue import: brings files into a resource kind of a project and saves the
// catalogue, as the resource manager's import does.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "map/game_resource_manager.h"
#include "map/resource_import.h"
#include "media/picture_io.h"

namespace catalogue_command {

namespace fs = std::filesystem;

namespace {

// Copy and Copied share one word, so a source still marked Copy prints the same as a finished one.
// The switch has no default; the empty string after it answers values outside the listed cases.
const char* actionWord(ImportAction action) {
    switch (action) {
    case ImportAction::Copy:
    case ImportAction::Copied: return "copied";
    case ImportAction::Inside: return "inside";
    case ImportAction::Same: return "same";
    case ImportAction::Clash: return "clash";
    case ImportAction::Replaced: return "replaced";
    case ImportAction::Skipped: return "skipped";
    case ImportAction::Failed: return "failed";
    }
    return "";
}

// Runs in a fixed order: options, catalogue load, plan, run, report, save. Usage errors, an
// unreadable catalogue and a plan error leave before save(), so the catalogue file is written only
// after a run without a plan error.
int import(const std::vector<std::string>& args) {
    std::optional<fs::path> project, folder;
    int kind = 0;
    ClashAnswer answer = ClashAnswer::Skip;
    dkit::OptionReader reader;
    reader.path("--project", project)
        .path("--folder", folder)
        .value("--kind",
               [&kind](const std::string& value) {
                   // Exactly one digit from 1 to 9 passes, so "", "0" and "10" are refused. That
                   // keeps 0 free to mean that --kind was not given.
                   if (value.size() != 1 || value[0] < '1' || value[0] > '9') return false;
                   kind = value[0] - '0';
                   return true;
               })
        .value("--on-clash", [&answer](const std::string& value) {
            if (value != "skip" && value != "replace") return false;
            answer = value == "replace" ? ClashAnswer::Replace : ClashAnswer::Skip;
            return true;
        });
    std::vector<std::string> words;
    if (!reader.read(args, words)) return dkit::usageError("catalogue import");
    const std::vector<fs::path> files(words.begin(), words.end());
    // The comparison demands exactly one kind of source. A folder together with files gives true
    // == true, neither of them gives false == false, and both cases end in the usage error.
    if (!project || kind == 0 || folder.has_value() == !files.empty()) return dkit::usageError("catalogue import");

    // load() is given no path, so the project folder is set before the catalogue is loaded.
    picture_io::setProjectFolder(*project);
    GameResourceManager catalogue;
    catalogue.load();
    // Stopping here keeps the save() at the end from replacing a catalogue file whose contents
    // were never read.
    if (catalogue.isUnread())
        return dkit::fail((*project / "Data/ResourceManager.xml").string() + " could not be read; nothing imported");

    ImportPlan plan;
    if (folder) {
        // Collection errors and an early stop go only to stderr and do not change the exit code.
        // Whatever was collected up to then is still planned and imported.
        const CollectedFiles collected = collectFiles(*folder, resourceExtensions(kind));
        for (const std::string& error : collected.errors) std::fprintf(stderr, "dkit: %s\n", error.c_str());
        if (!collected.stopped.empty())
            std::fprintf(stderr, "dkit: %s: stopped collecting: %s\n", folder->string().c_str(), collected.stopped.c_str());
        plan = planResourceImport(*project, kind, *folder, collected.files);
    } else {
        // Each named file is planned alone, with its own parent as the source folder and its bare
        // name as the relative path, so the files may come from different folders.
        for (const fs::path& file : files) {
            ImportPlan one = planResourceImport(*project, kind, file.parent_path(), {file.filename().string()});
            // Valid kinds start at 1, so a kind of 0 marks a plan that is still empty. The first
            // file's plan is taken over whole; later ones add only their sources, which keeps the
            // report in command-line order.
            if (plan.kind == 0) plan = std::move(one);
            else plan.sources.insert(plan.sources.end(), one.sources.begin(), one.sources.end());
        }
    }
    // Every clash gets the same answer from --on-clash, without asking. The result is kept until
    // the end, because a failed source must not stop the report or the save for the others.
    const bool ran = runResourceImport(plan, catalogue, [answer](const ImportSource&) { return answer; });
    // Tested after the run, so an error set while planning or while running is caught by this one
    // check.
    if (!plan.error.empty()) return dkit::fail(plan.error + "; nothing imported");
    for (const ImportSource& source : plan.sources) {
        // These two outcomes print the source path and a reason instead of the path inside the
        // project, and get no entry line.
        if (source.action == ImportAction::Skipped || source.action == ImportAction::Failed) {
            std::printf("%s %s: %s\n", actionWord(source.action), source.source.string().c_str(), source.reason.c_str());
            continue;
        }
        std::printf("%s %s\n", actionWord(source.action), source.entryPath.c_str());
        // At most one further line per source: listed wins over an entry id, and a negative id
        // without listed prints nothing more.
        if (source.listed) std::printf("listed %s\n", source.entryPath.c_str());
        else if (source.entryId >= 0) std::printf("entry %d %s\n", source.entryId, source.entryPath.c_str());
    }
    // Reached even when some sources failed, so the entries of those that succeeded are kept. A
    // failed save is reported ahead of the result of the run.
    if (!catalogue.save()) return dkit::fail("the catalogue could not be saved");
    return ran ? 0 : 1;
}

// Constructing this object hands import to the command table together with its name, usage line
// and help text; nothing else here calls it.
const dkit::Registration catalogueRegistration({
    "catalogue import",
    "catalogue import --project DIR --kind K [--on-clash skip|replace] (--folder SRC | FILE...)",
    "Copies the files (or every file of the kind's extensions below SRC) into the folder of\n"
    "resource kind K (1-9) of the project, adds catalogue entries for them and saves\n"
    "Data/ResourceManager.xml. Prints per source copied, inside, same, clash, replaced, skipped\n"
    "or failed, then \"entry ID REL\" or \"listed REL\". Clashes are skipped unless --on-clash\n"
    "replace. Exit 1 when a source failed, the kind's folder could not be made or the catalogue\n"
    "could not be saved.",
    import,
});

}  // namespace

}  // namespace catalogue_command
