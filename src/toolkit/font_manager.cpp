/*
 * Groups the installed font families by script and answers a face name with a LogFont. getInstance
 * fills the groups through addFamily on the first call made with an application object in place.
 * findFont searches those groups first and then makes entries of its own for faces that map to one
 * of two Japanese fonts.
 */
#include "toolkit/font_manager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QStringList>


#include "foundation/text_conversion.h"

namespace toolkit {

namespace {

struct ScriptName {
    QFontDatabase::WritingSystem system;
    const char* name;
    int charSet;
};

// addFamily files families under these names with these character sets; a writing system without a
// row here is ignored.
constexpr ScriptName kScripts[] = {
    {QFontDatabase::Latin, "Western", 0},
    {QFontDatabase::Japanese, "Japanese", 128},
    {QFontDatabase::Korean, "Hangul", 129},
    {QFontDatabase::SimplifiedChinese, "CHINESE_GB2312", 134},
    {QFontDatabase::TraditionalChinese, "CHINESE_BIG5", 136},
    {QFontDatabase::Greek, "Greek", 161},
    {QFontDatabase::Vietnamese, "Vietnamese", 163},
    {QFontDatabase::Hebrew, "Hebrew", 177},
    {QFontDatabase::Arabic, "Arabic", 178},
    {QFontDatabase::Cyrillic, "Cyrillic", 204},
    {QFontDatabase::Thai, "Thai", 222},
    {QFontDatabase::Symbol, "Symbol", 2},
};

}  // namespace

int FontData::indexOf(const std::u16string& faceName) const {
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].face == faceName) return static_cast<int>(i);
    }
    return -1;
}

// An unknown name gives -1, which is raised to 0, so the first entry is selected.
void FontData::select(const std::u16string& faceName) { selected = std::max(indexOf(faceName), 0); }

FontManager& FontManager::getInstance() {
    static FontManager* instance = new FontManager;
    // Filled once an application object exists (objects may be made before it).
    static bool filled = false;
    if (!filled && QGuiApplication::instance()) {
        filled = true;
        for (const QString& family : QFontDatabase::families()) {
            WritingSystems systems;
            for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family)) {
                systems.push_back(static_cast<int>(system));
            }
            instance->addFamily(family.toStdU16String(), systems);
        }
    }
    return *instance;
}

// A family gets one entry per matching script: one with Latin and Greek is stored under "Western"
// with character set 0 and under "Greek" with 161.
void FontManager::addFamily(const std::u16string& family, const WritingSystems& systems) {
    for (const ScriptName& script : kScripts) {
        if (std::find(systems.begin(), systems.end(), static_cast<int>(script.system)) == systems.end()) {
            continue;
        }
        LogFont font;
        font.face = family;
        font.height = 12;
        font.weight = 400;
        font.charSet = script.charSet;
        fontsByScript[script.name].fonts.push_back(font);
    }
}

const LogFont* FontManager::findFont(const std::string& faceName) { return findFont(toWide(faceName)); }

// A pointer into a script's list holds only until addFamily adds to that list, since the vector
// may move its entries. Entries in mappedFaces keep their address.
const LogFont* FontManager::findFont(const std::u16string& faceName) {
    // The map is sorted by script name and the first match wins: a face under both "Japanese" and
    // "Western" is answered with character set 128. The match also becomes that script's selected
    // entry.
    for (auto& [script, data] : fontsByScript) {
        if (data.indexOf(faceName) != -1) {
            data.select(faceName);
            return &data.getSelected();
        }
    }
    const QString mapped = mapFontFace(faceName);
    if (mapped != QLatin1String("IPAGothic") && mapped != QLatin1String("IPAMincho")) return nullptr;
    // The entry is filled in on the first request only; later requests for the face get the same
    // one.
    auto [it, inserted] = mappedFaces.try_emplace(faceName);
    if (inserted) {
        it->second.face = faceName;
        it->second.height = 12;
        it->second.weight = 400;
        it->second.charSet = 128;
    }
    return &it->second;
}

}  // namespace toolkit
