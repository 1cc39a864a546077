/*
 * Reads and writes the packed archive. A load pulls bytes from a Source, checks the file header,
 * then walks the body record by record, unscrambling each piece by its offset in the body and
 * filling the resources map. A save goes the other way, from the entry list through BodyWriter
 * into an atomic write, and does not look at the loaded resources. Both sides share the header:
 * its flags steer every scramble call, so it must be filled before the first body byte is handled.
 */
#include "foundation/game_resource_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>

#include "foundation/exception.h"
#include "foundation/file.h"
#include "foundation/message_box.h"
#include "foundation/scramble_table.h"
#include "foundation/text_file.h"
#include "platform/atomic_save.h"
#include "platform/notifier.h"  // warn
#include "platform/utf.h"

namespace {

constexpr char kSignature[4] = {'G', 'R', 'E', 'S'};
constexpr uint32_t kHeaderSize = 16;
constexpr uint8_t kEntryKind = 3;
constexpr size_t kMaxNameLength = GameResourceFile::kMaxNameBytes + 1;

// Assembles the value byte by byte, so the result depends neither on the alignment of p nor on the
// byte order of the machine.
uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The low bytes of the scramble table, one period of the key stream.
struct ScrambleKey {
    uint8_t bytes[64];
    ScrambleKey() {
        for (size_t i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(kScrambleTable[i]);
    }
};
// Built on the first call and shared afterwards; the initialisation of a local static is
// thread-safe.
const ScrambleKey& scrambleKey() {
    static const ScrambleKey key;
    return key;
}

std::u16string pathText(const std::filesystem::path& path) {
    return toWide(path.string());
}

[[noreturn]] void fail(const char16_t* message, const std::u16string& path) {
    throw Exception(message + path);
}

constexpr const char16_t* kReadFailed = u"Couldn't read the gamedata.";
constexpr const char16_t* kBroken = u"The gamedata is broken. ";

}  // namespace

// Where load takes its bytes from: the archive file, read through a small staging buffer for
// the records and names and straight into each entry's own buffer for its data; or memory.
class GameResourceFile::Source {
public:
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly count bytes at the current position; false on a read error or short read.
    virtual bool read(uint8_t* out, size_t count) = 0;
    // Moves past count bytes (the caller has checked that they are there).
    virtual bool skip(uint64_t count) = 0;
};

namespace {

class FileSource final : public GameResourceFile::Source {
public:
    explicit FileSource(File& file) : file(file), fileSize(file.getSize()) {}
    uint64_t size() const override { return fileSize; }
    bool read(uint8_t* out, size_t count) override {
        // Staged bytes go out first, and the rest is read either directly or through a fresh fill.
        // With 10 bytes staged, a 32-byte record takes those 10, refills the buffer, copies 22
        // more and leaves begin at 22.
        const size_t buffered = std::min(count, end - begin);
        std::memcpy(out, staging + begin, buffered);
        begin += buffered;
        out += buffered;
        count -= buffered;
        if (count == 0) return true;
        size_t got = 0;
        // A remainder of 64 KiB or more bypasses the buffer. The buffer is drained here (begin
        // equals end), so the descriptor stands exactly at the next unread byte.
        if (count >= sizeof staging) return file.read(out, count, got) && got == count;
        // A fill near the end of the file may come back short; that is a failure when it holds
        // fewer bytes than were asked for.
        if (!file.read(staging, sizeof staging, got) || got < count) return false;
        std::memcpy(out, staging, count);
        begin = count;
        end = got;
        return true;
    }
    bool skip(uint64_t count) override {
        // Staged bytes already lie behind the descriptor's position, so they are dropped from the
        // buffer and just the remainder is sought over. Skipping 100 bytes with 30 staged seeks
        // 70.
        const size_t buffered = static_cast<size_t>(std::min<uint64_t>(count, end - begin));
        begin += buffered;
        count -= buffered;
        // Seeking past the end of a file succeeds, so this result cannot reveal a truncated file;
        // the length check in readEntries does that.
        return count == 0 || ::lseek(file.getDescriptor(), static_cast<off_t>(count), SEEK_CUR) >= 0;
    }

private:
    File& file;
    uint64_t fileSize;
    uint8_t staging[64 * 1024];
    size_t begin = 0;
    size_t end = 0;
};

class MemorySource final : public GameResourceFile::Source {
public:
    explicit MemorySource(std::string_view bytes) : bytes(bytes) {}
    uint64_t size() const override { return bytes.size(); }
    bool read(uint8_t* out, size_t count) override {
        // Position stays at or below the size, so the subtraction cannot wrap, whereas position +
        // count could.
        if (count > bytes.size() - position) return false;
        if (count) std::memcpy(out, bytes.data() + position, count);
        position += count;
        return true;
    }
    bool skip(uint64_t count) override {
        if (count > bytes.size() - position) return false;
        position += static_cast<size_t>(count);
        return true;
    }

private:
    std::string_view bytes;
    size_t position = 0;
};

}  // namespace

GameResourceFile& GameResourceFile::getInstance() {
    static GameResourceFile instance;
    return instance;
}

void GameResourceFile::scramble(uint8_t* bytes, size_t length, const Header& header,
                                uint64_t bodyOffset) {
    if (header.scrambleEnabledFlag != 1 || header.scrambledFlag != 1) return;
    const uint8_t* key = scrambleKey().bytes;
    // The key position follows from the offset in the body, so data may be processed in pieces of
    // any size with the same result. For bodyOffset 70 and length 100 the phase starts at 6, the
    // first loop covers 58 bytes, no whole period is left, and the last loop handles 42 bytes from
    // key[0].
    size_t i = 0;
    // Up to the next period boundary, then whole periods (which the compiler vectorises).
    for (size_t phase = bodyOffset % 64; phase != 0 && phase < 64 && i < length; ++phase, ++i)
        bytes[i] ^= key[phase];
    for (; length - i >= 64; i += 64)
        for (size_t k = 0; k < 64; ++k) bytes[i + k] ^= key[k];
    // Starts at key[0] because i is either on a period boundary or already at length.
    for (size_t k = 0; i < length; ++i, ++k) bytes[i] ^= key[k];
}

void GameResourceFile::load(const std::filesystem::path& path) { loadFile(path, true); }

void GameResourceFile::loadIndex(const std::filesystem::path& path) { loadFile(path, false); }

std::optional<std::string> GameResourceFile::readResourceData(const std::filesystem::path& path,
                                                               const ResourceData& resource) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // The size comes from the index, so the result has its full length from the start and the loop
    // below fills it in place.
    std::string bytes(resource.size, '\0');
    size_t have = 0;
    while (have < bytes.size()) {
        // Reads at an explicit offset and repeats after a short read or an interrupting signal.
        // Zero bytes means the file ended early, which leaves have below the size and yields
        // nullopt.
        const ssize_t got = ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(resource.dataOffset + have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    if (have != bytes.size()) return std::nullopt;
    // Uses the flags of the header last loaded, so path must name the archive this index came
    // from. dataOffset counts from the start of the file and the key from the body: for a first
    // entry with a 5-byte stored name they are 61 and 37.
    scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), header, resource.dataOffset - kFileHeaderSize);
    return bytes;
}

