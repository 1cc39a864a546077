// Opening and saving the model's text file.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_save.h"
#include "platform/read_file.h"
#include "text/text_encoding.h"
#include "text/text_model.h"

namespace text {

namespace {

// Text positions are int, so the longest text allowed, 2147483646 units, keeps both its length and
// that length plus one within int range.
constexpr size_t kMaxUnits = (size_t{1} << 31) - 2;

// Why `units` decoded from `body` bytes of UTF-16 are not the whole of them, or "".
std::string utf16Incompleteness(size_t units, size_t body) {
    // Each unit takes two bytes: a 10-byte body should give 5 units, so 3 mean that the text stops
    // short. An 11-byte body halves to 5 as well, passes this test with 5 units and is caught by
    // the next one.
    if (units < body / 2) return "it holds a 0 character";
    if (body % 2) return "it ends in an odd byte";
    return {};
}

// Why a decoded text is not the whole file, or "" when saving it unchanged gives back the
// same bytes (a missing byte-order mark that the writer would add does not count).
std::string incompleteness(const std::string& bytes, const std::u16string& decoded, TextEncoding encoding) {
    // An empty file is whole under every encoding, Binary included, so this test comes first.
    if (bytes.empty()) return {};
    if (encoding == TextEncoding::Binary) return "it is a binary file";
    std::string mark;
    if (encoding == TextEncoding::Unicode || encoding == TextEncoding::Utf16Be || encoding == TextEncoding::Utf8Bom)
        writeByteOrderMark(mark, encoding);
    // The mark leaves the body only when the file really starts with it; a file without one counts
    // in full.
    const bool marked = !mark.empty() && bytes.compare(0, mark.size(), mark) == 0;
    const size_t body = bytes.size() - (marked ? mark.size() : 0);
    if (encoding == TextEncoding::Unicode || encoding == TextEncoding::Utf16Be) return utf16Incompleteness(decoded.size(), body);
    // UTF-16 has returned by now, because there a 0 byte is an ordinary half of many characters.
    // In the encodings left it means a 0 character.
    if (std::memchr(bytes.data(), 0, bytes.size())) return "it holds a 0 character";
    // Round trip: the decoded text is encoded again and compared byte for byte, which shows up any
    // byte the decoder had to replace or drop. The mark goes back in front only if the file had
    // one, so its absence alone makes no difference.
    std::string again = marked ? mark : std::string();
    writeWideText(again, decoded, encoding);
    if (again != bytes) return std::string("it holds bytes that are not ") + getEncodingName(encoding) + " text";
    return {};
}

// Both the file and its folder must be writable. A bare name such as "notes.txt" has no parent
// path, so the current folder is checked instead.
bool isWritable(const std::string& path) {
    if (::access(path.c_str(), W_OK) != 0) return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

}  // namespace

// Works in local variables until the last check has passed; only then are incompleteReason and the
// document touched. That order is what leaves the model unchanged after a failure.
FileResult TextModel::open(const std::u16string& path, TextEncoding hint) {
    const std::string narrow = toMultiByte(path);
    // A file marked as little-endian UTF-16 is read straight into its text, whatever the hint
    // (the mark decides, as decodeText would): no copy of its bytes first.
    std::u16string marked;
    size_t markedBody = 0;
    if (readMarkedUtf16(narrow, marked, &markedBody)) {
        if (marked.size() > kMaxUnits) return {FileError::TooLarge, narrow + ": too large", -1};
        incompleteReason = utf16Incompleteness(marked.size(), markedBody);
        return assignOpened(std::move(marked), TextEncoding::Unicode, path, narrow);
    }
    platform::ReadFailure failure;
    // The byte limit of 4294967296 leaves room for the longest UTF-16 text, 4294967292 bytes plus
    // its mark. Encodings with one byte per character could still give too many units, hence the
    // second size check after decoding.
    const std::optional<std::string> bytes = platform::readRegularFile(narrow, &failure, uint64_t{1} << 32);
    if (!bytes) {
        if (failure.code == EFBIG) return {FileError::TooLarge, narrow + ": too large", -1};
        if (failure.code == EINVAL) return {FileError::Unreadable, narrow + ": not a regular file", -1};
        return {FileError::Unreadable, failure.message, -1};
    }
    std::u16string decoded;
    TextEncoding encoding = hint;
    // An empty file has nothing to detect from: it keeps the hint, or becomes Unicode without one.
    // A hint outside the enumeration therefore gets as far as the range check below.
    if (!bytes->empty()) encoding = decodeText(*bytes, decoded, hint);
    else if (hint == TextEncoding::Undefined) encoding = TextEncoding::Unicode;
    if (encoding < TextEncoding::Undefined || encoding > TextEncoding::Iso2022Jp)
        return {FileError::Unreadable, narrow + ": no such encoding", -1};
    if (decoded.size() > kMaxUnits) return {FileError::TooLarge, narrow + ": too large", -1};
    incompleteReason = incompleteness(*bytes, decoded, encoding);
    return assignOpened(std::move(decoded), encoding, path, narrow);
}

// Both paths through open end here once nothing can fail any more. The document takes the text
// first, because the bookmarks, the layout and the notices after it refer to the new file.
FileResult TextModel::assignOpened(std::u16string&& decoded, TextEncoding encoding, const std::u16string& path,
                                   const std::string& narrow) {
    document.assignFile(std::move(decoded), encoding, path);
    bookmarks.selectFile(path);
    if (listener) listener->bookmarksChanged();
    resetForNewText();
    if (listener) listener->documentReset();
    setReadOnly(!isWritable(narrow));
    // The result is ignored on purpose: without metrics there is no layout, yet the file still
    // opens.
    layout(0, 0);
    notifyRepaint(RepaintArea{true, 0, 0});
    history.clear();
    // 2 equals neither false nor true, so setModified(false) cannot mistake the new state for the
    // old one.
    modified = 2;
    setModified(false);
    if (listener) listener->selectionChanged(SelectionChange{{0, 0}, {0, 0}, false});
    return {};
}

// Incomplete text is refused because writing it over its own file would lose what was not read.
// saveTo does not test for read-only, file name or completeness, so a caller can still write such
// a text to a path it chooses.
FileResult TextModel::save() {
    if (readOnly) return {FileError::ReadOnly, "the text is read-only", -1};
    if (document.getEncoding() == TextEncoding::Binary)
        return {FileError::Binary, "a Binary text is not saved; choose another encoding", -1};
    if (document.getFileName().empty()) return {FileError::NoFileName, "the text has no file name", -1};
    if (!incompleteReason.empty())
        return {FileError::Incomplete, "the text is not the whole file (" + incompleteReason + ")", -1};
    if (isUntitled()) return {FileError::Untitled, "the text has not been saved yet", -1};
    return saveTo(document.getFileName());
}

// Every failure returns before the document's name changes. After a successful write the model
// belongs to the new path, and later calls of save go there.
FileResult TextModel::saveTo(const std::u16string& path) {
    const TextEncoding encoding = document.getEncoding();
    const std::string narrow = toMultiByte(path);
    if (encoding == TextEncoding::Binary)
        return {FileError::Binary, "a Binary text is not saved; choose another encoding", -1};
    int unheld = -1;
    if (!canEncode(document.getText(), encoding, &unheld))
        return {FileError::CannotEncode,
                describeCharacterAt(document.getText(), unheld) + " cannot be saved as " + getEncodingName(encoding),
                unheld};
    std::string bytes;
    if (!encodeTextFile(document.getText(), encoding, bytes))
        return {FileError::CannotEncode, std::string("the text cannot be saved as ") + getEncodingName(encoding), -1};
    if (const std::optional<std::string> error = platform::saveFileAtomically(narrow, bytes))
        return {FileError::WriteFailed, *error, -1};
    document.setFileName(path);
    incompleteReason.clear();
    bookmarks.renameFile(path);
    bookmarks.save();
    // The selection has not moved: old and new range are the same, so a listener must accept a
    // change that changes nothing.
    if (listener) {
        const TextRange range = getSelectionRange();
        listener->selectionChanged(SelectionChange{range, range, false});
    }
    modified = 2;
    setModified(false);
    history.setSavedIndex(history.getIndex());
    return {};
}

}  // namespace text
