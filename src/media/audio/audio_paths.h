#pragma once
// What the channels resolve names with. Paths are project-relative with "/" and go through the
// project resolver (letter case forgiven, nothing outside the project, regular files only).
#include <optional>
#include <string>

namespace audio {

// "\" becomes "/".
std::u16string withSlashes(std::u16string path);
// A name the project resolver refuses: absolute, a drive letter, a ".." component, empty.
bool isRefusedName(const std::u16string& path);
// A regular file exists at the project path.
bool audioFileExists(const std::u16string& path);
// The name under `folder` (not prefixed again when it already contains folder + "/"), found in
// the folder tree up to `depth` levels down when it is not there; nullopt when nothing exists.
std::optional<std::u16string> resolveAudioPath(const std::u16string& folder,
                                               const std::u16string& name, int depth);
// folder + "/" + the entry's own name of `fileName`, searching subfolders in ascending UTF-16
// order up to `depth` levels down.
std::optional<std::u16string> findFileRecursive(const std::u16string& folder,
                                                const std::u16string& fileName, int depth);

}  // namespace audio
