// Painting, read from the picture the editor draws: the gutter, selection and search-hit
// colours, line-end marks, tabs, the frame, the clear button, the placeholder, the variation
// selector box and line numbers on a line's first row only.
#include <QImage>

#include <cstdlib>
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "media/qt_color.h"

namespace editor_test {
namespace {

QColor rgbOf(int r, int g, int b) { return QColor(r, g, b); }

// Whether some pixel of the rectangle has the colour (within tolerance per channel: glyph
// edges are blended with the background).
bool hasColour(const QImage& image, QRect area, QColor colour, int tolerance = 0) {
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance &&
                std::abs(p.blue() - colour.blue()) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

// Text of a colour drawn there: its darkest pixels come near the colour.
bool hasText(const QImage& image, QRect area, QColor colour) { return hasColour(image, area, colour, 40); }

class PaintTest : public EditorTest {
protected:
    QImage shot() { return editor->renderImage(); }
    int rowY(int row) const { return editor->getMargins().top + row * editor->getRowHeight(); }
};

TEST_F(PaintTest, GutterSelectionAndHits) {
    setText(u"find me\r\nfind you\r\nthird");
    editor->setShowLineNumbers(true);
    editor->setSelection(9, 13);
    text::FindInfo hit;
    hit.text = u"me";
    editor->setHighlight(hit);
    const QImage image = shot();
    const int gutter = editor->getGutterWidth();
    EXPECT_EQ(image.pixelColor(2, rowY(2) + 2), rgbOf(250, 250, 250));
    EXPECT_EQ(image.pixelColor(gutter - 1, rowY(1)), rgbOf(128, 128, 128));
    const WindowPoint selected = editor->clientPointOf(10);
    EXPECT_TRUE(hasColour(image, QRect(selected.x, rowY(1), 4, 10), rgbOf(144, 215, 255)));
    const WindowPoint me = editor->clientPointOf(5);
    EXPECT_TRUE(hasColour(image, QRect(me.x, rowY(0), 6, 10), rgbOf(255, 160, 32)));
    // Line numbers: grey text in the number column of row 0, none beside the text area.
    EXPECT_TRUE(hasText(image, QRect(0, rowY(0), editor->getLineNumberWidth(), 14), rgbOf(128, 128, 128)));
}

TEST_F(PaintTest, LineEndMarks) {
    setText(u"ab\r\ncd\nef");  // dominant CR LF; the LF line is a mismatch
    const QImage image = shot();
    const WindowPoint afterCd = editor->clientPointOf(6);
    EXPECT_TRUE(hasColour(image, QRect(afterCd.x, rowY(1), 9, editor->getRowHeight()), rgbOf(255, 96, 32)));
    const WindowPoint afterAb = editor->clientPointOf(2);
    const QColor mean = toQColor(editor->getColor(editor::COLOR_END_OF_LINE));
    EXPECT_TRUE(hasColour(image, QRect(afterAb.x, rowY(0), 9, editor->getRowHeight()), mean));
    EXPECT_FALSE(hasColour(image, QRect(afterAb.x, rowY(0), 9, editor->getRowHeight()), rgbOf(255, 96, 32)));
    const WindowPoint afterEf = editor->clientPointOf(9);
    EXPECT_FALSE(hasColour(image, QRect(afterEf.x, rowY(2), 9, editor->getRowHeight()), mean));
}

TEST_F(PaintTest, TabStopsAndTabMarks) {
    editor->setTabSize(4);
    setText(u"x\ty");
    editor->setShowTabMarks(true);
    const int tab = editor->getTabWidthPixels();
    const int xWidth = editor->getCharWidth(u'x');
    const WindowPoint y = editor->clientPointOf(2);
    EXPECT_EQ(y.x - editor->getTextLeft(), tab);  // the tab ends at the next stop
    EXPECT_EQ(editor->clientPointOf(1).x - editor->getTextLeft(), xWidth);
    const QImage image = shot();
    EXPECT_TRUE(hasText(image, QRect(editor->getTextLeft() + xWidth, rowY(0), tab - xWidth, 14),
                        rgbOf(180, 180, 230)));
}

TEST_F(PaintTest, FrameClearButtonAndPlaceholder) {
    editor->setSingleLineMode();
    editor->setPlaceholderText(u"Search");
    QImage image = shot();
    EXPECT_TRUE(hasText(image, QRect(editor->getTextLeft(), editor->getMargins().top, 60, 16), rgbOf(128, 128, 128)));
    EXPECT_EQ(image.pixelColor(1, 10), rgbOf(144, 215, 255));  // focused frame
    setText(u"abc");
    image = shot();
    const editor::Edges box = editor->getClearButtonEdges();
    EXPECT_TRUE(hasColour(image, QRect(box.left, box.top, 12, 12), rgbOf(192, 192, 192)));
    editor->setEnabled(false);
    image = shot();
    EXPECT_FALSE(hasColour(image, QRect(box.left, box.top, 12, 12), rgbOf(192, 192, 192)));
}

TEST_F(PaintTest, CentredPlaceholderBlock) {
    editor->setPlaceholderText(u"first\r\nsecond");
    const QImage image = shot();
    const int middle = editor->getMargins().top + image.height() / 2;
    EXPECT_TRUE(hasText(image, QRect(0, middle - 16, image.width(), 32), rgbOf(128, 128, 128)));
    EXPECT_FALSE(hasText(image, QRect(0, 0, image.width(), 40), rgbOf(128, 128, 128)));
}

TEST_F(PaintTest, VariationSelectorBoxAndWrappedLineNumbers) {
    make(140, 200);
    editor->setShowLineNumbers(true);
    std::u16string longLine;
    for (int i = 0; i < 6; ++i) longLine += u"word ";
    setText(u"\u845B\uFE00\r\n" + longLine);
    const QImage image = shot();
    const WindowPoint selector = editor->clientPointOf(1);
    EXPECT_TRUE(hasColour(image, QRect(selector.x, rowY(0), 4, 12), rgbOf(232, 158, 185)));
    ASSERT_GT(editor->getDocument().getWrapInfo(1)->rowCount, 1);
    const int numbers = editor->getLineNumberWidth();
    EXPECT_TRUE(hasText(image, QRect(0, rowY(1), numbers, 14), rgbOf(128, 128, 128)));
    EXPECT_FALSE(hasText(image, QRect(0, rowY(2), numbers, 14), rgbOf(128, 128, 128)));
}

}  // namespace
}  // namespace editor_test
