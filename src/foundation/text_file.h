#pragma once
// Reading text of unknown encoding: whole files and byte buffers are decoded to UTF-16 after
// byte-order marks, a hint or detection among Shift_JIS, UTF-8, EUC-JP and Big5.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Encoding numbers, used as hints, as results and by the text writer.
constexpr int kEncodingUndefined = -1;  // no hint: detect
constexpr int kEncodingAnsi = 0;        // the RuntimeSettings code page
constexpr int kEncodingUnicode = 1;     // UTF-16 little-endian
constexpr int kEncodingUtf16Be = 2;
constexpr int kEncodingUtf8 = 3;
constexpr int kEncodingUtf8Bom = 4;
constexpr int kEncodingShiftJis = 5;
constexpr int kEncodingBig5 = 6;
constexpr int kEncodingEucJp = 7;
constexpr int kEncodingBinary = 8;      // holds a 0 byte before its last byte
constexpr int kEncodingIso2022Jp = 9;   // never detected; only as a hint

// "Undefine", "ANSI", "Unicode", ... for -1..9; "" for any other number.
const char* getEncodingName(int encoding);
// The code page of an encoding (65001, 932, 950, 20932, 50220), 0 for the others.
uint32_t getEncodingCodePage(int encoding);

// Reads the whole regular file into `out` and returns the encoding used. Returns -1 with `out`
// unchanged when the path is not a regular file, cannot be opened or read, or its contents do
// not fit in memory (errno is then ENOMEM, else 0). An empty file gives an empty text and the
// hint (1 for hint -1).
int readTextFile(const std::filesystem::path& path, std::u16string& out, int hint = -1);
int readTextFile(const std::u16string& path, std::u16string& out, int hint = -1);
int readTextFile(const char16_t* path, std::u16string& out, int hint = -1);

// Decodes bytes and returns the encoding used. A byte-order mark (FF FE, FE FF, EF BB BF)
// overrides the hint; with hint -1 the encoding is detected. The text ends at its first 0
// character; an odd last byte of UTF-16 is dropped; invalid sequences give U+FFFD. For a hint
// without a decoder (above 9) `out` is left unchanged. The buffer is only read.
int decodeText(std::string_view bytes, std::u16string& out, int hint = -1);
int decodeText(const void* bytes, size_t size, std::u16string& out, int hint = -1);

// The encoding detection alone (never 1, 2, 4 or 9; byte-order marks are not looked at).
int detectEncoding(std::string_view bytes);

// Whether a path names an existing file or folder; errno is cleared when it does not.
bool fileExists(std::u16string_view path);
bool fileExistsA(const std::filesystem::path& path);

// UTF-8 to UTF-16, the form of the archive's text entries.
std::u16string utf8ToWide(std::string_view text);
