/*
 * Creates a project folder by copying the starter folder recursively. createProject runs
 * checkNewProject first, and its cleanup depends on that: the target was absent or an empty
 * folder, so whatever it holds after a failed copy came from the copy. Failures travel up as text,
 * and nullopt means success.
 */
#include "editor/frame/new_project.h"

#include "editor/frame/media_copy.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> copyTree(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::create_directory(target, error);
    if (error) return target.string() + ": " + error.message();
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        const fs::path next = target / it->path().filename();
        // The status is that of the entry itself, not of a link's target, so a link matches
        // neither branch and is skipped.
        if (status.type() == fs::file_type::directory) {
            if (auto failure = copyTree(it->path(), next)) return failure;
        } else if (status.type() == fs::file_type::regular) {
            if (auto failure = copyFileAtomically(it->path(), next)) return failure;
        }
    }
    if (error) return source.string() + ": " + error.message();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkNewProject(const fs::path& parent, const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "Enter a name for the project.";
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters: "é"
    // (C3 A9) passes.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return "A project name cannot hold \"/\", \"\\\" or control characters.";
    }
    std::error_code error;
    if (parent.empty() || !fs::is_directory(parent, error)) return parent.string() + ": not a folder";
    const fs::path target = parent / name;
    // Looks at the name without following links: a dangling link counts as existing, and a link to
    // an empty folder is refused because it is not itself a folder.
    if (fs::exists(fs::symlink_status(target, error))) {
        if (!fs::is_directory(fs::symlink_status(target, error)) || !fs::is_empty(target, error))
            return target.string() + " already exists and is not an empty folder.";
    }
    return std::nullopt;
}

std::optional<std::string> createProject(const fs::path& parent, const std::string& name, const fs::path& starter) {
    if (auto refusal = checkNewProject(parent, name)) return refusal;
    std::error_code error;
    if (starter.empty() || !fs::is_directory(starter, error)) return "The starter project is missing: " + starter.string();
    const fs::path target = parent / name;
    // Must be read before copyTree, which creates the target. After a failure, a folder that was
    // there before is emptied but kept, and a new one is removed whole.
    const bool existed = fs::exists(target, error);
    if (auto failure = copyTree(starter, target)) {
        if (existed) {
            for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) fs::remove_all(entry, error);
        } else {
            fs::remove_all(target, error);
        }
        return failure;
    }
    return std::nullopt;
}

}  // namespace editor
