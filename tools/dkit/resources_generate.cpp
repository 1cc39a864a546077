// dkit resources generate: the files of the kit made by code, and the Output they go through.
#include "resources_generate.h"

#include <cstdio>

#include "dkit_commands.h"
#include "foundation/text_conversion.h"
#include "media/qt_startup.h"
#include "platform/atomic_save.h"

namespace resources_generate {

// Makes the parent folders before a write. Refusing once an error is set keeps the first reason,
// since no later write gets far enough to replace it.
bool Output::prepare(const std::filesystem::path& path) {
    if (failed()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool Output::bytes(const std::string& relative, const std::string& content) {
    const std::filesystem::path path = root / relative;
    if (!prepare(path)) return false;
    // The returned value is the reason of a failure; an empty one means that the file was saved.
    if (const auto reason = platform::saveFileAtomically(path, content)) {
        error = "cannot write " + path.string() + ": " + *reason;
        return false;
    }
    return true;
}

bool Output::picture(const std::string& relative, content_writers::Picture& picture, bool withAlpha) {
    const std::filesystem::path path = root / relative;
    if (!prepare(path)) return false;
    if (!picture.save(path, withAlpha)) {
        error = "cannot write " + path.string() + ": " + toMultiByte(picture.bitmap.getLastError());
        return false;
    }
    return true;
}

bool Output::keyed(const std::string& relative, content_writers::Picture& picture, unsigned key) {
    const std::filesystem::path path = root / relative;
    if (!prepare(path)) return false;
    // Save failures leave their reason in the picture's bitmap, so it is read from there before
    // the caller lets the picture go.
    if (!picture.saveKeyed(path, key)) {
        error = "cannot write " + path.string() + ": " + toMultiByte(picture.bitmap.getLastError());
        return false;
    }
    return true;
}

namespace {

int generate(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("resources generate");
    media::ensureGuiApplication();
    // Made absolute once, so that a relative DIR is resolved against the folder the command was
    // started in.
    Output out(std::filesystem::absolute(args[0]));
    // Floors come last: their writers record the pictures they found, so those must exist.
    const bool ok = writePictures(out) && writeProgramPictures(out) && writeSounds(out) && writeFloors(out);
    // The && chain stops at the first writer that answers false. A writer may do so without
    // setting an error, hence the general message.
    if (!ok) return dkit::fail(out.failed() ? out.getError() : "cannot write below " + args[0]);
    return 0;
}

// The constructor of this object runs during static initialisation and hands over `generate`;
// nothing else here calls it.
const dkit::Registration resourcesGenerateRegistration({
    "resources generate", "resources generate DIR",
    "Writes every generated file of the kit's resources below DIR (normally resources/): the starter\n"
    "project's pictures, music, sound effects, floors B1-B3 and the courtyard, the editor's tool-bar\n"
    "strips and the program icons. Hand-written files are never touched; each file is written\n"
    "atomically and the first failure stops the run.",
    generate});

}  // namespace

}  // namespace resources_generate
