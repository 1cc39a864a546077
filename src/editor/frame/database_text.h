#pragma once
// The "DATABASE" text of an exported game: every database of the project reloaded from its
// data folder, then one document "<Database>" holding each list's block (the bodies of the list
// files), the resource catalogue and the merged string tables. Headless.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// Reloads every database from GameDataIO's data folder (system settings and types before the
// characters, whose item slots and magic types depend on them) and the resource catalogue from
// the working folder. A missing Types.xml empties both type lists. Answers the data-folder
// path of the first file that exists but could not be read ("Data/Item.dat"), else nullopt.
std::optional<std::string> reloadProjectDatabases();

// The document from what the databases hold now. The string tables are the editor's
// Resources/StringTable.xml (the project's copy first, else the program folder's) merged
// with the project's Data/StringTable.xml; the second language's pair follows when the system
// settings support a second language.
std::u16string buildDatabaseText(const std::filesystem::path& project, const std::filesystem::path& program);

// The data-folder file names whose content the text holds: each list's file, and for a list
// read from a ".dat" file also its XML form (tag + ".xml").
std::vector<std::string> exportDatabaseFiles();

// The catalogue's "ResourceManager" element as text, without a trailing line end.
std::u16string getResourceManagerText();

}  // namespace editor
