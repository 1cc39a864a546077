#pragma once
// Reading text of unknown encoding: whole files and byte buffers are decoded to UTF-16 after
// byte-order marks, a hint or detection among Shift_JIS, UTF-8, EUC-JP and Big5.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

// Text encodings, used as hints, as results and by the text writer. The numbers are the ones
// files, settings and command lines store; a number outside the list converts (static_cast)
// and means "no such encoding" wherever it is passed.
enum class TextEncoding : int {
    Undefined = -1,  // no hint: detect
    Ansi = 0,        // the RuntimeSettings code page
    Unicode = 1,     // UTF-16 little-endian
    Utf16Be = 2,
    Utf8 = 3,
    Utf8Bom = 4,
    ShiftJis = 5,
    Big5 = 6,
    EucJp = 7,
    Binary = 8,      // holds a 0 byte before its last byte
    Iso2022Jp = 9,   // never detected; only as a hint
};

// The stored number of an encoding.
constexpr int encodingNumber(TextEncoding encoding) { return static_cast<int>(encoding); }
// Whether the encoding is one of Ansi..Iso2022Jp (Undefined is not).
constexpr bool isKnownEncoding(TextEncoding encoding) {
    return encoding >= TextEncoding::Ansi && encoding <= TextEncoding::Iso2022Jp;
}

// "Undefine", "ANSI", "Unicode", ... for -1..9; "" for any other number.
const char* getEncodingName(TextEncoding encoding);
// The code page of an encoding (65001, 932, 950, 20932, 50220), Ansi (0) for the others.
platform::CodePage getEncodingCodePage(TextEncoding encoding);

// The largest text file read whole (a script, a list, a map's companion, the map tree): some
// eight hundred times the largest list the kit ships, far beyond any such file an author writes.
constexpr uint64_t kMaxTextFileBytes = uint64_t{64} << 20;

// The bytes of a regular file. False, with `out` unchanged, when the path is not a regular
// file, cannot be opened or read, is larger than kMaxTextFileBytes (errno is then EFBIG, and
// a warning names the file and its size) or its contents do not fit in memory (errno is then
// ENOMEM, else 0).
bool readFileBytes(const std::filesystem::path& path, std::string& out);

// A regular file of at most kMaxTextFileBytes that starts with FF FE, read straight into the
// text (reading it through a byte copy first would hold it twice). True when done: `out`
// holds the units up to the first 0 unit, as decodeText gives them, and `bodyBytes` (when
// given) the count of bytes after the mark. False for any other file or any failure, which
// the caller then reads and reports the usual way.
bool readMarkedUtf16(const std::filesystem::path& path, std::u16string& out, size_t* bodyBytes = nullptr);

// Reads the whole regular file into `out` and returns the encoding used. Returns Undefined
// with `out` unchanged when the path is not a regular file, cannot be opened or read, is
// larger than kMaxTextFileBytes (errno EFBIG) or its contents do not fit in memory (errno is
// then ENOMEM, else 0). An empty file gives an empty text and the hint (Unicode for Undefined).
TextEncoding readTextFile(const std::filesystem::path& path, std::u16string& out,
                          TextEncoding hint = TextEncoding::Undefined);
TextEncoding readTextFile(const std::u16string& path, std::u16string& out,
                          TextEncoding hint = TextEncoding::Undefined);
TextEncoding readTextFile(const char16_t* path, std::u16string& out, TextEncoding hint = TextEncoding::Undefined);

// Decodes bytes and returns the encoding used. A byte-order mark (FF FE, FE FF, EF BB BF)
// overrides the hint; with hint Undefined the encoding is detected. The text ends at its first
// 0 character; an odd last byte of UTF-16 is dropped; invalid sequences give U+FFFD. For a
// hint without a decoder (above 9) `out` is left unchanged. The buffer is only read.
TextEncoding decodeText(std::string_view bytes, std::u16string& out, TextEncoding hint = TextEncoding::Undefined);
TextEncoding decodeText(const void* bytes, size_t size, std::u16string& out,
                        TextEncoding hint = TextEncoding::Undefined);

// decodeText in pieces: the same text, handed to `sink` a piece at a time, each piece made
// from about `pieceBytes` bytes of input (cut only where the encoding starts a new character
// whatever came before; ISO-2022-JP, whose escapes carry a state, is one piece). A sink that
// answers false ends the decoding. Memory beyond the input is a few pieces, not the text.
TextEncoding decodeTextInPieces(std::string_view bytes, const std::function<bool(std::u16string_view)>& sink,
                                TextEncoding hint = TextEncoding::Undefined, size_t pieceBytes = size_t{1} << 20);

// The encoding detection alone (never 1, 2, 4 or 9; byte-order marks are not looked at).
TextEncoding detectEncoding(std::string_view bytes);

// Whether a path names an existing file or folder; errno is cleared when it does not.
bool fileExists(std::u16string_view path);
bool fileExistsA(const std::filesystem::path& path);

// UTF-8 to UTF-16, the form of the archive's text entries.
std::u16string utf8ToWide(std::string_view text);
