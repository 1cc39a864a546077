#include "map/resource_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "map/game_resource_manager.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"
#include "platform/utf.h"

namespace fs = std::filesystem;

namespace {

bool isSoundKind(int kind) { return kind >= 1 && kind <= 3; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool hasExtension(std::string_view name, const std::vector<std::string>& extensions) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& wanted) {
        return wanted.size() == extension.size() &&
               std::equal(wanted.begin(), wanted.end(), extension.begin(),
                          [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    });
}

std::string systemReason(const std::error_code& error) { return error.message(); }

// The lexically normal form of a folder with links resolved, so that prefixes can be compared.
fs::path canonicalFolder(const fs::path& folder) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? fs::absolute(folder).lexically_normal() : result;
}

// canonicalFolder of the folders of one plan or one import, each worked out once: the files of an
// import share a few folders, and resolving one costs a look-up of every part of its path.
class CanonicalFolders {
public:
    const fs::path& of(const fs::path& folder) {
        auto found = known.find(folder);
        if (found == known.end()) found = known.emplace(folder, canonicalFolder(folder)).first;
        return found->second;
    }

private:
    std::map<fs::path, fs::path> known;
};

// Whether path lies inside folder (both canonical); the folder itself is not inside.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

// Why a chosen name cannot be imported, or empty.
std::string nameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (!platform::isValidUtf8(name)) return "the name is not UTF-8";
    for (const unsigned char c : name) {
        if (c == '\\') return "the name holds a backslash";
        if (c < 0x20 || c == 0x7F) return "the name holds a control character";
    }
    if (name.front() == '/') return "the name is not relative to its folder";
    for (const auto& part : fs::path(name))
        if (part == "..") return "the name leaves its folder";
    return {};
}

// Whether two regular files hold the same bytes.
std::optional<bool> sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const auto sizeA = fs::file_size(a, error);
    if (error) return std::nullopt;
    const auto sizeB = fs::file_size(b, error);
    if (error) return std::nullopt;
    if (sizeA != sizeB) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fa(std::fopen(a.c_str(), "rb"), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fb(std::fopen(b.c_str(), "rb"), std::fclose);
    if (!fa || !fb) return std::nullopt;
    std::vector<char> bufferA(64 * 1024), bufferB(64 * 1024);
    for (;;) {
        const size_t na = std::fread(bufferA.data(), 1, bufferA.size(), fa.get());
        const size_t nb = std::fread(bufferB.data(), 1, bufferB.size(), fb.get());
        if (na != nb || std::memcmp(bufferA.data(), bufferB.data(), na) != 0) return false;
        if (na == 0) return std::ferror(fa.get()) || std::ferror(fb.get()) ? std::nullopt : std::optional<bool>(true);
    }
}

// Sorts out what is at the target of a copy: nothing (Copy), the same file (Same), another
// file (Clash), or something that stops the copy (Skipped).
void classifyTarget(ImportSource& source) {
    std::error_code error;
    const fs::file_status there = fs::symlink_status(source.target, error);
    if (error || !fs::exists(there)) {
        source.action = ImportAction::Copy;
        return;
    }
    if (fs::is_symlink(there)) {
        source.action = ImportAction::Skipped;
        source.reason = "a link of that name is in the kind's folder";
    } else if (!fs::is_regular_file(there)) {
        source.action = ImportAction::Skipped;
        source.reason = "something that is not a file has that name in the kind's folder";
    } else if (const auto same = sameBytes(source.source, source.target)) {
        source.action = *same ? ImportAction::Same : ImportAction::Clash;
    } else {
        source.action = ImportAction::Failed;
        source.reason = "the file or its namesake in the kind's folder could not be read";
    }
}

struct Walk {
    const std::vector<std::string>& extensions;
    size_t maxFiles;
    int maxDepth;
    CollectedFiles result;

