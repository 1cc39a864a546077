#pragma once
// The language file: the texts of the editor's windows by key, the menu description and a
// string table of its own. Windows that localize a key are remembered (every live window with
// the key it asked for last, found in the current file or not) and get their new texts when
// another file loads.
//
// Language and menu files are looked up as "Languages/<name>" in the project folder, then in
// the program folder; names that are absolute or hold ".." are refused.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/frame/language_item_index.h"
#include "toolkit/language_lookup.h"

class Element;
class XMLParser;

class StringTable;

namespace editor {

class LanguageManager : public toolkit::LanguageLookup {
public:
    LanguageManager();
    ~LanguageManager() override;
    static LanguageManager& getInstance();

    // The two folders the lookups search (project first).
    void setFolders(std::filesystem::path project, std::filesystem::path program);
    // The file a project-relative name ("Languages/English.xml") stands for, or nullopt.
    std::optional<std::filesystem::path> locate(const std::string& relative) const;

    // Loads a language file by its stored name; false (with the reason in getLastError) leaves
    // everything as it was.
    bool loadItems(const std::string& path);
    const Element* bindItem(const std::string& key, toolkit::HWND window) override;
    const std::string& getCurrentPath() const { return currentPath; }
    const std::string& getLastError() const { return lastError; }

    void scanLanguageFiles();
    const std::vector<std::string>& getFileNames() const { return fileNames; }
    // "Languages/" + the name at the index, or empty.
    std::string getLanguagePath(int index) const;
    bool switchLanguage(int index);

    // The first Menu element, or that of the file its url names; null when there is none.
    const Element* getMenuElement();
    const Element* getStringTableElement() const;
    size_t getItemCount() const { return items.size(); }
    // Forgets every bound window (tests).
    void clearBindings() { bound.clear(); }

    // A check of the language files: while on, bindItem notes every key that has no item in
    // the file and no entry in the string table. Turning it off forgets the notes.
    void setRecordingMisses(bool on);
    // The keys windows and captions asked for that neither the language file nor the string
    // table gives: bindItem's notes and the string table's own missing keys, in key order.
    // Left out are signs (texts without a letter, or of one character) and captions that are no
    // keys: a text handed in already looked up, or a project's own text (a record's name).
    std::vector<std::string> getMissedKeys() const;

private:
    struct Binding {
        std::string key;
        uint64_t serial = 0;  // the window's, so that a handle used again is not taken for it
    };
    void reapply();
    // The name a lookup takes below a folder ("\\" as "/"), or nullopt for a refused one.
    static std::optional<std::string> lookupName(const std::string& relative);

    std::filesystem::path projectFolder;
    std::filesystem::path programFolder;
    std::unique_ptr<XMLParser> document;
    std::unique_ptr<XMLParser> menuDocument;
    // Looked up by key only, never walked in order; its keys live in `document`.
    LanguageItemIndex items;
    std::unordered_map<toolkit::HWND, Binding> bound;
    std::string currentPath;
    std::string lastError;
    std::vector<std::string> fileNames;
    bool recordingMisses = false;
    std::set<std::string, std::less<>> missedKeys;
};

// Reads the editor's string table again: the program's Resources/StringTable.xml, the language
// file's StringTable, then the project's Data/StringTable.xml (with an English language file
// Resources/StringTable2.xml and Data/StringTable2.xml instead), later entries winning.
void reloadStringTables(const std::filesystem::path& project, const std::filesystem::path& program);

// The first of project/relative and program/relative that is a file; empty when neither is. The
// project's is passed over when it leads out of the project through a link.
std::filesystem::path findResourceFile(const std::filesystem::path& project, const std::filesystem::path& program,
                                       const std::filesystem::path& relative);
// Adds the entries of the file's "StringTable" element to the table; false when the file is
// missing or does not parse (the table unchanged).
bool mergeStringTableFile(StringTable& table, const std::filesystem::path& file);

}  // namespace editor
