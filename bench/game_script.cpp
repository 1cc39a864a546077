// The engine classes on their hot paths: a script frame drawing 1,000 colour-keyed sprites
// (against the same calls made from C++), the call overhead of a bound member against a bare
// global native, the display list onto the screen, one frame of a waiting novel scene, and a
// JScript evaluation. Offscreen, on the calling thread. Prints figure, target and ratio; exits 1
// when a figure misses.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "figure_report.h"
#include "foundation/text_conversion.h"
#include "game/script/jscript.h"
#include "game/script/script_engine.h"
#include "game/windows/game_settings.h"
#include "game/windows/novel_window.h"
#include "in_turn.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "media/qt_startup.h"
#include "media/script_threads.h"
#include "median_time.h"
#include "platform/clock.h"
#include "script/class_registry.h"
#include "script/interpreter.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace {

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "bench_game_script";

// A 256 x 256 sheet of 32 x 32 sprites on a magenta key.
void writeSheet() {
    Bitmap sheet;
    sheet.create(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            sheet.setPixel(x, y, (x % 32 < 4 || y % 32 < 4) ? 0xFFFF00FFu : 0xFF000000u | static_cast<uint32_t>(x * 256 + y));
    sheet.saveAs(toWide((kFolder / "sheet.png").string()));
}

int answerOne(Interpreter& vm) {
    vm.setReturnValue(OperandData(1));
    return 0;
}

void sprites() {
    Script script;
    script.setIncludeGlobalScript(false);
    script.compileScript(
        u"var screen = new Graphics(640, 480); var sheet = new Image(); sheet.load(\"sheet.png\");"
        u"sheet.setColorKey(0xFF00FF); var dst = new Rectangle(); var src = new Rectangle(32, 32, 32, 32);"
        u"function frame() { screen.clear(); for (var i = 0; i < 1000; i++) {"
        u"  dst.set((i * 37) % 608, (i * 53) % 448, 32, 32); screen.drawImage(sheet, dst, src); } }");
    script.runToEnd();
    Graphics screen(640, 480);
    Image sheet;
    sheet.load(u"sheet.png");
    sheet.getBitmap().setColorKey(0xFF00FF);
    sheet.setColorKeyEnabled(true);
    // The script's frame and the same drawing from C++ timed in turn (bench/in_turn.h): timed one
    // after the other in wall time, the two saw different moments of the shared machine and
    // their ratio, 1.11-1.18x, reached 1.71x in one run of the same build.
    const InTurnTimes times = timeInTurn(
        2, 21, {[&] { script.callFunction(u"frame", {}, false); }}, {[&] {
            screen.fillRectAlpha(Rect(0, 0, 640, 480), 0, 255);
            for (int i = 0; i < 1000; ++i)
                screen.drawImage(sheet, Rect((i * 37) % 608, (i * 53) % 448, 32, 32), Rect(32, 32, 32, 32));
        }});
    reportFigure("script frame, 1,000 keyed sprites (CPU)", times.ours, 6.0, "ms");
    std::printf("%-44s %10.2f ms\n", "the same drawing from C++", times.reference);
    reportRatio("script / native, in turn (CPU)", times.ours, times.reference, 1.5);
}

// A compiled script whose function frame() makes `call` a million times.
std::unique_ptr<Script> loopScript(const std::u16string& setup, const std::u16string& call) {
    auto script = std::make_unique<Script>();
    script->setIncludeGlobalScript(false);
    script->compileScript(setup + u"function frame() { for (var i = 0; i < 1000000; i++) { " + call + u" } }");
    script->runToEnd();
    return script;
}

void callOverhead() {
    registerGlobalFunction(&answerOne, "answerOne");
    const std::unique_ptr<Script> loops[] = {loopScript(u"", u""),
                                             loopScript(u"var r = new Rectangle(1, 2, 3, 4);", u"r.getX();"),
                                             loopScript(u"", u"answerOne();"), loopScript(u"", u"Key.isDown(65);")};
    const auto frame = [](Script& script) { return [&script] { script.callFunction(u"frame", {}, false); }; };
    // The empty loop and the three calls timed in turn (bench/in_turn.h): timed one after the
    // other, each saw another moment of the shared machine, and the bound call's ratio, a
    // difference of two such times over another, moved by twice as much as either.
    const std::vector<double> ms =
        timeEachInTurn(1, 11, {frame(*loops[0]), frame(*loops[1]), frame(*loops[2]), frame(*loops[3])});
    // Milliseconds per million calls are nanoseconds per call.
    const double bound = ms[1] - ms[0];
    const double native = ms[2] - ms[0];
    std::printf("%-44s %10.2f ns\n", "bound member r.getX()", bound);
    std::printf("%-44s %10.2f ns\n", "bare global native", native);
    std::printf("%-44s %10.2f ns\n", "Key.isDown(65)", ms[3] - ms[0]);
    reportTime("bound / native, in turn (CPU)", native > 0 ? bound / native : 0.0, 2.0, "x");
}

void displayList() {
    Script script;
    for (int i = 0; i < 100; ++i) {
        auto image = std::make_shared<Image>();
        image->create(64, 64);
        image->setPosition((i * 41) % 576, (i * 29) % 416);
        if (i % 2 == 0) {
            image->getBitmap().setColorKey(0);
            image->setColorKeyEnabled(true);
        } else {
            image->setOpacity(0.5);
        }
        script.getDisplayList().push_back(image);
    }
    Graphics screen(640, 480);
    // Thread CPU time after untimed draws (bench/in_turn.h with one side): the wall-time median
    // of the first 51 draws also counted whatever else had the core meanwhile. The timed draws
    // fault no pages (the screen is cleared when made) and allocate nothing.
    const double ms = timeEachInTurn(5, 51, {[&] { drawDisplayList(script, screen); }})[0];
    reportFigure("drawDisplayList, 100 pictures of 64 x 64 (CPU)", ms, 1.5, "ms");
}

void novelFrame() {
    auto formula = std::make_unique<FormulaData>();
    formula->setId(1);
    formula->setName(u"always");
    formula->setFormula(u"1");
    FormulaDatabase::getInstance().insert(std::move(formula), 0);
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    game::GameSettings::getInstance().setTextSpeed(10);
    game::NovelWindow window;
    window.setScript(u"<msg text=\"one\\ntwo\\nthree\\nfour\\nfive\\nsix\" cond=\"@formula/always\"/>");
    window.setFocused(true);
    for (int i = 0; i < 20; ++i) {
        clock->advance(16);
        window.update();
    }
    Graphics screen(640, 480);
    const double us = medianMicroseconds(201, [&] {
        window.update();
        window.paint(screen);
    });
    reportFigure("novel frame, waiting 6-line message", us / 1000.0, 0.5, "ms");
}

void jscript() {
    std::ofstream(kFolder / "calc.js") << "function twice(s) { return s + s; }\n";
    game::JScript js;
    js.load(u"calc.js");
    const double us = medianMicroseconds(1001, [&] { js.executeStatement(u"twice('ab')"); });
    reportFigure("JScript twice('ab')", us, 100.0, "us");
}

}  // namespace

int main() {
    media::ensureGuiApplication();
    std::filesystem::create_directories(kFolder);
    picture_io::setProjectFolder(kFolder);
    setScriptProjectFolder(kFolder);
    setScriptInputState(std::make_shared<KeyStateTable>());
    initScriptLibrary();
    game::ScriptEngine::registerClasses();
    writeSheet();
    sprites();
    callOverhead();
    displayList();
    novelFrame();
    jscript();
    std::filesystem::remove_all(kFolder);
    return figureStatus();
}
