#pragma once
// The table of texts the user sees: a key, itself a readable English phrase ("Add Character"),
// maps to the text shown for it; a key without an entry shows as itself. Both programs fill
// the process-wide table from XML files (the program's Resources/StringTable.xml, then the
// project's), a later file overriding the keys of an earlier one; the editor also makes
// private tables. Used from the main thread and from script threads, which never run at the
// same time, so there is no lock.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Element;
class XMLParser;

class StringTable {
public:
    using Table = std::map<std::u16string, std::u16string, std::less<>>;

    explicit StringTable(std::filesystem::path filePath = "Resources/StringTable.xml");
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // The process-wide table; nothing is loaded by creating it.
    static StringTable& getInstance();

    // The text of key; a missing key is first added with itself as its text.
    const std::u16string& get(std::u16string_view key);
    bool contains(std::u16string_view key) const;
    // An author's text used as a key (a state's message): its entry when the table has one,
    // else the text itself. Nothing is added or recorded as missing: the project wrote the
    // text, the kit lacks nothing.
    std::u16string getAuthorText(std::u16string_view text) const;
    void set(std::u16string_view key, std::u16string_view text);
    // Sets the entry of key to the decimal text of number ("-5"); the narrow key is converted
    // with the current code page.
    void setNumber(std::u16string_view key, long long number);
    void setNumber(std::string_view key, long long number);
    void clear();
    // clear, then load of the table's file.
    void reset();

    // One left-to-right pass over text, in place: each "[key]" becomes the text of the key
    // "[key]" (brackets included; a key without an entry stays as written), "\f" becomes a page
    // break (U+000C) and "\n" a line break (U+000A). Other backslash pairs and a "[" without
    // its "]" stay as they are. Replacements are never expanded again, so a variable whose text
    // holds "[name]" cannot loop and the result is at most the text plus one variable text per
    // bracket pair. translate is the same pass under the name the message windows use.
    void expand(std::u16string& text) const;
    void translate(std::u16string& text) const { expand(text); }

    // On the process-wide table: a copy of get(key), and the same for a UTF-8 key and text.
    static std::u16string getCopy(std::u16string_view key);
    static std::string getNarrow(std::string_view key);
    // The built-in key of a numbered text (0 to 106), "???" for unused numbers.
    static const char* getDefaultText(unsigned id);
    // The process-wide table's UTF-8 text of the built-in key of id.
    static std::string getTextById(unsigned id);

    // Reads filePath, looked up from the working folder and then from the program's folder;
    // every "string" element of the document adds or replaces an entry. A file that is missing
    // or does not parse leaves the table as it was.
    void load();
    // Adds the "string" elements below element, their texts decoded (entities, "\n", "\t").
    void readElement(const Element* element);
    // readElement of the first "StringTable" element of other's last loaded document.
    void readTableOf(const StringTable& other);
    // The whole table as the XML text of one "StringTable" element, in key order; what it
    // writes, readElement reads back unchanged.
    std::u16string toXmlText() const;

    const Table& getTable() const { return table; }
    // The keys that get had to add itself, in key order: asked for, but given by no file, set
    // or setNumber (a key given later leaves the list). clear empties it.
    std::vector<std::u16string> getMissingKeys() const;
    const std::filesystem::path& getFilePath() const { return filePath; }
    void setFilePath(std::filesystem::path path) { filePath = std::move(path); }

private:
    bool loadDocument();

    std::filesystem::path filePath;
    std::unique_ptr<XMLParser> parser;
    Table table;
    std::set<std::u16string, std::less<>> missingKeys;
};
