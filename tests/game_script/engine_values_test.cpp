// The small engine classes, the binding's conversions and what `new` makes, read by scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"
#include "foundation/string_table.h"
#include "game/script/script_graphics.h"
#include "media/bitmap.h"
#include "script/sq_class_def.h"

using Lines = std::vector<std::string>;

TEST_F(EngineScriptTest, ConstantsInputAndSettingsAsScriptsSeeThem) {
    // 'Z' is key code 90, the value Key.A prints below. 'Q' is 81, the one key held down, so code
    // 82 answers false, as do the out-of-range key 300 and mouse button -1.
    input->setActionKey(1, 'Z');
    input->press('Q');
    input->setMouse(12, 34);
    Script script;
    ASSERT_EQ(run(script,
                  u"trace(\"\" + TextAlign.LEFT + \" \" + TextAlign.RIGHT + \" \" + TextAlign.CENTER);"
                  u"trace(\"\" + Direction.NORTH + \" \" + Direction.EAST + \" \" + Direction.SOUTH + \" \" + Direction.WEST);"
                  u"trace(\"\" + Key.LEFT + \" \" + Key.UP + \" \" + Key.RIGHT + \" \" + Key.DOWN);"
                  u"trace(\"\" + Key.A + \" \" + Key.B + \" \" + Key.X + \" \" + Key.Y + \" \" + Key.START);"
                  u"trace(\"\" + Keyboard.BACKSPACE + \" \" + Mouse.LEFT + \" \" + Mouse.RIGHT + \" \" + Mouse.x() + \" \" + Mouse.y());"
                  u"trace(\"\" + Event.ENTER_FRAME + \" \" + MouseEvent.CLICK + \" \" + KeyboardEvent.KEY_DOWN);"
                  u"trace(\"\" + Key.isDown(81) + \" \" + Key.isTyped(81) + \" \" + Key.isRepeat(81) + \" \" + Key.isDown(82) + \" \" + Key.isDown(300) + \" \" + Mouse.isClick(-1));"
                  u"Key.setRepeatTimer(99999); Key.setRepeatClearTimer(-5);"
                  u"trace(\"\" + Renderer.getWidth() + \" \" + Renderer.getHeight() + \" \" + GameSettings.getResolution() + \" \" + Graphics.getDefaultFontSize());"),
              "");
    EXPECT_EQ(take(), (Lines{"0 2 6", "1 2 4 8", "37 38 39 40", "90 193 196 195 202", "8 1 2 12 34",
                             "enterFrame click keyDown", "true true true false false false", "640 480 640x480 20"}));
    // The repeat timers are limited so that the poll's clock arithmetic cannot overflow.
    EXPECT_EQ(input->getRepeatInterval(), 60000u);
    // The script passed 99999 and -5, which are limited to 60000 and 0 rather than refused.
    EXPECT_EQ(input->getRepeatDelay(), 0u);
}

TEST_F(EngineScriptTest, StringTableAddsUnknownKeysAndStoresTexts) {
    Script script;
    ASSERT_EQ(run(script, u"trace(StringTable.get(\"Not a key yet\")); StringTable.set(\"[hero]\", \"Alice\");"
                          u"trace(StringTable.get(\"[hero]\"));"),
              "");
    // A key that has no text yet answers itself, and the lookup also stores it, which the contains
    // check below confirms. The bracketed key answers the text just set.
    EXPECT_EQ(take(), (Lines{"Not a key yet", "Alice"}));
    EXPECT_TRUE(StringTable::getInstance().contains(u"Not a key yet"));
}

TEST_F(EngineScriptTest, RectangleConstructionConversionsAndRefusedCounts) {
    Script script;
    ASSERT_EQ(run(script, u"var r = new Rectangle(1, 2, 3, 4); trace(r.toString());"
                          u"var e = new Rectangle(); trace(e.toString()); trace(e.set(5, 6, 7, 8));"
                          u"e.setX(2.9); e.setY(-2.9); trace(\"\" + e.getX() + \" \" + e.getY());"),
              "");
    // Fractions are cut toward zero, not rounded down: 2.9 becomes 2 and -2.9 becomes -2. The lone
    // "1" is what set answers when its four arguments are accepted.
    EXPECT_EQ(take(), (Lines{"1, 2, 3, 4", "0, 0, 0, 0", "1", "2 -2"}));
    Script refused;
    EXPECT_EQ(run(refused, u"var r = new Rectangle(); trace(\"\" + r.set(1, 2, 3)); trace(r.toString());"),
              "Rectangle.set is passed invalidate args\n");
    // The refused call is reported, answers 0 and changes nothing.
    EXPECT_EQ(take(), (Lines{"0", "0, 0, 0, 0"}));
}