    // False once a limit stopped the walk.
    bool folder(const fs::path& path, const std::string& prefix, int depth) {
        std::error_code error;
        // Each entry with its name, taken once: sorting by names made from the paths at every
        // comparison cost more than listing the folder.
        std::vector<std::pair<std::string, fs::directory_entry>> entries;
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            std::string name = it->path().filename().native();
            if (name[0] != '.') entries.emplace_back(std::move(name), *it);
        }
        if (error) {
            result.errors.push_back(path.string() + ": " + systemReason(error));
            return true;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, entry] : entries) {
            std::error_code statusError;
            if (entry.is_symlink(statusError)) {
                // Links to files are listed like the files they name; links to folders are not entered.
                if (entry.is_regular_file(statusError) && hasExtension(name, extensions) && !add(prefix + name)) return false;
                continue;
            }
            if (entry.is_directory(statusError)) {
                if (depth + 1 >= maxDepth) {
                    result.stopped = "the folder tree is deeper than " + std::to_string(maxDepth) + " levels";
                    return false;
                }
                if (!folder(entry.path(), prefix + name + "/", depth + 1)) return false;
            } else if (entry.is_regular_file(statusError) && hasExtension(name, extensions) && !add(prefix + name)) {
                return false;
            }
        }
        return true;
    }

    bool add(std::string file) {
        if (result.files.size() >= maxFiles) {
            result.stopped = "more than " + std::to_string(maxFiles) + " files";
            return false;
        }
        result.files.push_back(std::move(file));
        return true;
    }
};

}  // namespace

const std::vector<std::string>& resourceExtensions(int kind) {
    static const std::vector<std::string> music = {"mid", "midi", "mp3", "ogg", "wav"};
    static const std::vector<std::string> sound = {"mp3", "ogg", "wav"};
    static const std::vector<std::string> effects = {"wav", "mp3"};
    static const std::vector<std::string> pictures = {"bmp", "png", "gif", "jpg", "jpeg"};
    static const std::vector<std::string> none;
    switch (kind) {
    case 1: return music;
    case 2: return sound;
    case 3: return effects;
    default: return kind >= 4 && kind <= 9 ? pictures : none;
    }
}

CollectedFiles collectFiles(const fs::path& folder, const std::vector<std::string>& extensions, size_t maxFiles,
                            int maxDepth) {
    Walk walk{extensions, maxFiles, maxDepth, {}};
    walk.folder(folder, "", 0);
    return std::move(walk.result);
}

ImportPlan planResourceImport(const fs::path& projectFolder, int kind, const fs::path& sourceFolder,
                              const std::vector<std::string>& names) {
    ImportPlan plan;
    plan.kind = kind;
    const std::u16string kindFolder = getResourceFolder(kind);
    if (kind < 1 || kind > 9) {
        plan.error = "there is no resource kind " + std::to_string(kind);
        return plan;
    }
    const platform::PathResolver resolver(projectFolder);
    const platform::PathResult found = resolver.resolve(kindFolder);
    if (!found) {
        plan.error = found.error();
        return plan;
    }
    plan.targetFolder = found.path();
    std::error_code error;
    if (fs::exists(plan.targetFolder, error) && !fs::is_directory(plan.targetFolder, error)) {
        plan.error = plan.targetFolder.string() + " is not a folder";
        return plan;
    }
    const fs::path project = canonicalFolder(projectFolder);
    const fs::path target = canonicalFolder(plan.targetFolder);
    if (!isInside(target, project)) {
        plan.error = plan.targetFolder.string() + " lies outside the project folder";
        return plan;
    }
    const std::vector<std::string>& extensions = resourceExtensions(kind);
    CanonicalFolders folders;
    plan.sources.reserve(names.size());
    for (const std::string& name : names) {
        ImportSource& source = plan.sources.emplace_back();
        source.source = sourceFolder / name;
        if (std::string problem = nameProblem(name); !problem.empty()) {
            source.reason = std::move(problem);
            continue;
        }
        if (!hasExtension(fs::path(name).filename().native(), extensions)) {
            source.reason = std::string(isSoundKind(kind) ? "not a sound file" : "not a picture file") + " of kind " +
                            std::to_string(kind);
            continue;
        }
        const fs::file_status status = fs::status(source.source, error);
        if (error) {
            source.action = ImportAction::Failed;
            source.reason = systemReason(error);
            continue;
        }
        if (!fs::is_regular_file(status)) {
            source.reason = "not a regular file";
            continue;
        }
        // The source's folder with links resolved, so that a link or ".." cannot pretend to lie
        // inside (or outside) the kind's folder.
        const fs::path where = folders.of(source.source.parent_path()) / source.source.filename();
        if (isInside(where, target)) {
            source.action = ImportAction::Inside;
            source.target = where;
            source.entryPath = where.lexically_relative(target).generic_string();
            continue;
        }
        source.entryPath = fs::path(name).lexically_normal().generic_string();
        source.target = plan.targetFolder / source.entryPath;
        if (!isInside(folders.of(source.target.parent_path()) / source.target.filename(), target)) {
            source.reason = "its place in the kind's folder lies outside it";
            continue;
        }
        classifyTarget(source);
    }
    return plan;
}

