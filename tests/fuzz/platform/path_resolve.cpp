// Resolves arbitrary bytes as stored paths in a small tree made at start (mixed letter case,
// links inside and outside, a dangling link): every answer is an error naming the stored path
// or a path that stays inside the root once its links are followed.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/path_resolver.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
    fs::path base;
    fs::path root;
    std::string canonicalRoot;

    Tree() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-paths-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        base = pattern;
        root = base / "root";
        fs::create_directories(root / "Graphics");
        fs::create_directories(root / "Scripts/Sub");
        fs::create_directories(base / "outside");
        for (const char* file : {"Graphics/Town.PNG", "Graphics/town.png", "Scripts/Global.txt",
                                 "Scripts/Sub/A.txt", "\x83\x65.txt", "outside-name"})
            std::ofstream(root / file) << "x";
        fs::create_directory_symlink("Graphics", root / "Alias");
        fs::create_directory_symlink("../outside", root / "Out");
        fs::create_directory_symlink("/", root / "Top");
        fs::create_symlink("../outside/missing", root / "Dangling");
        fs::create_symlink("Scripts/Global.txt", root / "Link.txt");
        fs::create_symlink("Loop", root / "Loop");
        canonicalRoot = fs::canonical(root).string();
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

// The path with its links followed lies inside root. Names too long for the file system stop
// the canonical form; the part before them is checked, and after them no ".." may follow.
bool inside(fs::path path, const std::string& root) {
    std::error_code ec;
    for (fs::path rest;; path = path.parent_path()) {
        const std::string real = fs::weakly_canonical(path, ec).string();
        if (!ec) {
            for (const fs::path& part : rest)
                if (part == "..") return false;
            return real == root || real.rfind(root + "/", 0) == 0;
        }
        if (!path.has_relative_path()) return false;
        rest = path.filename() / rest;
    }
}

void check(const platform::PathResult& result, const std::string& root) {
    if (result) {
        if (!inside(result.path(), root)) std::abort();
    } else if (result.error().rfind("Stored path \"", 0) != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    static platform::PathResolver resolver(tree.root);
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    check(resolver.resolve(stored), tree.canonicalRoot);
    check(resolver.resolveForWrite(stored), tree.canonicalRoot);
    return 0;
}
