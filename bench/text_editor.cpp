// The text editor widget's hot paths, each beside QPlainTextEdit doing the same work (same text
// through setPlainText, same font, widget-width wrapping, an 800 x 600 viewport, the same key
// events, its paints forced whole with a synchronous repaint). After the editor's typed key and
// wheel notch, what it invalidated is painted at once as the event loop would paint it (the
// band, the blit's strip); its other figures force a whole synchronous repaint. Offscreen, fonts pinned, IPAGothic 12 pixels, wrap and line
// numbers on, the script keyword table.
//  1. typing one key in the middle of a 100,000-line text: the key alone at most 300 us; key
//     plus the paint of its band at most 1,000 us and at most 1.5 x QPlainTextEdit (shown
//     besides, without targets: Enter with its undo, and a key with Left and Right);
//  2. a full repaint at the middle with colours, tab marks, a 3-line selection and a pattern
//     highlight: at most 5 ms and at most 2.0 x QPlainTextEdit;
//  3. opening a 10 MB UTF-16LE file with the full layout and the first paint: at most 150 ms,
//     at most 30 x a plain read of the file (the mean of 32 reads; in CPU time), at most 0.5 x
//     QPlainTextEdit's load;
//  4. PageDown at most 4 ms and at most 2.0 x QPlainTextEdit; a wheel notch at most 1.5 ms; a
//     thumb drag to a row at most 5 ms.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QWheelEvent>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "foundation/text_conversion.h"
#include "median_time.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The typing medians (microseconds), kept for the targets.
double keyAlone = 0, keyPainted = 0, plainKeyPainted = 0;

std::u16string mixedLine(int i) {
    return u"Line " + toWide(std::to_string(i)) +
           u": \u30C0\u30F3\u30B8\u30E7\u30F3\u306E\u5730\u4E0B\u3067\u5B9D\u7BB1\u3092\u898B\u3064\u3051\u305F "
           u"\tvalue=42; if (x) return;\r\n";
}

const std::u16string& hundredThousandLines() {
    static const std::u16string text = [] {
        std::u16string t;
        for (int i = 0; i < benchSize(100000, 200); ++i) t += mixedLine(i);
        return t;
    }();
    return text;
}

struct BigFile {
    std::filesystem::path path;
    BigFile() {
        std::u16string text;
        for (int i = 0; text.size() * 2 < benchSize<size_t>(10u << 20, 16u << 10); ++i) text += mixedLine(i);
        path = std::filesystem::temp_directory_path() / ("bench-text-editor-" + std::to_string(::getpid()));
        std::ofstream out(path, std::ios::binary);
        out.write("\xFF\xFE", 2);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    }
    ~BigFile() { std::filesystem::remove(path); }
};

class Parent : public toolkit::BaseWindow {
public:
    Parent() { registerWindowClass("BenchEditorParent", "", 0, toolkit::IDC_ARROW); }
};

LogFont benchFont() {
    LogFont font;
    font.face = u"IPAGothic";
    font.height = 12;
    return font;
}

// One editor of the benchmark's set-up, its text in the middle.
struct EditorSetup {
    Parent parent;
    std::unique_ptr<editor::TextEditor> editor;
    QWidget* viewport = nullptr;
    explicit EditorSetup(const std::u16string* text) {
        parent.createWindow();
        editor = std::make_unique<editor::TextEditor>(std::string());
        editor->create(parent.getHWND());
        parent.getHWND()->resize(kWidth + 20, kHeight);
        editor->getHWND()->setGeometry(0, 0, kWidth + editor->getHWND()->style()->pixelMetric(QStyle::PM_ScrollBarExtent), kHeight);
        parent.getHWND()->show();
        editor->setCaretBlinking(false);
        editor->setFont(benchFont());
        editor->setShowLineNumbers(true);
        for (const char* key : {"//", "\"", "_NUMBER", "_VARIABLE", "if", "else", "while", "for", "return", "int",
                                "float", "string", "bool", "true", "false", "var", "function", "class", "new"}) {
            editor->setKeywordStyle(toWide(key), 0xFF0000, 0);
        }
        viewport = editor::viewportOf(editor->getHWND());
        if (text) {
            editor->setText(std::u16string_view(*text));
            const int middle = static_cast<int>(text->size() / 2);
            editor->setSelection(middle, middle);
        }
        editor->setFocus();
        QCoreApplication::processEvents();
    }
};

