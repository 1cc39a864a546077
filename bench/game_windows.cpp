// The in-game windows on their hot paths: a full message page (set, lay out, paint), building
// message-table texts into pages, parsing a novel script (against pugixml), long menus and
// lists, and one frame of a window tree at two screen sizes. Offscreen, real fonts, after a warm-up.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/game_label.h"
#include "game/windows/game_list.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/novel_script_parser.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "median_time.h"
#include "platform/recording_notifier.h"
#include "ratio_reporter.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
// Guards BM_NovelPugixml, which is compiled and registered only when the header is found.
#define KIT_HAVE_PUGIXML 1
#endif

namespace {

// Six rows of mixed Japanese and Latin text, two colour spans and one pause mark.
const std::u16string kPage =
    u"勇者よ、よく来た。The king looks at you with tired eyes.\n"
    u"北の洞窟に<font color=\"#FF4040\">魔王の剣</font>が眠っているという。\\.\n"
    u"Bring it back before the next full moon, and the realm\n"
    u"will remember your name. 報酬は<font color=\"#40FF40\">1000 gold</font>だ。\n"
    u"Take this map and these potions for the road ahead.\n"
    u"気をつけて行くがよい。May the light guide you.";

// Shared inputs of the benchmarks, at namespace scope because a benchmark function receives only
// its state. buildTexts fills them once, before the benchmarks run, and they are only read
// afterwards.
std::vector<std::u16string> tableTexts;
std::u16string novelText;
std::string novelBytes;

// Installs new settings for the whole process; they stay until the next call. Windows whose bounds
// come from layoutMetrics() have to be built after it.
void setScreen(float scale, double aspect) {
    auto settings = std::make_shared<game::SettableWindowSettings>();
    settings->layout = game::computeLayoutMetrics(scale, aspect);
    game::setWindowSettings(settings);
}

void buildTexts() {
    // The table texts below start with this key, so it is defined before they are used.
    StringTable::getInstance().set(u"[name]", u"Aria");
    for (int i = 0; i < benchSize(500, 5); ++i) {
        // The doubled backslashes put a literal backslash and letter into the text, not a control
        // character. With the font tag, the entity, the character reference and the playse tag, a
        // text exercises several kinds of markup at once.
        std::u16string text = u"[name] found <font color=\"#FFD700\" size=\"12\">" + toWide(std::to_string(i)) +
                              u" gold</font> in the chest.\\nThe lid creaks &amp; the torch flickers.\\. "
                              u"<playse src=\"Audio/SE/chest&#x41;\"/>宝箱の中に古い地図があった。\\!"
                              u"\\fThe map shows a path through the marsh, past the old mill and the ";
        tableTexts.push_back(std::move(text));
    }
    novelText = u"<novel>\n";
    // Whole blocks are appended until the text has at least 50,000 UTF-16 units, so it ends
    // slightly above that. The label takes the length before its block is added, which keeps names
    // distinct: the first is scene8, since the opening line has 8 characters.
    while (novelText.size() < 50000) {
        novelText += u"  <label name=\"scene" + toWide(std::to_string(novelText.size())) + u"\"/>\n"
                     u"  <msg speaker=\"Aria &amp; Ben\">The wind howls over the hills. 風が丘を渡る。</msg>\n"
                     u"  <menu><item jump=\"a\">Go on</item><item jump=\"b\">Turn back</item></menu>\n"
                     u"  <playse src=\"Audio/SE/wind\"/><!-- a comment -->\n";
    }
    novelText += u"</novel>\n";
    // The same text as raw bytes, two per UTF-16 unit, in the machine's byte order.
    // BM_NovelPugixml reads them as little-endian, so the two agree on a little-endian machine.
    novelBytes.assign(reinterpret_cast<const char*>(novelText.data()), novelText.size() * 2);
}

void BM_BuildTablePages(benchmark::State& state) {
    for (auto _ : state) {
        // One iteration goes through the whole table, so the reported time is for all texts
        // together, not for one.
        for (const std::u16string& text : tableTexts)
            for (const std::u16string& part : game::splitMessagePages(text, true)) {
                game::MessagePage page(part, true);
                benchmark::DoNotOptimize(page.text.data());
            }
    }
}
BENCHMARK(BM_BuildTablePages)->Unit(benchmark::kMillisecond);

// Parsing only: the trees of both parsers are freed outside the timed part.
void BM_NovelParse(benchmark::State& state) {
    for (auto _ : state) {
        // Held by pointer so that reset() can free the tree while the timer is paused; a local
        // object would be destroyed inside the timed part.
        auto parser = std::make_unique<game::NovelScriptParser>();
        if (!parser->parse(novelText)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parser->getRoot());
        state.PauseTiming();
        parser.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NovelParse)->Unit(benchmark::kMillisecond);

#ifdef KIT_HAVE_PUGIXML
void BM_NovelPugixml(benchmark::State& state) {
    for (auto _ : state) {
        auto document = std::make_unique<pugi::xml_document>();
        // There is no byte order mark, so the encoding is named explicitly. In pugixml's default
        // char mode the conversion to UTF-8 is part of the measured time.
        if (!document->load_buffer(novelBytes.data(), novelBytes.size(), pugi::parse_default, pugi::encoding_utf16_le))
            state.SkipWithError("pugixml parse failed");
        benchmark::DoNotOptimize(document->first_child());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NovelPugixml)->Unit(benchmark::kMillisecond);
#endif

// A root with a revealing message window, a titled menu, a 20-row list with a scroll bar and a
// title with gaps, a three-column table and a label; one frame is update plus paint.
void frameAt(benchmark::State& state, float scale, double aspect) {
    // Comes first because the bounds below are computed from the metrics of this screen.
    setScreen(scale, aspect);
    game::refreshWindowSkin();
    game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
    const game::LayoutMetrics& m = game::layoutMetrics();
    auto* label = new game::GameLabel(nullptr, u"Floor 3 - The Sunken Halls", 10, 10, 300, m.fontSize);
    auto* table = new game::GameTable();
    // The table takes the right half and the list the left, with margins of 10. For a width of 640
    // the table spans 320 to 630 and the list 10 to 310.
    table->setBounds(m.screenWidth / 2, 40, m.screenWidth / 2 - 10, 8 * m.fontSize);
    table->addColumn(u"Name", 8 * m.fontSize);
    table->addColumn(u"Class", 5 * m.fontSize);
    table->addColumn(u"HP", 3 * m.fontSize);
    for (int i = 0; i < 6; ++i) {
        // addRow fills the first column; setCell takes the text, the row and then the column, so 1
        // and 2 are Class and HP.
        table->addRow(u"Member " + toWide(std::to_string(i)));
        table->setCell(u"Fighter", i, 1);
        table->setCell(u"120", i, 2);
    }
    auto* list = new game::GameList();
    list->setBounds(10, 40, m.screenWidth / 2 - 20, 8 * m.fontSize);
    list->setTitle(u"Item  log");
    for (int i = 0; i < 20; ++i) list->addItem(u"Long sword of the north wind +" + toWide(std::to_string(i)));
    auto* menu = new game::MenuWindow();
    menu->setTitle(u"Camp");
    for (const char16_t* item : {u"Fight", u"Spell", u"Item", u"Run"}) menu->addItem(item, 0);
    menu->setLocation(m.screenWidth / 2, m.screenHeight / 2);
    auto* message = new game::MessageWindow();
    // Six font sizes high and starting six above the bottom, so the box ends at the lower edge of
    // the screen.
    message->setBounds(m.standardWindowX, m.screenHeight - 6 * m.fontSize, m.standardWindowWidth, 6 * m.fontSize);
    message->setText(kPage);
    // The element type is spelled out because the pointers have different derived types, from
    // which a plain braced list could not deduce one.
    for (game::GameWindow* w : std::initializer_list<game::GameWindow*>{label, table, list, menu, message}) {
        root.appendComponent(w);
        w->setFocused(true);
    }
    Graphics screen(m.screenWidth, m.screenHeight);
    root.updateFocusedComponent();
    root.paint(screen);  // warm-up
    // The tree is built once and serves all iterations, so what an update changes carries over to
    // the next frame.
    for (auto _ : state) {
        root.updateFocusedComponent();
        root.paint(screen);
    }
    // The root is shared by the process, and the library may call this function several times
    // while it settles on an iteration count. Without the reset, windows of earlier calls would
    // stay in the tree and be painted too.
    game::GameWindowContainer::reset();
}

// A menu of 10,000 items and a list of 100,000: adding the items and one paint, which draws
// only the rows in view.
void BM_LongMenu(benchmark::State& state) {
    Graphics screen(640, 480);
    for (auto _ : state) {
        // A new menu per iteration, so adding starts from empty. Its destruction falls inside the
        // timed part too, unlike in BM_NovelParse.
        game::MenuWindow menu;
        for (int i = 0; i < benchSize(10000, 30); ++i) menu.addItem(u"Item " + toWide(std::to_string(i)), i);
        menu.paint(screen);
    }
}
BENCHMARK(BM_LongMenu)->Unit(benchmark::kMillisecond);

void BM_LongList(benchmark::State& state) {
    Graphics screen(640, 480);
    for (auto _ : state) {
        game::GameList list;
        // The fixed height bounds the rows to draw, so the paint does not grow with the item
        // count.
        list.setBounds(10, 10, 300, 400);
        for (int i = 0; i < benchSize(100000, 30); ++i) list.addItem(u"Item " + toWide(std::to_string(i)));
        list.paint(screen);
    }
}
BENCHMARK(BM_LongList)->Unit(benchmark::kMillisecond);

void BM_Frame640(benchmark::State& state) { frameAt(state, 2.0f, 4.0 / 3.0); }
void BM_Frame1280(benchmark::State& state) { frameAt(state, 3.0f, 16.0 / 9.0); }
// The frame benchmarks are registered last, and the library runs in registration order by default.
// frameAt leaves its own screen settings installed, so the long menu and list above run first,
// under the settings made in main.
BENCHMARK(BM_Frame640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame1280)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this must be
    // set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    // Takes the library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    // The texts must exist before the benchmarks run, or their loops would measure empty input.
    buildTexts();
    setScreen(2.0f, 4.0 / 3.0);

    // One full message page: setText, layout and one paint, after a warm-up page.
    Graphics screen(640, 480);
    // Pays first-use costs outside the timing.
    game::MessageWindow warm;
    warm.setText(kPage);
    warm.paint(screen);
    // A new window per sample, so no layout is reused. This runs before the benchmarks because
    // BM_Frame1280 leaves other screen settings behind.
    const double pageUs = medianMicroseconds(101, [&] {
        game::MessageWindow window;
        window.setText(kPage);
        window.paint(screen);
    });

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportTime("message page (set, layout, paint)", pageUs / 1000, 1.0, "ms");
    // Targets are in milliseconds, matching the Unit given at registration. The names are strings,
    // so a renamed benchmark has to be renamed here as well.
    reporter.reportTimesOf({{"BM_BuildTablePages", 20.0},
                            {"BM_NovelParse", 10.0},
                            {"BM_Frame640", 2.0},
                            {"BM_Frame1280", 4.0},
                            {"BM_LongMenu", 200.0},
                            {"BM_LongList", 100.0}});
    reporter.reportRatioOf("novel parse / pugixml load_buffer", "BM_NovelParse", "BM_NovelPugixml", 3.0);
    return figureStatus();
}
