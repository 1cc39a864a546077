#pragma once
// Every file the programs write goes through saveFileAtomically: a temporary file beside the
// target (mkstemp), everything written and fsync'ed, the mode of an existing target kept, then
// renamed over the target (over the file a symlink points to, not the link). On any failure the
// temporary file is removed, the old file stays untouched and the reason is returned.
// A process killed during a save leaves its temporary file behind: every save holds a shared
// lock (flock) on the folder while its temporary file exists, and a save that gets that lock
// exclusively first, so no save is running there, removes the leftovers of its own target.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// nullopt on success, else an error text naming the path and the system's reason.
std::optional<std::string> saveFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);

// The same for content produced piece by piece, so a large file needs no second copy in
// memory. produce gets a write function (false once a write has failed) and answers nullopt,
// or an error text to abandon the save: the temporary file is removed, the old file stays
// and that text is returned.
using AtomicWrite = std::function<bool(std::string_view)>;
std::optional<std::string> saveFileAtomically(
    const std::filesystem::path& path,
    const std::function<std::optional<std::string>(const AtomicWrite&)>& produce);

// Saves many files together, for copies of whole folders: `add` writes each file's content to
// its temporary file at once; `commit` flushes each file system where a file is replaced once
// for all of them (one flush instead of one per file) and only then renames each over its
// target. So each existing file is replaced whole or not at all, as by saveFileAtomically; a
// file that did not exist gets its name only with its whole content, but is not waited for on
// the disk (nothing older is at stake, and a copy into a new folder flushes nothing). A batch
// that ends without `commit` removes its temporary files and replaces nothing.
class AtomicSaveBatch {
public:
    AtomicSaveBatch();
    ~AtomicSaveBatch();
    AtomicSaveBatch(const AtomicSaveBatch&) = delete;
    AtomicSaveBatch& operator=(const AtomicSaveBatch&) = delete;

    // nullopt, or the reason the file was not written (nothing of it is kept then).
    std::optional<std::string> add(const std::filesystem::path& path,
                                   const std::function<std::optional<std::string>(const AtomicWrite&)>& produce);
    // The bytes of the file `source` as the new content (copied inside the kernel where the file
    // systems allow). Without `followLinks` a source that is a link is refused. With
    // `sourceMode` the file gets the source's permission bits, else those of the file it
    // replaces (or the umask's).
    std::optional<std::string> addCopy(const std::filesystem::path& source, const std::filesystem::path& path,
                                       bool followLinks, bool sourceMode = false);
    // One entry per file added since the last commit, in the order added: nullopt when the file
    // replaced its target, else the reason it did not.
    std::vector<std::optional<std::string>> commit();

private:
    struct State;
    std::optional<std::string> addWith(const std::filesystem::path& path,
                                       const std::function<std::optional<std::string>(int, int&)>& fill,
                                       bool fillSetsMode);
    std::unique_ptr<State> state;
};

// True for the name of a save's temporary file: ".NAME.tmp-" and six letters or digits.
bool isAtomicSaveTemporary(std::string_view fileName);

}  // namespace platform
