#include "platform/ini_file.h"
#include "platform/ini_write_batch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>
#include <time.h>

#include "platform/atomic_save.h"
#include "platform/case_fold.h"
#include "platform/code_page.h"
#include "platform/notifier.h"
#include "platform/read_file.h"
#include "platform/utf.h"

namespace platform {

namespace {

constexpr uint64_t kMaxIniBytes = uint64_t{64} << 20;

std::recursive_mutex& iniMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Blanks trimmed around names and values: white space other than the line feed, so a stray
// CR at the end of an unterminated last line means nothing.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::u16string_view trimmed(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

bool hasOuterQuotes(std::u16string_view value) {
    return value.size() >= 2 && isQuote(value.front()) && value.front() == value.back();
}

bool hasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// A line's bytes in the encoding, decoded into `out` (replaced). ASCII is itself in CP932 and
// UTF-8; a UTF-16 line's odd last byte is left out.
void decodeInto(std::string_view raw, IniEncoding encoding, std::u16string& out) {
    if (encoding == IniEncoding::Utf16Le) {
        out.resize(raw.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                           (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
        return;
    }
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(raw.begin(), raw.end());
        return;
    }
    out = encoding == IniEncoding::Utf8 ? utf8ToUtf16(raw)
                                        : decodeCodePage(raw, CodePage::ShiftJis).value_or(std::u16string());
}

void encodeInto(std::string& out, std::u16string_view text, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf16Le:
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        break;
    case IniEncoding::Utf8:
        out += utf16ToUtf8(text);
        break;
    case IniEncoding::Cp932:
        out += encodeCodePage(text, CodePage::ShiftJis).value_or(std::string());
        break;
    }
}

// A run of lines that are neither sections nor keys is at most this long (even, so UTF-16
// units stay whole); a longer one is held as several runs.
constexpr size_t kMaxRunBytes = UINT32_MAX - 1;

}  // namespace

IniDocument::IniDocument() = default;

IniDocument::Parts IniDocument::classify(std::u16string_view whole) {
    Parts parts;
    const std::u16string_view text = trimmed(whole);
    if (!text.empty() && text.front() == u'[') {
        parts.kind = Kind::Section;
        std::u16string_view name = text.substr(1);
        const size_t close = name.find(u']');
        if (close != std::u16string_view::npos) name = name.substr(0, close);
        parts.name = trimmed(name);
    } else if (!text.empty() && text.front() == u';') {
        // a comment
    } else if (const size_t equals = text.find(u'='); equals != std::u16string_view::npos) {
        parts.kind = Kind::Key;
        parts.name = trimmed(text.substr(0, equals));
        std::u16string_view value = trimmed(text.substr(equals + 1));
        if (hasOuterQuotes(value)) value = value.substr(1, value.size() - 2);
        parts.value = value;
    }
    return parts;
}

std::u16string_view IniDocument::text(const Line& line, std::u16string& scratch) const {
    if (line.isEdited) return edited[line.at];
    decodeInto(std::string_view(bytes).substr(line.at, line.size), readEncoding, scratch);
    return scratch;
}

std::u16string_view IniDocument::name(const Line& line, std::u16string& scratch) const {
    return classify(text(line, scratch)).name;
}

IniDocument IniDocument::parse(std::string_view bytes, std::string* refusal) {
    return parseOwned(std::string(bytes), refusal);
}

IniDocument IniDocument::parseOwned(std::string bytes, std::string* refusal) {
    IniDocument doc;
    doc.bytes = std::move(bytes);
    const std::string_view all(doc.bytes);
    size_t pos = 0;
    if (all.size() >= 2 && all[0] == '\xFF' && all[1] == '\xFE') {
        doc.encoding = IniEncoding::Utf16Le;
        pos = 2;
    } else if (all.size() >= 3 && all.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.encoding = IniEncoding::Utf8;
        pos = 3;
    }
    doc.readEncoding = doc.encoding;
    const bool wide = doc.encoding == IniEncoding::Utf16Le;
    const size_t unit = wide ? 2 : 1;
    const auto unitAt = [&](size_t i) -> char16_t {
        if (!wide) return static_cast<unsigned char>(all[i]);
        return static_cast<char16_t>(static_cast<unsigned char>(all[i]) |
                                     (static_cast<unsigned char>(all[i + 1]) << 8));
    };
    // The line list is made once at its final size.
    size_t lineEnds = 0;
    for (size_t i = pos; i + unit <= all.size(); i += unit) lineEnds += unitAt(i) == u'\n';
    doc.lines.reserve(lineEnds + 1);

    std::u16string scratch;
    bool firstEnding = true;
    size_t lineNumber = 0;
    while (pos < all.size()) {
        // Find the next LF unit; a lone odd byte at the end of a UTF-16 file stays in the last line.
        size_t end = pos;
        while (end + unit <= all.size() && unitAt(end) != u'\n') end += unit;
        const bool hasLf = end + unit <= all.size();
        ++lineNumber;
        Line line;
        line.at = pos;
        size_t contentEnd = hasLf ? end : all.size();
        if (hasLf) {
            line.ending = Ending::Lf;
            if (contentEnd >= pos + unit && unitAt(contentEnd - unit) == u'\r') {
                line.ending = Ending::CrLf;
                contentEnd -= unit;
            }
            if (firstEnding) {
                doc.defaultEnding = line.ending;
                firstEnding = false;
            }
        }
        const size_t lineBytes = contentEnd - pos;
        // Counted in characters: two bytes each in UTF-16, one to three otherwise.
        bool overLong = false;
        if (wide) {
            overLong = lineBytes / 2 > kMaxIniLineLength;
        } else if (lineBytes > kMaxIniLineLength) {
            decodeInto(all.substr(pos, lineBytes), doc.readEncoding, scratch);
            overLong = scratch.size() > kMaxIniLineLength;
        }
        if (overLong) {
            if (refusal)
                *refusal = "line " + std::to_string(lineNumber) + " is longer than " +
                           std::to_string(kMaxIniLineLength) + " characters";
            return IniDocument();
        }
        line.size = static_cast<uint32_t>(lineBytes);
        pos = hasLf ? end + unit : contentEnd;
        decodeInto(all.substr(line.at, line.size), doc.readEncoding, scratch);
        line.kind = classify(scratch).kind;
        // Lines that are neither sections nor keys join the run before them: they are only
        // ever written back or removed with their section.
        if (line.kind == Kind::Other && !doc.lines.empty()) {
            Line& run = doc.lines.back();
            const uint64_t runEnd = line.at + line.size;
            if (run.kind == Kind::Other && run.ending != Ending::None && runEnd - run.at <= kMaxRunBytes) {
                run.size = static_cast<uint32_t>(runEnd - run.at);
                run.ending = line.ending;
                continue;
            }
        }
        doc.lines.push_back(line);
    }
    return doc;
}

void IniDocument::encodeLine(std::string& out, const Line& line) const {
    if (line.isEdited) {
        encodeInto(out, edited[line.at], encoding);
    } else if (line.reencode || encoding != readEncoding) {
        std::u16string scratch;
        encodeInto(out, text(line, scratch), encoding);
    } else {
        out.append(bytes, line.at, line.size);
    }
    const bool wide = encoding == IniEncoding::Utf16Le;
    if (line.ending == Ending::CrLf) out += wide ? std::string_view("\r\0\n\0", 4) : std::string_view("\r\n");
    else if (line.ending == Ending::Lf) out += wide ? std::string_view("\n\0", 2) : std::string_view("\n");
}

std::string IniDocument::serialize() const {
    std::string out;
    size_t estimate = bytes.size() * (encoding == readEncoding ? 1 : 2) + 8;
    for (const std::u16string& text : edited) estimate += text.size() * 3 + 4;
    out.reserve(estimate);
    if (encoding == IniEncoding::Utf16Le) out = "\xFF\xFE";
    else if (encoding == IniEncoding::Utf8) out = "\xEF\xBB\xBF";
    for (const Line& line : lines) encodeLine(out, line);
    return out;
}

std::optional<std::string> IniDocument::load(const std::filesystem::path& path) {
    std::lock_guard lock(iniMutex());
    *this = IniDocument();
    ReadFailure failure;
    std::optional<std::string> read = readRegularFile(path, &failure, kMaxIniBytes);
    if (!read) {
        if (failure.code == ENOENT) return std::nullopt;
        return failure.message;
    }
    std::string refusal;
    *this = parseOwned(std::move(*read), &refusal);
    if (!refusal.empty()) return path.string() + ": " + refusal;
    return std::nullopt;
}

std::optional<std::string> IniDocument::save(const std::filesystem::path& path) const {
    std::lock_guard lock(iniMutex());
    return saveFileAtomically(path, serialize());
}

size_t IniDocument::findSection(std::u16string_view section) const {
    const std::u16string_view wanted = trimmed(section);
    std::u16string scratch;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && equalsFolded(name(lines[i], scratch), wanted)) return i;
    return lines.size();
}

