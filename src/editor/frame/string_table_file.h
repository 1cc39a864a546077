#pragma once
// A project string table file (Data/StringTable.xml, Data/StringTable2.xml) as rows the
// string table manager edits: every "string" element in document order, duplicates and
// nameless entries kept as separate rows. The value is the element's text as the XML reader
// decoded it and is written back as it is, so a file read and saved keeps its texts. Headless.
#include <filesystem>
#include <string>
#include <vector>

class StringTable;

namespace editor {

struct StringRow {
    std::u16string name;
    std::u16string value;
};

class StringTableFile {
public:
    // Reads the rows; a missing file gives none. False (no rows, the reader's report shown)
    // when the file exists but does not parse.
    bool read(const std::filesystem::path& path);
    // Root "StringTable", one "string" per row, UTF-16LE with byte-order mark, by atomic save.
    // False when it could not be written.
    bool save(const std::filesystem::path& path) const;

    std::vector<StringRow>& getRows() { return rows; }
    const std::vector<StringRow>& getRows() const { return rows; }

private:
    std::vector<StringRow> rows;
};

// The keys of defaults that no row names, in ascending order: empty keys and keys holding CR,
// LF or TAB are left out (the candidate list shows one line per key).
std::vector<std::u16string> missingKeys(const StringTable& defaults, const std::vector<StringRow>& rows);

}  // namespace editor