struct PlainSetup {
    QPlainTextEdit edit;
    explicit PlainSetup(const std::u16string* text) {
        edit.setFont(toQFont(benchFont()));
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.resize(kWidth + edit.verticalScrollBar()->sizeHint().width(), kHeight);
        edit.show();
        if (text) {
            edit.setPlainText(QString::fromStdU16String(*text));
            QTextCursor cursor = edit.textCursor();
            cursor.setPosition(static_cast<int>(text->size() / 2));
            edit.setTextCursor(cursor);
            edit.centerCursor();
        }
        edit.setFocus();
        QCoreApplication::processEvents();
    }
};

// Paints now what the widget has invalidated, as the event loop would: the top-level window
// paints its invalid regions and only those.
void paintPending(QWidget* widget) {
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(widget->window(), &request);
}

void sendKey(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typing(benchmark::State& state) {
    EditorSetup setup(&hundredThousandLines());
    double alone = 0, painted = 0;
    for (auto _ : state) {
        alone = medianMicroseconds(201, [&] {
            sendKey(setup.editor->getHWND(), Qt::Key_X, QStringLiteral("x"));
            setup.editor->undo();
        });
        painted = medianMicroseconds(201, [&] {
            sendKey(setup.editor->getHWND(), Qt::Key_X, QStringLiteral("x"));
            paintPending(setup.viewport);
            setup.editor->undo();
        });
    }
    const double enter = medianMicroseconds(51, [&] {
        sendKey(setup.editor->getHWND(), Qt::Key_Return, QStringLiteral("\r"));
        setup.editor->undo();
    });
    const double arrows = medianMicroseconds(51, [&] {
        sendKey(setup.editor->getHWND(), Qt::Key_X, QStringLiteral("x"));
        sendKey(setup.editor->getHWND(), Qt::Key_Left, QString());
        sendKey(setup.editor->getHWND(), Qt::Key_Right, QString());
        setup.editor->undo();
    });
    state.counters["enter_us"] = enter;
    state.counters["key_arrows_us"] = arrows;
    state.counters["key_us"] = keyAlone = alone;
    state.counters["key_paint_us"] = keyPainted = painted;
}

void plainTyping(benchmark::State& state) {
    PlainSetup setup(&hundredThousandLines());
    double painted = 0;
    for (auto _ : state) {
        painted = medianMicroseconds(201, [&] {
            sendKey(&setup.edit, Qt::Key_X, QStringLiteral("x"));
            setup.edit.viewport()->repaint();
            setup.edit.undo();
        });
    }
    state.counters["key_paint_us"] = plainKeyPainted = painted;
}

void fullRepaint(benchmark::State& state) {
    EditorSetup setup(&hundredThousandLines());
    setup.editor->setShowTabMarks(true);
    const int middle = static_cast<int>(hundredThousandLines().size() / 2);
    setup.editor->setSelection(middle, middle + 3 * 60);
    text::FindInfo highlight;
    highlight.text = u"value=\\d+";
    highlight.setRegularExpression(true);
    setup.editor->setHighlight(highlight);
    for (auto _ : state) setup.viewport->repaint();
}

void plainFullRepaint(benchmark::State& state) {
    PlainSetup setup(&hundredThousandLines());
    for (auto _ : state) setup.edit.viewport()->repaint();
}

BigFile& bigFile() {
    static BigFile file;
    return file;
}

constexpr int kWarmOpens = benchSize(6, 1);

void openLarge(benchmark::State& state) {
    EditorSetup setup(nullptr);
    const std::u16string path = toWide(bigFile().path.string());
    // Opens before the timed ones: the process's first large opens take their text and line
    // table from pages the kernel has not handed it yet (a first-run cost, 100-200 ms an open
    // here, that came and went with the benchmarks run before this one), until the heap holds
    // the room an open reuses (an open reads the new text while the old one lives); six opens
    // leave it there on this machine, three did not always. The reads it is held against are
    // warm too.
    for (int i = 0; i < kWarmOpens; ++i)
        if (!setup.editor->open(path)) throw std::runtime_error("open failed");
    for (auto _ : state) {
        if (!setup.editor->open(path)) throw std::runtime_error("open failed");
        setup.viewport->repaint();
    }
}

// One read of the 10 MB file takes about a millisecond, a time the machine's other work moves by
// half either way: an iteration reads it kReadsPerIteration times, and the figure is their mean.
constexpr int kReadsPerIteration = benchSize(32, 1);

void plainRead(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kReadsPerIteration; ++i) {
            QFile in(QString::fromStdString(bigFile().path.string()));
            in.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(in.readAll().size());
        }
    }
}