size_t IniDocument::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
    return i;
}

size_t IniDocument::findKey(size_t header, std::u16string_view key) const {
    const std::u16string_view wanted = trimmed(key);
    const size_t end = sectionEnd(header);
    std::u16string scratch;
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Key && equalsFolded(name(lines[i], scratch), wanted)) return i;
    return lines.size();
}

std::optional<std::u16string> IniDocument::find(std::u16string_view section,
                                                 std::u16string_view key) const {
    const size_t header = findSection(section);
    if (header == lines.size()) return std::nullopt;
    const size_t at = findKey(header, key);
    if (at == lines.size()) return std::nullopt;
    std::u16string scratch;
    return std::u16string(classify(text(lines[at], scratch)).value);
}

std::u16string IniDocument::getString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view defaultValue) const {
    std::optional<std::u16string> value = find(section, key);
    return value ? std::move(*value) : std::u16string(defaultValue);
}

int32_t IniDocument::getInt(std::u16string_view section, std::u16string_view key,
                            int32_t defaultValue) const {
    const std::optional<std::u16string> value = find(section, key);
    if (!value) return defaultValue;
    size_t i = 0;
    while (i < value->size() && isBlank((*value)[i])) ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == u'-' || (*value)[i] == u'+'))
        negative = (*value)[i++] == u'-';
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    int64_t magnitude = 0;
    for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i)
        magnitude = std::min<int64_t>(limit, magnitude * 10 + ((*value)[i] - u'0'));
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void IniDocument::insertLine(size_t at, std::u16string text) {
    // The line before gets a line end if it was the unterminated last line of the file. A
    // stray odd byte at the end of a UTF-16 file is dropped then, keeping the units aligned.
    if (at > 0 && lines[at - 1].ending == Ending::None) {
        Line& previous = lines[at - 1];
        previous.ending = defaultEnding;
        if (encoding == IniEncoding::Utf16Le && !previous.isEdited && previous.size % 2 != 0)
            previous.reencode = true;
    }
    Line line;
    line.kind = classify(text).kind;
    line.at = edited.size();
    line.isEdited = true;
    line.ending = defaultEnding;
    edited.push_back(std::move(text));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

std::optional<std::string> IniDocument::setString(std::u16string_view section,
                                                  std::u16string_view key,
                                                  std::u16string_view value) {
    const std::u16string_view sectionName = trimmed(section);
    const std::u16string_view keyName = trimmed(key);
    const auto refuse = [&](const std::string& what) {
        return std::optional<std::string>("Cannot store [" + utf16ToUtf8(section) + "] " +
                                          utf16ToUtf8(key) + ": " + what + ".");
    };
    if (sectionName.empty()) return refuse("the section name is empty");
    if (keyName.empty()) return refuse("the key is empty");
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return refuse("a line break cannot be stored");
    if (sectionName.find(u']') != std::u16string_view::npos)
        return refuse("a section name cannot hold ']'");
    if (keyName.find(u'=') != std::u16string_view::npos) return refuse("a key cannot hold '='");
    if (keyName.front() == u'[' || keyName.front() == u';')
        return refuse("a key cannot start with '[' or ';'");

    std::u16string stored(value);
    if (!stored.empty() && (isBlank(stored.front()) || isBlank(stored.back()) ||
                            hasOuterQuotes(stored)))
        stored = u"\"" + stored + u"\"";
    if (keyName.size() + 1 + stored.size() > kMaxIniLineLength || sectionName.size() + 2 > kMaxIniLineLength)
        return refuse("a line cannot be longer than " + std::to_string(kMaxIniLineLength) + " characters");

    if (encoding == IniEncoding::Cp932) {
        // Lossy also when a character would come back as another one (iconv maps a few
        // characters such as U+00A3 one way only).
        bool lossy = false;
        const std::u16string probe = std::u16string(sectionName) + std::u16string(keyName) + stored;
        const std::optional<std::string> encoded = encodeCodePage(probe, CodePage::ShiftJis, &lossy);
        if (lossy || !encoded || decodeCodePage(*encoded, CodePage::ShiftJis) != probe) {
            // The whole file becomes UTF-16LE so that no text turns into '?'.
            encoding = IniEncoding::Utf16Le;
        }
    }

    const size_t header = findSection(sectionName);
    if (header == lines.size()) {
        insertLine(lines.size(), u"[" + std::u16string(sectionName) + u"]");
        insertLine(lines.size(), std::u16string(keyName) + u"=" + stored);
    } else if (const size_t at = findKey(header, keyName); at != lines.size()) {
        Line& line = lines[at];
        // The key keeps its spelling; only the line is rewritten, in its own text slot.
        std::u16string scratch;
        std::u16string rewritten = std::u16string(name(line, scratch)) + u"=" + stored;
        if (!line.isEdited) {
            line.at = edited.size();
            line.isEdited = true;
            edited.emplace_back();
        }
        edited[line.at] = std::move(rewritten);
        line.kind = classify(edited[line.at]).kind;
    } else {
        size_t after = header;
        const size_t end = sectionEnd(header);
        for (size_t i = header + 1; i < end; ++i)
            if (lines[i].kind == Kind::Key) after = i;
        insertLine(after + 1, std::u16string(keyName) + u"=" + stored);
    }
    modified = true;
    return std::nullopt;
}

bool IniDocument::deleteKey(std::u16string_view section, std::u16string_view key) {
    const size_t header = findSection(section);
    if (header == lines.size()) return false;
    bool removed = false;
    for (size_t at = findKey(header, key); at != lines.size(); at = findKey(header, key)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        removed = true;
    }
    modified |= removed;
    return removed;
}

bool IniDocument::deleteSection(std::u16string_view section) {
    bool removed = false;
    for (size_t header = findSection(section); header != lines.size();
         header = findSection(section)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
        removed = true;
    }
    modified |= removed;
    return removed;
}

std::vector<IniDocument::Entry> IniDocument::entries() const {
    // The first section of each name and the first key of each name in it, as lookups find them;
    // names are remembered folded, so a large file is listed in one pass.
    std::vector<Entry> out;
    std::unordered_set<std::u16string> sectionsSeen;
    std::u16string headerText, keyText;
    for (size_t header = 0; header < lines.size(); ++header) {
        if (lines[header].kind != Kind::Section) continue;
        const std::u16string_view section = name(lines[header], headerText);
        if (!sectionsSeen.insert(foldCase(section)).second) continue;  // a later duplicate
        std::unordered_set<std::u16string> keysSeen;
        const size_t end = sectionEnd(header);
        for (size_t i = header + 1; i < end; ++i) {
            if (lines[i].kind != Kind::Key) continue;
            const Parts key = classify(text(lines[i], keyText));
            if (!keysSeen.insert(foldCase(key.name)).second) continue;
            out.push_back(Entry{std::u16string(section), std::u16string(key.name), std::u16string(key.value)});
        }
    }
    return out;
}

namespace {

// The single calls keep one parsed copy of each file, known by the file's identity, size and
// times: a call on an unchanged file parses nothing, and a program that reads a large file
// key by key does not read it once per key. A file changed by anyone else is read again.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileStamp stampOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed within the file system's timestamp granularity of its reading could change
// again without a new stamp: a copy is trusted only when the file was last changed clearly
// before it was read.
constexpr time_t kTrustAfterSeconds = 2;

bool settledAt(const FileStamp& stamp) {
    timespec wall{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    return wall.tv_sec - std::max(stamp.mtime.tv_sec, stamp.ctime.tv_sec) >= kTrustAfterSeconds;
}

struct CachedFile {
    bool known = false;    // `doc` and `failure` are the file as of `stamp`
    bool settled = false;  // and the file had settled then: trusted while the stamp holds
    uint64_t batch = 0;    // the write batch they were read in: trusted while it lives
    bool pending = false;  // edited inside a write batch, not saved yet
    FileStamp stamp;
    size_t contentHash = 0;  // of the bytes `doc` was read from or saved as (while stamp.exists)
    std::optional<std::string> failure;  // why the file as of `stamp` cannot be read
    // The last failure warned about by the reads and by the writes: said once, not per call.
    std::string readWarned, writeWarned;
    IniDocument doc;
};

size_t hashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

uint64_t fileReads = 0;  // under the lock
uint64_t fileSaves = 0;

std::unordered_map<std::string, CachedFile>& cachedFiles() {
    static auto* files = new std::unordered_map<std::string, CachedFile>;
    return *files;
}

int& batchDepth() {
    static int depth = 0;
    return depth;
}

// Counts the outermost batches, so that a copy read in one is known as such.
uint64_t& batchSerial() {
    static uint64_t serial = 0;
    return serial;
}

// The parsed file (the caller holds the lock); an unreadable file gives an empty document and
// the reason. A copy is read again when the file's stamp changed, or when the file had not
// settled when it was read, unless it was read in the write batch that still lives: a batch is
// the program's own short piece of work, and the file it reads is read once.
CachedFile& cachedFile(const std::filesystem::path& path, std::optional<std::string>& failure) {
    CachedFile& file = cachedFiles()[path.string()];
    if (file.pending) return file;
    const FileStamp now = stampOf(path);
    const bool inThisBatch = batchDepth() > 0 && file.batch == batchSerial();
    if (file.known && file.stamp == now && (file.settled || inThisBatch)) {
        failure = file.failure;
        return file;
    }
    const bool wasKnown = file.known && file.stamp.exists;
    file.known = false;
    file.stamp = now;
    file.batch = batchDepth() > 0 ? batchSerial() : 0;
    if (!now.exists) {
        failure = file.doc.load(path);  // an empty document, or why there is none
        file.failure = failure;
        return file;
    }
    ReadFailure readFailure;
    ++fileReads;
    std::optional<std::string> bytes = readRegularFile(path, &readFailure, kMaxIniBytes);
    if (!bytes) {
        file.doc = IniDocument();
        if (readFailure.code != ENOENT) failure = readFailure.message;
        file.failure = failure;
        return file;
    }
    // A file read again is parsed again only when its bytes changed.
    const size_t hash = hashOf(*bytes);
    if (!wasKnown || file.contentHash != hash) {
        std::string refusal;
        file.doc = IniDocument::parse(*bytes, &refusal);
        file.failure = refusal.empty() ? std::nullopt : std::optional<std::string>(path.string() + ": " + refusal);
        file.contentHash = hash;
    }
    failure = file.failure;
    file.known = true;
    file.settled = settledAt(now);
    return file;
}

std::optional<std::string> saveCached(const std::filesystem::path& path, CachedFile& file) {
    const std::string bytes = file.doc.serialize();
    ++fileSaves;
    std::optional<std::string> failure = saveFileAtomically(path, bytes);
    file.pending = false;
    if (failure) {
        file.known = false;  // the copy holds an edit the file does not: read the file again
        file.stamp = {};
        return failure;
    }
    // The copy is the file as just written. It is trusted while the stamp taken now holds: a
    // save replaces the file, so another writer's save gives another file (inode), and an edit
    // in place another size or time, unless it wrote the same number of bytes within the
    // file system's timestamp granularity of this save.
    file.contentHash = hashOf(bytes);
    file.stamp = stampOf(path);
    file.known = file.settled = file.stamp.exists;
    file.failure.reset();
    return std::nullopt;
}

// `edit` changes the document and answers a refusal or nullopt, and whether it changed anything.
template <typename Edit>
bool editFile(const std::filesystem::path& path, std::string* error, Edit edit) {
    std::lock_guard lock(iniMutex());
    std::optional<std::string> failure;
    CachedFile& file = cachedFile(path, failure);
    bool changed = false;
    if (failure) {
        // The file cannot be read: said once while it stays so, and never written over.
        if (*failure != file.writeWarned) warn("Settings not written: " + *failure);
        file.writeWarned = *failure;
        if (error) *error = *failure;
        return false;
    }
    file.writeWarned.clear();
    failure = edit(file.doc, changed);
    if (!failure && changed) {
        if (batchDepth() > 0) file.pending = true;
        else failure = saveCached(path, file);
    }
    if (failure) {
        warn("Settings not written: " + *failure);
        if (error) *error = *failure;
        return false;
    }
    return true;
}

const IniDocument& readForCall(const std::filesystem::path& path) {
    std::optional<std::string> failure;
    CachedFile& file = cachedFile(path, failure);
    if (failure && *failure != file.readWarned) warn("Settings not read: " + *failure);
    file.readWarned = failure.value_or(std::string());
    return file.doc;
}

}  // namespace

uint64_t profileFileReads() {
    std::lock_guard lock(iniMutex());
    return fileReads;
}

uint64_t profileFileSaves() {
    std::lock_guard lock(iniMutex());
    return fileSaves;
}

IniWriteBatch::IniWriteBatch() {
    std::lock_guard lock(iniMutex());
    if (batchDepth()++ == 0) ++batchSerial();
}

IniWriteBatch::~IniWriteBatch() {
    std::lock_guard lock(iniMutex());
    if (--batchDepth() > 0) return;
    for (auto& [name, file] : cachedFiles())
        if (file.pending)
            if (std::optional<std::string> failure = saveCached(name, file)) warn("Settings not written: " + *failure);
}

std::u16string getProfileString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view defaultValue,
                                const std::filesystem::path& path) {
    std::lock_guard lock(iniMutex());
    return readForCall(path).getString(section, key, defaultValue);
}

std::string getProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, const std::filesystem::path& path) {
    return utf16ToUtf8(getProfileString(utf8ToUtf16(section), utf8ToUtf16(key),
                                        utf8ToUtf16(defaultValue), path));
}

