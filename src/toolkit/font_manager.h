#pragma once
// The process-wide font cache: the installed families by script (Windows script names, in their
// sort order), answering a face name with its LogFont, or null when it is not installed. Faces
// the face table maps to IPAGothic or IPAMincho (the Japanese faces the programs name) are
// answered too, so their text draws with the pinned Japanese fonts.
#include <map>
#include <string>
#include <vector>

#include "media/log_font.h"

namespace toolkit {

struct FontData {
    std::vector<LogFont> fonts;
    int selected = 0;

    // Index of the first entry whose face equals the name exactly, or -1.
    int indexOf(const std::u16string& faceName) const;
    void select(const std::u16string& faceName);
    const LogFont& getSelected() const { return fonts.at(static_cast<size_t>(selected)); }
};

class FontManager {
public:
    // Writing systems of a family (QFontDatabase::WritingSystem values).
    using WritingSystems = std::vector<int>;

    // The instance, filled from QFontDatabase on the first use once a QGuiApplication exists
    // (main thread).
    static FontManager& getInstance();
    FontManager() = default;

    // Enters the family under each script it supports that has a Windows script name.
    void addFamily(const std::u16string& family, const WritingSystems& systems);
    // The cached LogFont of the face (exact name), or null; owned by the cache.
    const LogFont* findFont(const std::string& faceName);
    const LogFont* findFont(const std::u16string& faceName);

    std::map<std::string, FontData> fontsByScript;

private:
    std::map<std::u16string, LogFont> mappedFaces;
};

}  // namespace toolkit
