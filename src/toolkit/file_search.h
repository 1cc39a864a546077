#pragma once
// Recursive file search: the paths below root ("/"-separated, relative) of the files whose
// extension (from the name's last dot, dot included) contains one of the extension strings
// (case-sensitive; an empty string matches every file). Each folder's entries are visited in
// byte order of their names, folders expanded where they occur; links to folders are not
// entered; names that are not UTF-8 are skipped with a log line; a missing or unreadable
// folder adds nothing.
#include <string>
#include <vector>

namespace toolkit {

void searchFiles(std::vector<std::string>& result, const std::string& root,
                 const std::vector<std::string>& extensions, const std::string& subPath = {});
// The same search with the extensions compared ignoring ASCII letter case ("LOUD.OGG" matches
// ".ogg").
void searchFilesIgnoringCase(std::vector<std::string>& result, const std::string& root,
                             const std::vector<std::string>& extensions);

}  // namespace toolkit
