#pragma once
// `dkit resources generate DIR`: every file of the kit's resources that is made by code (the
// pictures, strips and icons, the music and sound effects, the starter's floors and its 2D
// courtyard), written below DIR. The hand-written files (lists, scripts, texts) are not touched.
#include <filesystem>
#include <string>

#include "content_writers.h"

namespace resources_generate {

// Where the files go; the first failure stops the run and keeps its reason.
class Output {
public:
    explicit Output(std::filesystem::path root) : root(std::move(root)) {}
    const std::filesystem::path& getRoot() const { return root; }
    std::filesystem::path starter() const { return root / "starter"; }
    // Writes bytes atomically to root / relative (folders made); false after a failure.
    bool bytes(const std::string& relative, const std::string& content);
    // Saves a picture at root / relative: with alpha as drawn, or with `key` pixels made
    // transparent and the rest opaque (a key of kNoKey keeps the picture opaque).
    bool picture(const std::string& relative, content_writers::Picture& picture, bool withAlpha = false);
    bool keyed(const std::string& relative, content_writers::Picture& picture, unsigned key);
    bool failed() const { return !error.empty(); }
    const std::string& getError() const { return error; }
    void setError(std::string text) { error = std::move(text); }

private:
    bool prepare(const std::filesystem::path& path);
    std::filesystem::path root;
    std::string error;
};

// The magenta of the keyed pictures.
constexpr unsigned kKey = 0xFF00FF;

bool writePictures(Output& out);
// The overhead tiles, event marks and wall strip of the 2D maps and the automap, below
// root / base ("starter/" for the kit's starter project).
bool writeOverheadPictures(Output& out, const std::string& base);
bool writeProgramPictures(Output& out);
bool writeSounds(Output& out);
bool writeFloors(Output& out);

}  // namespace resources_generate