bool runResourceImport(ImportPlan& plan, GameResourceManager& catalogue,
                       const std::function<ClashAnswer(const ImportSource&)>& onClash) {
    if (!plan.error.empty()) return false;
    std::error_code error;
    // The folder is made only when something is to be copied into it.
    const bool copies = std::any_of(plan.sources.begin(), plan.sources.end(), [](const ImportSource& source) {
        return source.action == ImportAction::Copy || source.action == ImportAction::Clash;
    });
    if (copies) {
        fs::create_directories(plan.targetFolder, error);
        if (error || !fs::is_directory(plan.targetFolder)) {
            plan.error = plan.targetFolder.string() + ": " + (error ? systemReason(error) : std::string("not a folder"));
            return false;
        }
        platform::noteFilesChanged();
    }
    const fs::path target = canonicalFolder(plan.targetFolder);
    // Every copy waits in one batch, so the disk is flushed once for the whole import; the files
    // are renamed into the kind's folder after it. A name given twice is the same file.
    platform::AtomicSaveBatch batch;
    std::vector<std::pair<size_t, bool>> pending;  // source index, whether it replaces a file
    std::set<fs::path> pendingTargets;
    CanonicalFolders folders;
    std::set<fs::path> madeFolders;  // made (or found) once for all the files they receive
    for (size_t i = 0; i < plan.sources.size(); ++i) {
        ImportSource& source = plan.sources[i];
        if (source.action != ImportAction::Copy && source.action != ImportAction::Clash) continue;
        if (pendingTargets.count(source.target)) {
            source.action = ImportAction::Same;
            continue;
        }
        // The folder may have changed since the plan was made.
        classifyTarget(source);
        const bool replace = source.action == ImportAction::Clash && onClash(source) == ClashAnswer::Replace;
        if (source.action != ImportAction::Copy && !replace) continue;
        // Checked before any folder is made: a link in the way must not lead the copy out.
        std::optional<std::string> failure;
        if (!isInside(folders.of(source.target.parent_path()) / source.target.filename(), target))
            failure = "its place in the kind's folder lies outside it";
        else if (!madeFolders.count(source.target.parent_path()) &&
                 (fs::create_directories(source.target.parent_path(), error), error))
            failure = source.target.parent_path().string() + ": " + systemReason(error);
        else {
            madeFolders.insert(source.target.parent_path());
            failure = batch.addCopy(source.source, source.target, true);
        }
        if (failure) {
            source.action = ImportAction::Failed;
            source.reason = *failure;
        } else {
            pending.emplace_back(i, replace);
            pendingTargets.insert(source.target);
        }
    }
    const std::vector<std::optional<std::string>> renamed = batch.commit();
    for (size_t k = 0; k < pending.size(); ++k) {
        ImportSource& source = plan.sources[pending[k].first];
        if (renamed[k]) {
            source.action = ImportAction::Failed;
            source.reason = *renamed[k];
        } else {
            source.action = pending[k].second ? ImportAction::Replaced : ImportAction::Copied;
        }
    }
    ResourceItemList& list = catalogue.getList(plan.kind);
    bool ok = true;
    for (ImportSource& source : plan.sources) {
        if (source.action == ImportAction::Failed) ok = false;
        // A file this import renamed into place is there; one it found there is looked at again.
        const bool copiedNow = source.action == ImportAction::Copied || source.action == ImportAction::Replaced;
        const bool present = copiedNow || source.action == ImportAction::Inside || source.action == ImportAction::Same;
        if (!present || (!copiedNow && !fs::is_regular_file(source.target, error))) continue;
        if (list.findPath(source.entryPath)) {
            source.listed = true;
            continue;
        }
        list.add(std::make_unique<ResourceItem>(-1, source.entryPath));
        source.entryId = list.get(list.getCount() - 1)->getId();
    }
    return ok;
}