void plainLoad(benchmark::State& state) {
    PlainSetup setup(nullptr);
    for (auto _ : state) {
        QFile in(QString::fromStdString(bigFile().path.string()));
        in.open(QIODevice::ReadOnly);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        setup.edit.setPlainText(decoder(in.readAll()));
        setup.edit.viewport()->repaint();
    }
}

void pageDown(benchmark::State& state) {
    EditorSetup setup(&hundredThousandLines());
    for (auto _ : state) {
        sendKey(setup.editor->getHWND(), Qt::Key_PageDown, QString());
        setup.viewport->repaint();
        if (setup.editor->getFirstVisibleRow() >= setup.editor->getScroll().maxTopRow) setup.editor->setSelection(0, 0);
    }
}

void plainPageDown(benchmark::State& state) {
    PlainSetup setup(&hundredThousandLines());
    for (auto _ : state) {
        sendKey(&setup.edit, Qt::Key_PageDown, QString());
        setup.edit.viewport()->repaint();
    }
}

void wheelNotch(benchmark::State& state) {
    EditorSetup setup(&hundredThousandLines());
    int direction = -120;
    for (auto _ : state) {
        const QPointF at(100, 100);
        QWheelEvent event(at, setup.viewport->mapToGlobal(at), QPoint(), QPoint(0, direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(setup.viewport, &event);
        paintPending(setup.viewport);
        direction = -direction;
    }
}

void thumbDrag(benchmark::State& state) {
    EditorSetup setup(&hundredThousandLines());
    int row = 1000;
    for (auto _ : state) {
        setup.editor->setFirstVisibleRow(row);
        setup.viewport->repaint();
        row = (row * 7919 + 13) % std::max(1, setup.editor->getScroll().maxTopRow);
    }
}

}  // namespace

BENCHMARK(typing)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainTyping)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(fullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(plainFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(openLarge)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(plainRead)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(plainLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(pageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(wheelNotch)->Unit(benchmark::kMillisecond);
BENCHMARK(thumbDrag)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Blocks of megabytes come from the heap and go back to it, warm for the next open or read,
    // whichever benchmarks ran before: left to itself the allocator maps such a block afresh
    // (and the kernel faults in its pages, which costs here more than the work measured) until
    // freeing a few large blocks has raised its threshold, so that the open and the read were
    // warm or cold by the order they ran in (the read 0.45 ms or 1.1 ms).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (auto error = toolkit_gallery::pinFonts()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    toolkit::start();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Real times per iteration in the unit of each benchmark; the typing figures are medians.
    const double open = reporter.timeOf("openLarge");
    std::printf("\n");
    reportTime("key alone", keyAlone, 300.0, "us");
    reportTime("key and its band's paint", keyPainted, 1000.0, "us");
    reportRatio("key and paint / QPlainTextEdit", keyPainted, plainKeyPainted, 1.5);
    reporter.reportTimeOf("full repaint", "fullRepaint", 5.0);
    reportRatio("full repaint / QPlainTextEdit", reporter.timeOf("fullRepaint"), reporter.timeOf("plainFullRepaint"), 2.0);
    reportTime("open 10 MB with layout and paint", open, 150.0, "ms");
    // In CPU time: one thread's work each (the real time also counts waiting for the core).
    reportRatio("open / plain read of the file (CPU)", reporter.cpuTimeOf("openLarge"),
                reporter.cpuTimeOf("plainRead") / kReadsPerIteration, 30.0);
    reportRatio("open / QPlainTextEdit load", open, reporter.timeOf("plainLoad"), 0.5);
    reporter.reportTimeOf("PageDown", "pageDown", 4.0);
    reportRatio("PageDown / QPlainTextEdit", reporter.timeOf("pageDown"), reporter.timeOf("plainPageDown"), 2.0);
    reporter.reportTimeOf("wheel notch", "wheelNotch", 1.5);
    reporter.reportTimeOf("thumb drag", "thumbDrag", 5.0);
    return figureStatus();
}
