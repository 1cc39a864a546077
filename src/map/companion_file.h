#pragma once
// The XML companion beside a map file (floors and 2D maps alike): how it is read, how a save
// keeps one that does not parse, and how the map file and its companion are replaced together.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class XMLParser;

// Largest companion read; a larger one counts as not parsing (and is kept before a save).
constexpr std::uintmax_t kMaxCompanionBytes = std::uintmax_t{32} << 20;

// Loads the companion into the parser; false when it is missing, larger than
// kMaxCompanionBytes, unreadable, empty as text or does not parse.
bool loadCompanion(const std::filesystem::path& file, XMLParser& parser);

// Remembers what a load found beside the map and, before a save replaces a companion, keeps
// an existing one that does not give a parsed document as "<file>.bak" (or ".bak.2", ".bak.3",
// ... when older backups are there: none is replaced), so an author's events are never lost.
class CompanionKeeper {
public:
    // The loose file a load read (empty when none was there) and whether it parsed.
    void noteLoaded(std::filesystem::path file, bool parsed);
    // Whether the loose companion of the last load was there but did not parse.
    bool loadedUnparsed() const { return !loadedParsed && !loaded.empty(); }
    // Keeps the target before it is replaced: for the loaded file by what the load found, for
    // any other by reading it now. Logs the backup's name and keeps it as the notice; nullopt
    // when nothing needed keeping or it was kept, else why it could not be kept (the save must
    // not go on).
    std::optional<std::string> keepUnparsed(const std::filesystem::path& target, std::string_view who);
    // What the last keepUnparsed kept ("<file> did not parse; it is kept as <backup>"), or "".
    const std::string& getNotice() const { return notice; }

private:
    std::string notice;
    std::filesystem::path loaded;
    bool loadedParsed = true;
};

// The bytes of a companion text as both map kinds store it: FF FE and UTF-16LE.
std::string companionBytes(std::u16string_view text);

// Replaces the map file and its companion as a pair: both are written in full before either
// is renamed over its target, and when the second rename fails the first file is put back.
// nullopt on success, else the error text (path and the system's reason).
std::optional<std::string> saveMapPair(const std::filesystem::path& mapFile, std::string_view mapBytes,
                                       const std::filesystem::path& companion, std::string_view companionBytes);