// The setters answer the value they replace, so one trace line shows both the old state and the
// effect of the call. The traced numbers therefore depend on the order of the calls in the script.
TEST_F(EngineScriptTest, GraphicsColoursFontAndSizes) {
    Script script;
    ASSERT_EQ(run(script,
                  u"var g = new Graphics(8, 8);"
                  u"trace(\"\" + g.setTextColor(0xFF0000) + \" \" + g.setTextColor(0x00FF00));"
                  u"trace(\"\" + g.setFillColor(0xFF0000) + \" \" + g.setFillColor(0x80FF0000));"
                  u"trace(\"\" + g.getFontSize() + \" \" + g.setFontSize(12) + \" \" + g.getFontSize() + \" \" + g.setFontSize(100000) + \" \" + g.getFontSize());"
                  u"g.setFontSize(0); trace(\"\" + g.getFontSize() + \" \" + g.setFontSize(-30) + \" \" + g.getFontSize() + \" \" + g.setFontSize(-100000) + \" \" + g.getFontSize());"
                  u"g.setSize(4, 4); trace(\"\" + g.getWidth() + \" \" + g.getFontSize() + \" \" + g.setTextColor(0));"
                  u"var big = new Graphics(5000, 10); var none = new Graphics(-3, 0); trace(\"\" + big.getWidth() + \" \" + none.getWidth() + \" \" + none.getHeight());"
                  u"var i = new Image(); trace(\"\" + i.getWidth() + \" \" + i.saveAs(\"x.png\"));"),
              "");
    // Colours come back with red in the low byte, so 0xFF0000 reads as 255. Font sizes are limited
    // to the range -1024 to 1024, with 0 and negative sizes kept: 100000 becomes 1024 and -100000
    // becomes -1024. After setSize the font size is 20 and the text colour white again. A width of
    // 5000 is cut to 4096, and -3 becomes 0. An empty Image has width 0 and its saveAs answers
    // false.
    EXPECT_EQ(take(), (Lines{"16777215 255", "0 255", "20 20 12 12 1024", "0 0 -30 -30 -1024", "4 20 16777215", "4096 0 0", "0 false"}));
}

TEST_F(EngineScriptTest, UnsignedParametersReduceModulo2To32) {
    // The colour key of a listed Image shows what the adaptor passed.
    struct Case {
        const char16_t* value;
        uint32_t key;
    };
    // The key keeps the low 24 bits of the converted number. 4278255615 is 0xFF00FFFF and leaves
    // 0x00FFFF; 4294967301 is 2^32 + 5 and wraps to 5; -2.9 is cut to -2, wraps to 0xFFFFFFFE and
    // leaves 0xFFFFFE. The square root of -1 is not a number and gives 0.
    for (const Case& c : {Case{u"4278255615", 0x00FFFFu}, Case{u"-1", 0xFFFFFFu}, Case{u"Math.sqrt(-1)", 0u},
                          Case{u"4294967301", 5u}, Case{u"-2.9", 0xFFFFFEu}}) {
        Script script;
        // addChild puts the image on the display list, where the test can reach it from C++. A new
        // Script for each case keeps that list at one entry, so index 0 is the image of this case.
        ASSERT_EQ(run(script, u"var i = new Image(); i.setColorKey(" + std::u16string(c.value) + u"); addChild(i);"), "");
        ASSERT_EQ(script.getDisplayList().size(), 1u);
        EXPECT_EQ(script.getDisplayList()[0]->getBitmap().getColorKey(), c.key) << toMultiByte(c.value);
    }
    // Calling the conversion directly checks the full 32 bits, since the colour key above hides
    // the top byte.
    EXPECT_EQ(script_binding::toUint32Modulo(-1.0), 4294967295u);
    EXPECT_EQ(script_binding::toUint32Modulo(std::nan("")), 0u);
}
