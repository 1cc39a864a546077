#include "starter_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "run_dkit.h"
#include <vector>

namespace starter_support {

namespace fs = std::filesystem;

fs::path resourcesFolder() {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    return fs::path(source ? source : ".") / "resources";
}

void replaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
    std::string bytes = readBytes(file);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
    bytes.replace(at, from.size(), to);
    writeBytes(file, bytes);
}

fs::path copyFolder(const fs::path& from, const fs::path& scratch, const std::string& name) {
    const fs::path to = scratch / name;
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
}

std::map<std::string, fs::path> filesBelow(const fs::path& root) {
    std::map<std::string, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = entry.path();
    return files;
}

bool isGenerated(const std::string& relative) {
    const std::string ext = fs::path(relative).extension().string();
    for (const char* binary : {".png", ".bmp", ".wav", ".ogg", ".mid", ".map"})
        if (ext == binary) return true;
    // The companions of the generated maps.
    return ext == ".xml" && (relative.rfind("starter/Project/", 0) == 0 || relative.rfind("starter/Project2D/", 0) == 0);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace starter_support
