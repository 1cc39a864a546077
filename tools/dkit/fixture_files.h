#pragma once
// Small writers shared by the editor's fixture projects: a file's bytes (its folders made), a
// hand-written UTF-8 list file with one record element a line, and a list file in the list
// writer's own form.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>

#include "foundation/text_conversion.h"

namespace dkit {

inline bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// "<?xml ...?>", then <root>, each record on its own tab-indented line, </root>; CR LF endings.
inline std::string list(const char* root, std::initializer_list<const char*> records) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + std::string(root) + ">\r\n";
    for (const char* record : records) text += std::string("\t") + record + "\r\n";
    return text + "</" + root + ">\r\n";
}

// A list file as the list writer leaves it: FF FE, the UTF-16 declaration, UTF-16LE text whose
// LF line ends become CR LF.
inline bool writeUtf16ListFile(const std::filesystem::path& file, const std::string& text) {
    std::string lines;
    for (char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    const std::u16string wide = toWide(lines);
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return writeText(file, bytes);
}

}  // namespace dkit
