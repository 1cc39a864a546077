#pragma once
// Small writers shared by the editor's fixture projects: a file's bytes (its folders made) and a
// hand-written UTF-8 list file with one record element a line.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>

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

}  // namespace dkit
