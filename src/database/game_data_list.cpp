/*
 * Finds, reads and writes the files behind the database lists. Reading starts with a lookup that
 * sorts files into read, absent and failed, where failed means that a file is there but its
 * content was not fully taken in. XML is loaded into the caller's parser, while .dat files are cut
 * into records and handed to a callback one by one. Writing runs through one path that checks for
 * refusal, creates the folder and saves atomically, with the text passing through a block buffer.
 */
#include "database/game_data_list.h"

#include <bit>

#include "foundation/data_file_lookup.h"
#include "foundation/field_formats.h"
#include "foundation/file.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"

namespace database_detail {

void showDatabaseMessage(const std::u16string& text) { showMessage(text); }

// An empty tag accepts the start element as it is, whatever its name; a null start gives null.
const Element* findListElement(const Element* start, std::u16string_view tag) {
    if (!start) return nullptr;
    if (tag.empty()) return start;
    return start->findElement(std::u16string(tag));
}

std::u16string listRootName(std::u16string_view tag, const std::string& fileName) {
    if (!tag.empty()) return std::u16string(tag);
    // "FlagList.xml" gives "FlagList"; without a dot rfind gives npos and the whole name is kept.
    return toWide(fileName.substr(0, fileName.rfind('.')));
}

namespace {

// The file of a list when it can be read; nullopt with status Absent for no file, and with
// Failed (after a message naming the file and the reason) for one that is there but cannot be read.
std::optional<std::filesystem::path> findListFile(const std::string& fileName, ReadStatus& status) {
    DataFileLookup found = lookupDataFile(fileName);
    switch (found.status) {
    case DataFileLookup::Status::Found: status = ReadStatus::Read; return std::move(found.path);
    case DataFileLookup::Status::Absent: status = ReadStatus::Absent; return std::nullopt;
    case DataFileLookup::Status::Unreadable: break;
    }
    showDatabaseMessage(u"Exception: " + toWide(found.reason) + u"; it is not read and will not be written.");
    status = ReadStatus::Failed;
    return std::nullopt;
}

}  // namespace

ReadStatus loadListDocument(XMLParser& parser, const std::string& fileName) {
    ReadStatus status = ReadStatus::Absent;
    const auto path = findListFile(fileName, status);
    if (!path) return status;
    if (parser.load(*path)) return ReadStatus::Read;
    switch (parser.getLoadStatus()) {
    // A file without content counts like one that is not there, and no message is shown.
    case XmlLoadStatus::Missing:
    case XmlLoadStatus::Empty:
        return ReadStatus::Absent;
    case XmlLoadStatus::Unreadable:
        showDatabaseMessage(u"Exception: " + toWide(path->string()) + u" could not be read; it will not be written.");
        return ReadStatus::Failed;
    default:
        return ReadStatus::Failed;
    }
}

namespace {

// Gathers UTF-16 texts as UTF-16LE bytes into blocks for an atomic save's write function, so a
// list file of many megabytes is written without a copy of the whole text in memory (each copy
// costs as much in fresh pages as in bytes moved).
class Utf16Blocks {
public:
    // Keeps a reference to the write function, so the blocks must not outlive the save call that
    // supplies it.
    explicit Utf16Blocks(const platform::AtomicWrite& write) : write(write) { block.reserve(kBlock); }
    void raw(std::string_view bytes) {
        if (!ok) return;
        // What is gathered goes out first, or a large piece would overtake it. With 60000 bytes
        // held and 10000 coming, 70000 exceeds 65536, so the block is written and the 10000 start
        // the next one.
        if (block.size() + bytes.size() > kBlock) flush();
        if (bytes.size() >= kBlock) ok = write(bytes);
        else block.append(bytes);
    }
    void text(std::u16string_view text) {
        // On a little-endian machine the characters already lie in memory as UTF-16LE, so their
        // bytes can go out without conversion.
        if constexpr (std::endian::native == std::endian::little) {
            raw(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
        } else {
            std::string bytes;
            writeWideText(bytes, text, TextEncoding::Unicode);
            raw(bytes);
        }
    }
    // Writes what is gathered; false once any write failed.
    bool flush() {
        if (ok && !block.empty()) ok = write(block);
        block.clear();
        return ok;
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    const platform::AtomicWrite& write;
    std::string block;
    bool ok = true;
};

// Writes FF FE and the texts produced by `fill` (which hands each piece to the blocks) to
// data folder + fileName, atomically; the folder is created.
bool writeUtf16File(const std::string& fileName, const std::function<void(Utf16Blocks&)>& fill) {
    const std::filesystem::path path = GameDataIO::getInstance().pathForWrite(fileName);
    // Asked before the folder is made, so a refusal leaves the disk as it was.
    if (const auto refusal = dataFileWriteRefusal(path)) {
        showDatabaseMessage(toWide(*refusal + "; it was not written."));
        return false;
    }
    std::error_code ec;
    if (std::filesystem::create_directories(path.parent_path(), ec)) platform::noteFilesChanged();
    const auto error = platform::saveFileAtomically(path, [&](const platform::AtomicWrite& write) -> std::optional<std::string> {
        Utf16Blocks blocks(write);
        blocks.raw("\xFF\xFE");
        fill(blocks);
        // The last, partly filled block is still in memory here and would be missing from the file
        // without this.
        blocks.flush();
        return std::nullopt;
    });
    if (error) {
        showDatabaseMessage(toWide(*error));
        return false;
    }
    return true;
}

}  // namespace

bool writeDataFile(const std::string& fileName, std::u16string_view text) {
    return writeUtf16File(fileName, [&](Utf16Blocks& blocks) { blocks.text(text); });
}

// The file is a two-byte record size followed by records without gaps. The span given to the
// callback points into a local buffer, so it must not be kept after this function returns.
ReadStatus readDatRecords(const std::string& path, size_t recordSize,
                          const std::function<void(std::span<const uint8_t>)>& record) {
    ReadStatus found = ReadStatus::Absent;
    const auto file = findListFile(path, found);
    if (!file) return found;
    File in;
    std::string bytes;
    size_t got = 0;
    bool ok = in.open(*file);
    if (ok) {
        bytes.resize(size_t(in.getSize()));
        ok = in.read(bytes.data(), bytes.size(), got) && got == bytes.size();
    }
    if (!ok) {
        showDatabaseMessage(u"Exception: Coludn't read .dat file. " + toWide(file->string()));
        return ReadStatus::Failed;
    }
    if (bytes.empty()) return ReadStatus::Absent;
    if (bytes.size() < 2) {
        showDatabaseMessage(u"Exception: Coludn't read .dat file.");
        return ReadStatus::Failed;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Low byte first: 72 and 0 give 72, while 44 and 1 give 44 + 256 = 300.
    const size_t fileRecordSize = size_t{data[0]} | size_t{data[1]} << 8;
    const size_t body = bytes.size() - 2;
    // A header alone is an empty list, accepted before its record size is compared.
    if (body == 0) return ReadStatus::Read;
    // Also keeps the division below from dividing by zero.
    if (recordSize == 0) {
        showDatabaseMessage(u"Exception: .dat file is not supported.");
        return ReadStatus::Failed;
    }
    if (fileRecordSize != recordSize) {
        showDatabaseMessage(u"Exception: dataSize is different. " + decimalText(int64_t(recordSize)) + u" != " +
                            decimalText(int64_t(fileRecordSize)));
        return ReadStatus::Failed;
    }
    // For 72-byte records a body of 226 bytes gives 3 whole records and 10 bytes over: the three
    // are handed on, then the read fails naming record 3, counted from 0. A failed result
    // therefore does not mean that the callback got nothing.
    const size_t whole = body / recordSize;
    for (size_t k = 0; k < whole; ++k) record(std::span<const uint8_t>(data + 2 + k * recordSize, recordSize));
    if (body % recordSize != 0) {
        showDatabaseMessage(u"Exception: Coludn't read .dat file. (record " + decimalText(int64_t(whole)) + u")");
        return ReadStatus::Failed;
    }
    return ReadStatus::Read;
}

// Adds to whatever the buffer already holds. The records go in as they are, so they must already
// be finished XML text.
void appendListText(std::u16string& out, std::u16string_view root, const std::vector<std::u16string>& records) {
    size_t total = out.size() + 2 * root.size() + 8;
    for (const auto& r : records) total += r.size() + 3;
    out.reserve(total);
    out += u'<';
    out += root;
    out += u">\r\n";
    for (const auto& r : records) {
        out += u'\t';
        out += r;
        out += u"\r\n";
    }
    out += u"</";
    out += root;
    out += u">\r\n";
}

bool writeListFile(const std::string& fileName, std::u16string_view root, size_t count,
                   const std::function<void(size_t, std::u16string&)>& appendRecord) {
    // Records are gathered in one buffer handed to the blocks whenever it holds a block's
    // worth, so no record text is allocated on its own.
    constexpr size_t kGather = 1 << 15;  // a full block: written without a copy into it
    return writeUtf16File(fileName, [&](Utf16Blocks& blocks) {
        std::u16string gathered = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<";
        gathered.reserve(2 * kGather);
        gathered += root;
        gathered += u">\r\n";
        for (size_t i = 0; i < count; ++i) {
            gathered += u'\t';
            appendRecord(i, gathered);
            gathered += u"\r\n";
            // 32768 characters are 65536 bytes, exactly a block, so text handed over here skips
            // the copy into the block buffer.
            if (gathered.size() >= kGather) {
                blocks.text(gathered);
                gathered.clear();
            }
        }
        gathered += u"</";
        gathered += root;
        gathered += u">\r\n";
        blocks.text(gathered);
    });
}

bool writeListFile(const std::string& fileName, std::u16string_view root,
                   const std::vector<std::u16string>& records) {
    return writeListFile(fileName, root, records.size(), [&](size_t i, std::u16string& out) { out += records[i]; });
}

// Looks for ".xml" anywhere in the path, in lower case only.
bool namesXmlFile(const std::string& path) { return path.find(".xml") != std::string::npos; }

std::string listSourceFile(const std::string& path, std::u16string_view tag) {
    if (namesXmlFile(path)) return path;
    const std::string xml = toMultiByte(tag) + ".xml";
    // An XML file that is there but unreadable is chosen as well, so that reading it reports the
    // failure instead of quietly falling back to the other path.
    return lookupDataFile(xml).status != DataFileLookup::Status::Absent ? xml : path;
}

}  // namespace database_detail
