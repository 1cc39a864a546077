/*
 * Checks how face names become font records: exact, case-sensitive lookup, the character set
 * picked for a face of several scripts, the mapping of Japanese names to families, and the values
 * a Font is built with. Two tests look names up in the shared FontManager, so they depend on the
 * fonts it knows; the script test adds its families to a manager of its own.
 */
#include <QFontDatabase>
#include <gtest/gtest.h>

#include "toolkit/font.h"
#include "toolkit/font_manager.h"

namespace font_test {
namespace {

using namespace toolkit;

TEST(Fonts, InstalledFacesAreFoundByTheirExactName) {
    FontManager& fonts = FontManager::getInstance();
    EXPECT_EQ(fonts.findFont(std::string("dejavu sans")), nullptr);
    EXPECT_EQ(fonts.findFont(std::string("No Such Face")), nullptr);
    const LogFont* found = fonts.findFont(std::string("DejaVu Sans"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->face, u"DejaVu Sans");
    EXPECT_EQ(found->height, 12);
    EXPECT_EQ(found->weight, 400);
}

TEST(Fonts, AFaceOfSeveralScriptsAnswersWithTheFirstSortingScript) {
    FontManager fonts;
    fonts.addFamily(u"Both", {QFontDatabase::Latin, QFontDatabase::Japanese});
    fonts.addFamily(u"Greek Only", {QFontDatabase::Greek});
    const LogFont* both = fonts.findFont(std::string("Both"));
    ASSERT_NE(both, nullptr);
    // Both scripts are registered, yet the record carries the Japanese set, 128, because
    // "Japanese" sorts before "Western".
    EXPECT_EQ(both->charSet, 128);
    EXPECT_EQ(fonts.findFont(std::string("Greek Only"))->charSet, 161);
    EXPECT_EQ(fonts.fontsByScript.count("Western"), 1u);
    EXPECT_EQ(fonts.fontsByScript.count("Japanese"), 1u);
}

TEST(Fonts, TheProgramsJapaneseFacesResolveToThePinnedFonts) {
    struct Case {
        std::u16string face;
        const char* family;
    };
    for (const Case& c : {Case{u"MS UI Gothic", "IPAGothic"}, Case{u"MS Mincho", "IPAMincho"},
                          Case{u"ＭＳ　ゴシック", "IPAGothic"}, Case{u"ＭＳ 明朝", "IPAMincho"}}) {
        EXPECT_EQ(mapFontFace(c.face).toStdString(), c.family);
        const LogFont* found = FontManager::getInstance().findFont(c.face);
        ASSERT_NE(found, nullptr);
        // The record keeps the name that was asked for, not the mapped family.
        EXPECT_EQ(found->face, c.face);
    }
    EXPECT_EQ(mapFontFace(u"Unknown Face").toStdString(), "DejaVu Sans");
}

TEST(Fonts, FontValuesTakeStyleFlagsAndHeight) {
    // Flag 1 gives weight 700 and flag 4 strike-out; flag 2, italic, is tried below.
    const Font bold(u"DejaVu Sans", 1 | 4, 20);
    EXPECT_EQ(bold.getLogFont().face, u"DejaVu Sans");
    EXPECT_EQ(bold.getLogFont().weight, 700);
    EXPECT_TRUE(bold.getLogFont().strikeOut);
    EXPECT_FALSE(bold.getLogFont().italic);
    EXPECT_EQ(bold.getLogFont().height, 20);
    EXPECT_EQ(bold.getQFont().pixelSize(), 20);
    const Font missing(u"No Such Face", 2, 9);
    EXPECT_EQ(missing.getLogFont().face, LogFont{}.face);
    EXPECT_TRUE(missing.getLogFont().italic);
}

}  // namespace
}  // namespace font_test
