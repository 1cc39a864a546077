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
#include <optional>
#include <string>
#include <string_view>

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

// True for the name of a save's temporary file: ".NAME.tmp-" and six letters or digits.
bool isAtomicSaveTemporary(std::string_view fileName);

}  // namespace platform
