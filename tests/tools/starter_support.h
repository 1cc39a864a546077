#pragma once
// What the tests of the kit's resources share: where resources/ is, a copy of it (tests never
// write into resources/), and the files of a folder by relative name.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace starter_support {

// The checked-in resources/ of the source tree.
std::filesystem::path resourcesFolder();
// Copies `from` into a new folder below `scratch` named `name` and answers it.
std::filesystem::path copyFolder(const std::filesystem::path& from, const std::filesystem::path& scratch, const std::string& name);
// Every regular file below `root` by its relative name ("starter/Audio/SE/door.wav").
std::map<std::string, std::filesystem::path> filesBelow(const std::filesystem::path& root);
// Whether a relative name is one of the files the generator writes.
bool isGenerated(const std::string& relative);
// Replaces the first occurrence of `from` in a file; a file without it fails the test.
void replaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to);
// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace starter_support