void GameResourceFile::loadFile(const std::filesystem::path& path, bool withData) {
    // Cleared before opening, so a file that cannot be opened also leaves the archive empty.
    clear();
    const std::u16string text = pathText(path);
    File file;
    if (!file.open(path)) throw FileNotFoundException(u"Couldn't open the gamedata." + text);
    // The staging buffer lives on the heap with the source.
    auto source = std::make_unique<FileSource>(file);
    loadFrom(*source, text, withData);
}

void GameResourceFile::loadFromMemory(std::string_view bytes, const std::filesystem::path& path) {
    clear();
    MemorySource source(bytes);
    loadFrom(source, pathText(path), true);
}

void GameResourceFile::loadFrom(Source& source, const std::u16string& path, bool withData) {
    try {
        readEntries(source, path, withData);
    } catch (const std::bad_alloc&) {
        // Entries read so far are released before the message is built, which itself needs memory.
        // Callers thus see an Exception instead of bad_alloc.
        clear();
        fail(kReadFailed, path);
    } catch (...) {
        clear();
        throw;
    }
}

void GameResourceFile::readEntries(Source& source, const std::u16string& path, bool withData) {
    const uint64_t size = source.size();
    uint8_t head[kFileHeaderSize];
    // Takes what is there, up to 24 bytes, so that a short file still gets the most fitting
    // message: 6 bytes with another signature are "not supported", while 3 bytes or an empty file
    // are "broken".
    const size_t headBytes = static_cast<size_t>(std::min<uint64_t>(size, kFileHeaderSize));
    if (!source.read(head, headBytes)) fail(kReadFailed, path);
    if (headBytes >= 4 && std::memcmp(head, kSignature, 4) != 0)
        fail(u"The gamedata is not supported. ", path);
    if (headBytes >= 8 && getU32(head + 4) != kHeaderSize)
        fail(u"The gamedata's header size is invalid.", path);
    if (headBytes < kFileHeaderSize) fail(kBroken, path);
    // The flags must be stored before the loop, because scramble reads them for the first record.
    header.scrambledFlag = head[8];
    header.scrambleEnabledFlag = head[9];
    header.reserved0 = head[10];
    header.reserved1 = head[11];
    header.entryCount = getU32(head + 12);
    header.reserved2 = getU32(head + 16);
    header.reserved3 = getU32(head + 20);

    // Position is an offset in the file, bodyOffset the same place counted from the end of the
    // file header. The loop is driven by the file size and not by entryCount, so a file of just 24
    // bytes loads as an empty archive.
    uint64_t position = kFileHeaderSize;
    while (position < size) {
        const uint64_t left = size - position;
        const uint64_t bodyOffset = position - kFileHeaderSize;
        if (left < kEntryHeaderSize) fail(kBroken, path);
        uint8_t record[kEntryHeaderSize];
        if (!source.read(record, sizeof record)) fail(kReadFailed, path);
        scramble(record, sizeof record, header, bodyOffset);
        ChunkKind kind;
        if (std::memcmp(record, "TEXT", 4) == 0)
            kind = ChunkKind::Text;
        else if (std::memcmp(record, "FILE", 4) == 0)
            kind = ChunkKind::File;
        else
            fail(u"The gamedata has a invalid signature. ", path);
        const uint32_t dataLength = getU32(record + 16);
        const uint16_t nameLength = getU16(record + 28);
        // Must come before the name is read, since nameBytes has room for 259 bytes.
        if (nameLength > kMaxNameLength) fail(u"The gamedata's file name size is invalid. ", path);
        // Summed in 64 bits, so a data length near 4 GiB cannot wrap around. A 5-byte name with
        // 100 bytes of data needs 137 bytes left. Passing this check also bounds the allocation
        // below by the size of the source and makes the skip valid.
        if (uint64_t(kEntryHeaderSize) + nameLength + dataLength > left) fail(kBroken, path);

        uint8_t nameBytes[kMaxNameLength];
        if (!source.read(nameBytes, nameLength)) fail(kReadFailed, path);
        scramble(nameBytes, nameLength, header, bodyOffset + kEntryHeaderSize);
        // The name ends at its first zero byte; without one, the whole stored length counts. A
        // stored length of 0 gives an empty name.
        const auto* zero = static_cast<const uint8_t*>(std::memchr(nameBytes, 0, nameLength));
        const size_t nameBytesUsed = zero ? static_cast<size_t>(zero - nameBytes) : nameLength;
        std::u16string name = utf8ToWide(
            std::string_view(reinterpret_cast<const char*>(nameBytes), nameBytesUsed));
        // Without this check emplace would silently keep the first entry and drop the later one.
        if (resources.find(name) != resources.end())
            fail(u"The gamedata has a duplicate entry name. ", path);

        ResourceData resource;
        resource.name = name;
        resource.size = dataLength;
        resource.kind = kind;
        // Counted from the start of the file, which is what readResourceData needs to fetch the
        // data later.
        resource.dataOffset = position + kEntryHeaderSize + nameLength;
        if (withData) {
            // Left uninitialised because the read overwrites every byte; a failed read throws
            // before the entry reaches the map.
            resource.data = std::make_unique_for_overwrite<uint8_t[]>(dataLength);
            if (!source.read(resource.data.get(), dataLength)) fail(kReadFailed, path);
            scramble(resource.data.get(), dataLength, header, bodyOffset + kEntryHeaderSize + nameLength);
        } else if (!source.skip(dataLength)) {
            fail(kReadFailed, path);
        }
        resources.emplace(std::move(name), std::move(resource));
        position += kEntryHeaderSize + nameLength + uint64_t(dataLength);
    }
}

