/*
 * Converts paths to UTF-16 and reads files whole in binary mode; a file that cannot be opened
 * yields an empty string.
 */
#pragma once
// Small helpers of the text library's tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/text_conversion.h"

inline std::u16string widePath(const std::filesystem::path& path) { return toWide(path.string()); }

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
