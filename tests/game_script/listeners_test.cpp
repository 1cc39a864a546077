// The listener and display-list functions: their answers, their errors, and the lifetime of
// listed pictures.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "game/script/script_graphics.h"
#include "media/graphics.h"

using Lines = std::vector<std::string>;

// Both scripts print one answer per call, in call order. The second add of a answers false as a
// duplicate, b goes through the System form into the same enterFrame list, and a under "click"
// counts as new because the type differs. In the second trace the repeated removal of a answers
// false, since the first one already took it out.
TEST_F(EngineScriptTest, ListenersAreKeptOncePerFunctionAndTypeAndOnlyFunctionsCount) {
    Script script;
    ASSERT_EQ(run(script,
                  u"function a() {} function b() {}"
                  u"trace(\"\" + addEventListener(\"enterFrame\", a) + \" \" + addEventListener(\"enterFrame\", a) + \" \""
                  u" + System.addEventListener(\"enterFrame\", b) + \" \" + addEventListener(\"click\", a)"
                  u" + \" \" + addEventListener(\"keyDown\", 5));"
                  u"trace(\"\" + removeEventListener(\"enterFrame\", a) + \" \" + System.removeEventListener(\"enterFrame\", a)"
                  u" + \" \" + removeEventListener(\"nothing\", b));"),
              "");
    EXPECT_EQ(take(), (Lines{"true false true true false", "true false false"}));
    const auto& map = script.getListenerMap();
    ASSERT_EQ(map.count(u"enterFrame"), 1u);
    EXPECT_EQ(map.at(u"enterFrame").size(), 1u);  // b, moved up
    EXPECT_EQ(map.count(u"keyDown"), 0u);         // a number makes no list
    EXPECT_EQ(map.count(u"nothing"), 1u);         // a function does, even when nothing is removed
}

// The same surface is offered three times: as a Graphics through addChild, again through
// Renderer.addObject, and as its own image. Each add answers true although one entry results, so
// the answer says the argument was acceptable, not that the list grew. Removing a picture that was
// not listed answers true as well.
TEST_F(EngineScriptTest, DisplayListHoldsEachPictureOnce) {
    Script script;
    ASSERT_EQ(run(script,
                  u"var g = new Graphics(4, 4);"
                  u"trace(\"\" + addChild(g) + \" \" + Renderer.addObject(g) + \" \" + addChild(g.getImage()));"
                  u"trace(\"\" + removeChild(new Image()) + \" \" + Renderer.removeObject(new Image()));"),
              "");
    EXPECT_EQ(take(), (Lines{"true true true", "true true"}));
    EXPECT_EQ(script.getDisplayList().size(), 1u);
}

// Each call runs in a fresh script, so an entry left in the display list or the listener map can
// come only from the failing call itself.
TEST_F(EngineScriptTest, WrongArgumentsAreReportedAndChangeNothing) {
    struct Case {
        const char16_t* call;
        const char* report;
    };
    for (const Case& c : {Case{u"addChild();", "The number of arguments is invalid."},
                          Case{u"addChild(5);", "the parameter must be a Graphics or Image object."},
                          Case{u"removeChild(new Rectangle());", "the parameter must be a Graphics or Image object."},
                          Case{u"addEventListener(\"enterFrame\");", "The number of arguments is invalid."},
                          Case{u"var g = new Graphics(4, 4); g.drawImage();", "Not enough arguments."},
                          Case{u"var g = new Graphics(4, 4); g.drawImage(3);", "the first parameter must be a Graphics or Image object."},
                          Case{u"var g = new Graphics(4, 4); g.drawString(\"x\", 1);", "The number of arguments is invalid."}}) {
        Script script;
        const std::string report = run(script, c.call);
        // The expected text is searched for inside the report, so wording around it does not
        // matter.
        EXPECT_NE(report.find(c.report), std::string::npos) << toMultiByte(c.call) << ": " << report;
        EXPECT_TRUE(script.getDisplayList().empty());
        EXPECT_TRUE(script.getListenerMap().empty());
    }
}

// A bare Interpreter still finds both functions, but they answer false instead of raising an
// error. The steps run by hand here because the object is not a Script.
TEST_F(EngineScriptTest, PlainInterpreterHasNoRegistries) {
    Interpreter plain;
    plain.setIncludeGlobalScript(false);
    plain.compileScript(u"function f() {} trace(\"\" + addEventListener(\"enterFrame\", f) + \" \" + addChild(new Image()));");
    plain.build();
    plain.runToEnd();
    EXPECT_EQ(take(), (Lines{"false false"}));
}

// Follows who keeps a picture alive: first the display list on its own, then nobody. Collection is
// forced at each stage, so a missing or an extra owner shows at once.
TEST_F(EngineScriptTest, ListedPicturesOutliveTheirScriptValues) {
    Script script;
    ASSERT_EQ(run(script,
                  u"var kept = new Image(); addChild(kept);"
                  u"function list() { var g = new Graphics(4, 4); g.setFillColor(0xFF0000); g.fillRect(0, 0, 4, 4);"
                  u"  addChild(g.getImage()); }"
                  u"list();"
                  u"function drop() { removeChild(kept); kept = null; }"),
              "");
    ASSERT_EQ(script.getDisplayList().size(), 2u);
    // A weak pointer, so the test does not become an owner itself. Index 0 is kept, which was
    // added before list() ran.
    std::weak_ptr<Image> keptImage = script.getDisplayList()[0];
    script.collectGarbage();
    // The surface's only owner is the list now; drawing it reads live memory.
    ::Graphics screen(8, 8);
    drawDisplayList(script, screen);
    // The mask drops the top byte, leaving the red set by setFillColor to compare.
    EXPECT_EQ(screen.getImage().getBitmap().getPixel(1, 1) & 0xFFFFFFu, 0xFF0000u);
    // drop() takes the picture off the list and also clears the variable. Both are needed before
    // collection can free it.
    ASSERT_TRUE(script.callFunction(u"drop", {}, false));
    script.collectGarbage();
    EXPECT_EQ(script.getDisplayList().size(), 1u);
    EXPECT_TRUE(keptImage.expired());
}