namespace {

// Gathers the body in a reused buffer, scrambles each buffer-full with its offset into the body
// and hands it to the atomic write, so saving needs no copy of the whole archive in memory.
class BodyWriter {
public:
    BodyWriter(const platform::AtomicWrite& write, const GameResourceFile::Header& header)
        : write(write), header(header), buffer(std::make_unique_for_overwrite<uint8_t[]>(kCapacity)) {}

    // Room for n (at most kCapacity) contiguous bytes.
    uint8_t* reserve(size_t n) {
        // A flush empties the buffer, so n bytes then fit in one piece. The caller must fill them
        // before the next call that may flush.
        if (kCapacity - used < n) flush();
        uint8_t* at = buffer.get() + used;
        used += n;
        return at;
    }
    // Appends the next count bytes of an open file; false when it ends early or fails.
    bool appendFile(File& file, uint64_t count) {
        while (count > 0) {
            if (used == kCapacity) flush();
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, kCapacity - used));
            size_t got = 0;
            // The record with the data length is already in the body, so exactly that many bytes
            // must follow. A file that shrank since its size was taken fails here; one that grew
            // is cut at the recorded size.
            if (!file.read(buffer.get() + used, chunk, got) || got != chunk) return false;
            used += chunk;
            count -= chunk;
        }
        return true;
    }
    // Splits the bytes wherever the buffer fills up, so count may exceed the capacity.
    void append(const void* bytes, size_t count) {
        const auto* from = static_cast<const uint8_t*>(bytes);
        while (count > 0) {
            if (used == kCapacity) flush();
            const size_t chunk = std::min(count, kCapacity - used);
            std::memcpy(buffer.get() + used, from, chunk);
            used += chunk;
            from += chunk;
            count -= chunk;
        }
    }
    // False once a write has failed; nothing more is written then.
    bool flush() {
        // Scrambles in place just before writing, when the records, names and data in the buffer
        // are all complete. Passing the running offset makes the key continue across flushes as if
        // the body were one block.
        GameResourceFile::scramble(buffer.get(), used, header, bodyOffset);
        if (writeOk) writeOk = write(std::string_view(reinterpret_cast<const char*>(buffer.get()), used));
        bodyOffset += used;
        used = 0;
        return writeOk;
    }
    bool ok() const { return writeOk; }

