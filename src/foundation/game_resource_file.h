#pragma once
// The packed game-data archive ("GRES"): a flat list of named TEXT entries (UTF-8 text with a
// terminating zero byte) and FILE entries (a file's bytes). The editor's export fills the
// entry list and saves; the game loads Data/GameData.gamedata into the singleton and reads its
// scripts, databases and settings from it by name.
//
// Layout (little-endian): "GRES", header size 16, scrambled flag, scramble-enabled flag, two
// reserved bytes, entry count, two reserved 32-bit words; then the entries, each a 32-byte
// record ("TEXT"/"FILE", chunk length, 0, kind 3, data length, 0, 0, name length with its zero
// byte, 0), the name and the data. The body from offset 24 on is XOR-ed with a fixed table
// when the scrambled flag is set (obfuscation, not protection).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GameResourceFile {
public:
    struct Header {
        uint8_t scrambledFlag = 1;
        uint8_t scrambleEnabledFlag = 1;
        uint8_t reserved0 = 0;
        uint8_t reserved1 = 0;
        uint32_t entryCount = 0;
        uint32_t reserved2 = 0;
        uint32_t reserved3 = 0;
    };

    enum class ChunkKind { Text, File };

    // Writer input: an empty filePath makes a TEXT entry of text, otherwise a FILE entry with
    // the bytes of the file at filePath when the archive is saved.
    struct EntryData {
        std::u16string name;
        std::u16string text;
        std::filesystem::path filePath;
    };

    // Reader output: the entry's data bytes (a TEXT entry's end with its zero byte), and where
    // they start in the archive file.
    struct ResourceData {
        std::u16string name;
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data;
        ChunkKind kind = ChunkKind::File;
        uint64_t dataOffset = 0;
    };

    using Resources = std::map<std::u16string, ResourceData, std::less<>>;

    // Longest entry name in UTF-8 bytes (its stored length with the zero byte is at most 259).
    static constexpr size_t kMaxNameBytes = 258;
    static constexpr size_t kFileHeaderSize = 24;
    static constexpr size_t kEntryHeaderSize = 32;

    GameResourceFile() = default;
    GameResourceFile(const GameResourceFile&) = delete;
    GameResourceFile& operator=(const GameResourceFile&) = delete;

    // The game's archive, empty until start-up loads one.
    static GameResourceFile& getInstance();

    // Reads a whole archive. Throws FileNotFoundException when the file cannot be opened and
    // Exception for every other failure; after any failure the archive is empty.
    void load(const std::filesystem::path& path);
    // The same, reading only the records and names: every resource's data is null, its size
    // and offset kept (for listing or extracting an archive without its contents in memory).
    void loadIndex(const std::filesystem::path& path);
    // The unscrambled data of one resource of an index loaded from the archive at path; nullopt
    // when it cannot be read.
    std::optional<std::string> readResourceData(const std::filesystem::path& path, const ResourceData& resource) const;
    // The same from bytes in memory; path is only used in messages.
    void loadFromMemory(std::string_view bytes, const std::filesystem::path& path);

    // Builds the archive from the entry list and writes it once by atomic save. A missing
    // source file, an over-long or duplicate name or a failed write shows one message and
    // returns false, leaving any old archive untouched.
    bool save(const std::filesystem::path& path);

    // Empties the entry list and the loaded resources.
    void clear();

    void addTextEntry(std::u16string name, std::u16string text);
    void addFileEntry(std::u16string name, std::filesystem::path filePath);

    bool contains(std::u16string_view name) const;
    // The entry's data up to its first zero byte, decoded from UTF-8; empty when absent.
    std::u16string getText(std::u16string_view name) const;
    // The entry's bytes, or nullopt when absent. The archive owns them.
    std::optional<std::span<const uint8_t>> getEntryData(std::u16string_view name) const;
    // The entry's data length, 0 when absent.
    uint32_t getEntrySize(std::u16string_view name) const;

    const Resources& getResources() const { return resources; }
    const std::vector<EntryData>& getEntries() const { return entries; }
    const Header& getHeader() const { return header; }

    // XORs length bytes that start bodyOffset bytes into the body with the scramble table;
    // does nothing unless both flags of header are set. The same call scrambles and unscrambles.
    static void scramble(uint8_t* bytes, size_t length, const Header& header,
                         uint64_t bodyOffset = 0);

    // Where load takes its bytes from; defined beside load.
    class Source;

private:
    void loadFile(const std::filesystem::path& path, bool withData);
    void loadFrom(Source& source, const std::u16string& pathText, bool withData);
    void readEntries(Source& source, const std::u16string& pathText, bool withData);

    Header header;
    std::vector<EntryData> entries;
    Resources resources;
};

// True while the game's archive holds entries.
bool isArchiveMode();
