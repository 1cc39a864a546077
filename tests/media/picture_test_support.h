/*
 * Gives the picture tests an empty folder to write files into, and turns files and surfaces back
 * into byte strings that can be compared whole; folders are emptied when asked for, not after use.
 */
#pragma once
// Small helpers shared by the picture tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "media/bitmap.h"

// The process id keeps test programs running side by side apart. A second call with the same name
// in one process wipes what the first one left.
inline std::filesystem::path scratchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("media_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // a test loads the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::u16string u16(const std::filesystem::path& path) { return path.u16string(); }

// The surface's bytes, row by row without padding.
inline std::string surfaceBytes(const Bitmap& bitmap) {
    std::string out;
    // A surface 3 pixels wide gives 12 bytes a row, whatever its stride.
    for (int y = 0; y < bitmap.getHeight(); ++y)
        out.append(reinterpret_cast<const char*>(bitmap.getBits()) + y * bitmap.getStride(),
                   static_cast<size_t>(bitmap.getWidth()) * 4);
    return out;
}

// The outside picture suites, or an empty path when they are not on this machine.
inline std::filesystem::path testdataFolder() {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    if (!source) return {};
    for (const char* relative : {"../shared/testdata", "../../shared/testdata"}) {
        std::filesystem::path folder = std::filesystem::path(source) / relative;
        if (std::filesystem::is_directory(folder)) return folder;
    }
    return {};
}