private:
    static constexpr size_t kCapacity = 256 * 1024;
    // Both references must outlive the writer; in save they do, as it is a local of the callback.
    const platform::AtomicWrite& write;
    const GameResourceFile::Header& header;
    std::unique_ptr<uint8_t[]> buffer;
    size_t used = 0;
    // Offset in the body of the buffer's first byte; the bytes already flushed.
    uint64_t bodyOffset = 0;
    bool writeOk = true;
};

// Fills one entry record (32 bytes) and its name.
void putEntryRecord(uint8_t* record, const char* signature, const std::string& name,
                    uint32_t dataLength) {
    // Includes the zero byte. The caller has limited names to 258 bytes, so the cast loses
    // nothing.
    const auto nameLength = static_cast<uint16_t>(name.size() + 1);
    std::memset(record, 0, GameResourceFile::kEntryHeaderSize);
    std::memcpy(record, signature, 4);
    // Counts what follows the first 12 bytes of the record: the other 20, the name and the data. A
    // 6-byte stored name with 100 bytes of data gives 126.
    putU32(record + 4, 20u + nameLength + dataLength);
    record[12] = kEntryKind;
    putU32(record + 16, dataLength);
    putU16(record + 28, nameLength);
    // Copies the zero byte as well, so record must have room for 32 bytes plus the name and its
    // terminator.
    std::memcpy(record + GameResourceFile::kEntryHeaderSize, name.c_str(), nameLength);
}

}  // namespace