int32_t getProfileInt(std::u16string_view section, std::u16string_view key, int32_t defaultValue,
                      const std::filesystem::path& path) {
    std::lock_guard lock(iniMutex());
    return readForCall(path).getInt(section, key, defaultValue);
}

int32_t getProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                      const std::filesystem::path& path) {
    return getProfileInt(utf8ToUtf16(section), utf8ToUtf16(key), defaultValue, path);
}

bool writeProfileString(std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, const std::filesystem::path& path,
                        std::string* error) {
    return editFile(path, error, [&](IniDocument& doc, bool& changed) {
        // The same value again leaves the file as it is.
        if (doc.find(section, key) == value) return std::optional<std::string>();
        changed = true;
        return doc.setString(section, key, value);
    });
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::filesystem::path& path, std::string* error) {
    return writeProfileString(utf8ToUtf16(section), utf8ToUtf16(key), utf8ToUtf16(value), path,
                              error);
}

bool deleteProfileKey(std::u16string_view section, std::u16string_view key,
                      const std::filesystem::path& path, std::string* error) {
    return editFile(path, error, [&](IniDocument& doc, bool& changed) {
        changed = doc.deleteKey(section, key);
        return std::optional<std::string>();
    });
}

bool deleteProfileKey(std::string_view section, std::string_view key,
                      const std::filesystem::path& path, std::string* error) {
    return deleteProfileKey(utf8ToUtf16(section), utf8ToUtf16(key), path, error);
}

bool deleteProfileSection(std::u16string_view section, const std::filesystem::path& path,
                          std::string* error) {
    return editFile(path, error, [&](IniDocument& doc, bool& changed) {
        changed = doc.deleteSection(section);
        return std::optional<std::string>();
    });
}

bool deleteProfileSection(std::string_view section, const std::filesystem::path& path,
                          std::string* error) {
    return deleteProfileSection(utf8ToUtf16(section), path, error);
}

}  // namespace platform
