#pragma once
// A font as the drawing code describes it (face, height, weight, italic, underline, strike-out,
// character set), turned into a QFont in one place. |height| is the pixel size. A face that is an
// installed family (exact name) is drawn with it; other faces go through one table: the Japanese
// Gothic and Mincho faces (the default GUI face "MS UI Gothic" included) map to IPAGothic and
// IPAMincho, everything else to DejaVu Sans, with fontconfig's fallback for missing glyphs.
#include <QFont>

#include <string>

struct LogFont {
    std::u16string face = u"MS UI Gothic";
    int height = 12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 128;

    bool operator==(const LogFont&) const = default;
};

// The installed family that stands for a face name.
QString mapFontFace(const std::u16string& face);
QFont toQFont(const LogFont& font);
// The same font with whole-pixel advances (fully hinted): the measure of dialog units and page
// templates, which stand for the classic system's rounded character widths, so that a layout
// does not change with the hinting the text is drawn with. Not for drawing: full hinting loses
// IPAGothic's "_" at the small sizes.
QFont toMeasuringQFont(const LogFont& font);