bool GameResourceFile::save(const std::filesystem::path& path) {
    // Names are checked before anything is read or written.
    std::vector<std::string> names;
    names.reserve(entries.size());
    std::set<std::string_view> seen;
    for (const EntryData& entry : entries) {
        names.push_back(platform::utf16ToUtf8(entry.name));
        // The limit applies to the UTF-8 form: 100 characters of three bytes each make 300 and are
        // refused.
        if (names.back().size() > kMaxNameBytes) {
            showMessage("The entry name is too long.\r\n" + names.back());
            return false;
        }
    }
    // Runs after names is complete, because seen holds views into its strings.
    for (const std::string& name : names) {
        if (!seen.insert(name).second) {
            showMessage("The entry name is used twice.\r\n" + name);
            return false;
        }
    }

    header.entryCount = static_cast<uint32_t>(entries.size());
    header.reserved2 = 0;
    header.reserved3 = 0;
    // The enabled flag keeps its current value, by default 1 or as the last load left it, and so
    // decides whether the body is really scrambled.
    header.scrambledFlag = 1;

    // A source file that fails stops the save with its own message.
    std::string entryMessage;
    // Returns a message when an entry cannot be added, otherwise nullopt. The same text is kept in
    // entryMessage so that the code after the save can tell a bad source from a failed write.
    const auto produce = [&](const platform::AtomicWrite& write) -> std::optional<std::string> {
        uint8_t head[kFileHeaderSize];
        std::memcpy(head, kSignature, 4);
        putU32(head + 4, kHeaderSize);
        head[8] = header.scrambledFlag;
        head[9] = header.scrambleEnabledFlag;
        head[10] = header.reserved0;
        head[11] = header.reserved1;
        putU32(head + 12, header.entryCount);
        putU32(head + 16, header.reserved2);
        putU32(head + 20, header.reserved3);
        // Written directly and not through BodyWriter, so the file header stays readable and body
        // offsets begin at 0 with the first record.
        if (!write(std::string_view(reinterpret_cast<const char*>(head), sizeof head)))
            return std::nullopt;

        BodyWriter body(write, header);
        // names[i] belongs to entries[i]. The loop stops early once a write has failed, so no
        // further source files are read in vain.
        for (size_t i = 0; i < entries.size() && body.ok(); ++i) {
            const EntryData& entry = entries[i];
            const size_t recordSize = kEntryHeaderSize + names[i].size() + 1;
            if (entry.filePath.empty()) {
                const std::string text = platform::utf16ToUtf8(entry.text);
                // One byte stricter than the limit for files, because the terminating zero is
                // counted in the 32-bit data length.
                if (text.size() >= UINT32_MAX) {
                    entryMessage = "The text is too large for the archive.\r\n" + names[i];
                    return entryMessage;
                }
                putEntryRecord(body.reserve(recordSize), "TEXT", names[i],
                               static_cast<uint32_t>(text.size() + 1));
                body.append(text.c_str(), text.size() + 1);
                continue;
            }
            const std::string sourceName = entry.filePath.string();
            File source;
            if (!source.open(entry.filePath)) {
                entryMessage = "Couldn't open this file.\r\n" + sourceName;
                return entryMessage;
            }
            const uint64_t fileSize = source.getSize();
            if (fileSize > UINT32_MAX) {
                entryMessage = "The file is too large for the archive.\r\n" + sourceName;
                return entryMessage;
            }
            putEntryRecord(body.reserve(recordSize), "FILE", names[i],
                           static_cast<uint32_t>(fileSize));
            if (!body.appendFile(source, fileSize)) {
                entryMessage = "Couldn't read this file.\r\n" + sourceName;
                return entryMessage;
            }
        }
        // Up to 256 KiB can still be waiting in the buffer after the last entry.
        body.flush();
        return std::nullopt;
    };
    if (auto error = platform::saveFileAtomically(path, produce)) {
        // An entry message names the text or source file at fault. Without one the save itself
        // failed, so the detailed error goes to the warning and the user sees the archive's path.
        if (!entryMessage.empty()) {
            showMessage(entryMessage);
        } else {
            platform::warn(*error);
            showMessage(path.string() + "\r\nCouldn't open the resource file.");
        }
        return false;
    }
    return true;
}

// The header keeps its values. Spans handed out by getEntryData become invalid here.
void GameResourceFile::clear() {
    entries.clear();
    resources.clear();
}

void GameResourceFile::addTextEntry(std::u16string name, std::u16string text) {
    entries.push_back(EntryData{std::move(name), std::move(text), {}});
}

void GameResourceFile::addFileEntry(std::u16string name, std::filesystem::path filePath) {
    entries.push_back(EntryData{std::move(name), {}, std::move(filePath)});
}

bool GameResourceFile::contains(std::u16string_view name) const {
    return resources.find(name) != resources.end();
}

// Needs an archive read together with its data, since loadIndex leaves the data pointers null.
std::u16string GameResourceFile::getText(std::u16string_view name) const {
    auto it = resources.find(name);
    if (it == resources.end()) return {};
    const auto* bytes = reinterpret_cast<const char*>(it->second.data.get());
    const size_t size = it->second.size;
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    return utf8ToWide(std::string_view(bytes, zero ? size_t(zero - bytes) : size));
}

std::optional<std::span<const uint8_t>> GameResourceFile::getEntryData(
    std::u16string_view name) const {
    auto it = resources.find(name);
    if (it == resources.end()) return std::nullopt;
    return std::span<const uint8_t>(it->second.data.get(), it->second.size);
}

// An existing entry without data answers 0 too; contains tells the two cases apart.
uint32_t GameResourceFile::getEntrySize(std::u16string_view name) const {
    auto it = resources.find(name);
    return it == resources.end() ? 0 : it->second.size;
}

// Goes by the loaded resources, not the entry list, so entries queued for a save do not count, nor
// does a loaded archive without entries.
bool isArchiveMode() { return !GameResourceFile::getInstance().getResources().empty(); }
