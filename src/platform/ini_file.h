#pragma once
// Ini files ("profiles"): sections in brackets, key=value lines, comments after ';'.
//
// Reading: FF FE means UTF-16LE, EF BB BF UTF-8, anything else CP932; lines end in CR LF or LF.
// "[name]" opens a section (the name runs to the first ']' or the line end); "key=value" is a
// key, both trimmed of blanks (space, tab, CR, VT, FF), and one pair of enclosing double or single quotes is removed
// from the value. Other lines are ignored and kept. Sections and keys compare ignoring case
// (case_fold.h) and the first match wins; keys before the first section belong to none. A line
// longer than kMaxIniLineLength characters makes the whole file unreadable (no program writes
// one: each lookup would decode it again), and a write that would make one is refused.
//
// Writing changes the first matching key in place, adds a missing key after the last key of
// its section and a missing section at the end. A file keeps its encoding, byte-order mark and
// line ends, and lines that were not changed keep their bytes; a new file is CP932 with CR LF.
// When a text cannot be held in CP932 the file becomes UTF-16LE with FF FE, so nothing is
// lost to '?'. Each save is atomic; one process-wide lock serialises the reads and writes of
// the single calls.
//
// A document holds its file's bytes once, 16 bytes for each section or key line and for each
// run of other lines, and the texts of edited lines: loading a file takes about 1.5 times its
// size (bench/ini.cpp).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class IniEncoding { Cp932, Utf8, Utf16Le };

// The longest line, in UTF-16 units: twice the longest text a single-line field takes, so a key
// and any value a field edits fit.
constexpr size_t kMaxIniLineLength = 65536;

class IniDocument {
public:
    struct Entry {
        std::u16string section;
        std::u16string key;
        std::u16string value;
    };

    // A new, empty file.
    IniDocument();
    // Bytes with a line past kMaxIniLineLength give an empty document and, in `refusal`, the
    // line's number ("line 3 is longer than 65536 characters").
    static IniDocument parse(std::string_view bytes, std::string* refusal = nullptr);
    std::string serialize() const;

    // A missing file gives an empty document; any other failure an error text, with the
    // document left empty. Files over 64 MB, and files with a line past the longest, are refused.
    std::optional<std::string> load(const std::filesystem::path& path);
    // nullopt on success, else an error text; the old file is then untouched.
    std::optional<std::string> save(const std::filesystem::path& path) const;

    std::optional<std::u16string> find(std::u16string_view section, std::u16string_view key) const;
    std::u16string getString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue) const;
    // Leading blanks, a sign and decimal digits up to the first other character; no digits
    // give 0, values beyond 32 bits saturate; a missing key gives the default.
    int32_t getInt(std::u16string_view section, std::u16string_view key,
                   int32_t defaultValue) const;
    // Refuses (with an error text) names that could not be read back as given: an empty
    // section or key, a line break anywhere, ']' in a section, '=' in a key, a key starting
    // with '[' or ';', a line longer than kMaxIniLineLength. Values with outer blanks or outer
    // quotes are written quoted.
    std::optional<std::string> setString(std::u16string_view section, std::u16string_view key,
                                         std::u16string_view value);
    // Remove the key from the section, or every section of that name with all its lines.
    // True when something was removed.
    bool deleteKey(std::u16string_view section, std::u16string_view key);
    bool deleteSection(std::u16string_view section);

    // Every value a lookup can reach, in file order.
    std::vector<Entry> entries() const;
    IniEncoding getEncoding() const { return encoding; }
    bool isModified() const { return modified; }

private:
    enum class Kind : uint8_t { Other, Section, Key };  // Other: comments, blank and other lines
    enum class Ending : uint8_t { None, Lf, CrLf };
    // One line, or a run of lines that are neither sections nor keys, in 16 bytes: a line as
    // read is a range of the file's bytes (a run's range holds its inner line ends), an edited
    // line a text in `edited`. Names and values are found again from the text when asked for,
    // so a document holds its file's bytes once and little more.
    struct Line {
        uint64_t at = 0;    // offset in `bytes`, or index in `edited` when `isEdited`
        uint32_t size = 0;  // bytes as read, without the last line end
        Kind kind = Kind::Other;
        Ending ending = Ending::None;
        bool isEdited = false;
        bool reencode = false;  // as read, but written by encoding its text
    };
    struct Parts {
        Kind kind = Kind::Other;
        std::u16string_view name;   // section name or key
        std::u16string_view value;
    };
    static Parts classify(std::u16string_view text);
    static IniDocument parseOwned(std::string bytes, std::string* refusal);
    // The line's text, decoded into `scratch` unless it is an edited one.
    std::u16string_view text(const Line& line, std::u16string& scratch) const;
    std::u16string_view name(const Line& line, std::u16string& scratch) const;
    size_t findSection(std::u16string_view section) const;  // lines.size() when absent
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::u16string_view key) const;
    void insertLine(size_t at, std::u16string text);
    void encodeLine(std::string& out, const Line& line) const;

    std::string bytes;                 // the file as read, byte-order mark included
    std::vector<std::u16string> edited;
    std::vector<Line> lines;
    IniEncoding encoding = IniEncoding::Cp932;
    IniEncoding readEncoding = IniEncoding::Cp932;  // the encoding of `bytes`
    Ending defaultEnding = Ending::CrLf;
    bool modified = false;
};

// The single calls on a file, Win32 style. A file that cannot be read gives the default on
// read (with a warning) and makes every write fail, so it is never replaced.
std::u16string getProfileString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view defaultValue,
                                const std::filesystem::path& path);
std::string getProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, const std::filesystem::path& path);
int32_t getProfileInt(std::u16string_view section, std::u16string_view key, int32_t defaultValue,
                      const std::filesystem::path& path);
int32_t getProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                      const std::filesystem::path& path);
// True on success; on failure `error` (when given) receives the reason.
bool writeProfileString(std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, const std::filesystem::path& path,
                        std::string* error = nullptr);
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::filesystem::path& path, std::string* error = nullptr);
bool deleteProfileKey(std::u16string_view section, std::u16string_view key,
                      const std::filesystem::path& path, std::string* error = nullptr);
bool deleteProfileKey(std::string_view section, std::string_view key,
                      const std::filesystem::path& path, std::string* error = nullptr);
bool deleteProfileSection(std::u16string_view section, const std::filesystem::path& path,
                          std::string* error = nullptr);
bool deleteProfileSection(std::string_view section, const std::filesystem::path& path,
                          std::string* error = nullptr);

// How often the single calls have read a file's bytes, and saved a file, in this process (any
// file): what a start-up costs, for its tests and benches. A file the calls wrote themselves is
// not read again while it stays as they wrote it; one changed by someone else within two seconds
// before a call is read again by the next call (parsed again only when its bytes differ), as the
// file system's times may not tell a change within their granularity, except within a write
// batch (ini_write_batch.h), which reads it once. A file that cannot be read is warned about
// once while it stays so.
uint64_t profileFileReads();
uint64_t profileFileSaves();

}  // namespace platform
