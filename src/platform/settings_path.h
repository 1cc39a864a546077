#pragma once
// The program's settings file: "<program folder>/<program>.ini" when the program's folder is
// writable, else "$XDG_CONFIG_HOME/<program>/<program>.ini" (default ~/.config; folders made
// with mode 0700). When that file does not exist yet but one beside the program does, it is
// copied there on first use, so settings shipped with the program carry over.
#include <string>

namespace platform {

// Computed once (UTF-8), unless setIniFilePath named another file.
const std::string& getIniFilePath();
// Replaces the settings file for the rest of the process (a program's --settings option); an
// empty path goes back to the computed one. Call it before the file is first used.
void setIniFilePath(std::string path);

// The rule behind getIniFilePath, on given inputs: programDirectory ends with '/'; configHome
// is the base folder used when the program's folder is not writable; fileName is the settings
// file's name ("<program>.ini" when empty), the same beside the program and under configHome.
std::string locateIniFile(const std::string& programDirectory, const std::string& programName,
                          const std::string& configHome, const std::string& fileName = {});
// The settings file under configHome: its folders are made and the file beside the program,
// when there is one, is copied there unless it exists already.
std::string userIniFile(const std::string& programDirectory, const std::string& programName,
                        const std::string& configHome, const std::string& fileName = {});

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string configHomeFolder();

// The per-user folder of the program's own files: configHomeFolder() + "/<program>/". Only
// computed; makePrivateFolders creates it (and any folder below it) when a file is written.
std::string userSettingsFolder();
// Creates every missing folder of an absolute path with mode 0700; false (with a warning) when
// one cannot be made.
bool makePrivateFolders(const std::string& folder);

}  // namespace platform
