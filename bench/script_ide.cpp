// The script workbench's hot paths, offscreen with the fonts pinned and the game's script API
// declared:
//  1. Ctrl+Space in a 2,000-line script with an empty prefix (every global and class name shown),
//     from the key to the list shown: at most 10 ms; one more letter (close, posted refresh,
//     narrowed list): at most 5 ms; a member request whose variable is declared 1,000 lines above
//     the caret: at most 5 ms;
//  2. the outline of a 10,000-line script with 1,000 functions: at most 30 ms;
//  3. Run on a 2,000-line script until its result is shown: at most 1.2 x the bare compile of the
//     same text on one thread (medians of alternating rounds);
//  4. an IDE from creation to its first paint: at most 150 ms.
// Each figure is printed with its target; the program fails when one is missed.
#include <QApplication>
#include <QStyleFactory>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/build_threads.h"
#include "editor/text/completion.h"
#include "editor/text/game_api_declarations.h"
#include "editor/text/ide.h"
#include "foundation/text_conversion.h"
#include "key_chords.h"
#include "figure_report.h"
#include "median_time.h"
#include "platform/main_thread.h"
#include "script/interpreter.h"
#include "toolkit/base_window.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"

namespace {

std::u16string scriptOf(int lines, int functionEvery) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        if (functionEvery && i % functionEvery == 0)
            text += u"function f" + toWide(std::to_string(i)) + u"(a, b)\n";
        else
            text += u"var v" + toWide(std::to_string(i)) + u" = " + toWide(std::to_string(i)) + u" + 1;\n";
    }
    return text;
}

double processCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void report(const char* what, double value, const char* unit, double target) {
    reportFigure(what, value, target, unit);
}

void awaitBuild(editor::IDE& ide) {
    while (ide.isBuilding()) {
        platform::MainThread::waitUntil([&] { return !ide.isBuilding(); }, 5);
        platform::MainThread::serve();
    }
}

// Times N Runs step by step: the press until the build is queued, the build thread's wake-up,
// the interpreter's set-up, the compile, and the compile's end until the result is shown; a bare
// compile alternates with each Run.
int printRunPhases(toolkit::BaseWindow& host, int runs) {
    using Clock = std::chrono::steady_clock;
    editor::IDE ide;
    ide.setIniPath("");
    ide.create(host.getHWND());
    ide.setBounds(0, 0, 800, 600);
    const std::u16string text = scriptOf(2000, 0);
    ide.setScriptText(text);
    std::vector<Clock::time_point> marks;
    std::mutex marksMutex;
    const auto mark = [&] {
        std::lock_guard lock(marksMutex);
        marks.push_back(Clock::now());
    };
    ide.setBuildClock([&] {
        mark();
        return int64_t{0};
    });
    ide.setBuildHook(mark);
    ide.setStopMusicHook(mark);
    const char* names[] = {"press to queued",     "queued to build start", "interpreter set-up", "compile",
                           "compile end to shown", "Run until shown",       "bare compile"};
    std::vector<std::vector<double>> phases(std::size(names));
    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (int i = 0; i <= runs; ++i) {  // the first round is not counted
        {
            std::optional<Interpreter> interpreter;
            const auto start = Clock::now();
            interpreter.emplace();
            interpreter->setIncludeGlobalScript(true);
            interpreter->compileScript(text + u"\r\n");
            if (i) phases[6].push_back(us(Clock::now() - start));
        }
        marks.clear();
        const auto press = Clock::now();
        ide.run();
        const auto queued = Clock::now();
        awaitBuild(ide);
        const auto shown = Clock::now();
        editor::waitForBuildThreads();
        if (marks.size() != 4 || i == 0) continue;
        // On one core the build may run before run() returns: its steps then overlap.
        phases[0].push_back(us(queued - press));
        phases[1].push_back(us(marks[0] - queued));
        phases[2].push_back(us(marks[1] - marks[0]));
        phases[3].push_back(us(marks[2] - marks[1]));
        phases[4].push_back(us(marks[3] - marks[2]));
        phases[5].push_back(us(shown - press));
    }
    for (size_t k = 0; k < phases.size(); ++k) {
        std::vector<double>& v = phases[k];
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        std::printf("%-24s median %8.1f us  p25 %8.1f  p75 %8.1f\n", names[k], v[v.size() / 2], v[v.size() / 4],
                    v[v.size() * 3 / 4]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (auto error = toolkit_gallery::pinFonts()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    toolkit::start();
    platform::MainThread::setCurrentThreadAsMain();
    editor::registerGameApiDeclarations();

    // --profile-run N: only N Runs of the 2,000-line script, for a profiler.
    int profileRuns = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--profile-run") profileRuns = std::atoi(argv[i + 1]);

    toolkit::BaseWindow host;
    host.createWindow();
    host.getHWND()->resize(800, 600);
    host.getHWND()->show();

    // --phases N: N Runs split into their steps (medians and quartiles), to see where a Run's
    // time beyond the compile goes.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--phases") return printRunPhases(host, std::atoi(argv[i + 1]));

    if (profileRuns > 0) {
        editor::IDE ide;
        ide.setIniPath("");
        ide.create(host.getHWND());
        ide.setBounds(0, 0, 800, 600);
        ide.setScriptText(scriptOf(2000, 0));
        for (int i = 0; i < profileRuns; ++i) {
            ide.run();
            awaitBuild(ide);
            editor::waitForBuildThreads();
        }
        return 0;
    }

    // 4. Creation to the first paint.
    const double creation = medianMicroseconds(9, [&] {
        editor::IDE ide;
        ide.setIniPath("");
        ide.create(host.getHWND());
        ide.setBounds(0, 0, 800, 600);
        ide.getHWND()->repaint();
        QCoreApplication::processEvents();
    });

    editor::IDE ide;
    ide.setIniPath("");
    ide.create(host.getHWND());
    ide.setBounds(0, 0, 800, 600);
    QCoreApplication::processEvents();
    editor::ScriptEditor& script = *ide.getCurrentEditor();

    // 1. Ctrl+Space at the end of a 2,000-line script, then one letter.
    const std::u16string twoThousand = scriptOf(benchSize(2000, 20), 0);
    ide.setScriptText(twoThousand + u"\n");
    const int end = static_cast<int>(script.getDocumentText().size());
    const double open = medianMicroseconds(21, [&] {
        script.getCodeSupplement().close();
        script.select(end, end);
        dkit::pressChord(script.getHWND(), "Ctrl+Space");
    });
    std::vector<double> letters;
    for (int i = 0; i < benchSize(21, 1); ++i) {
        script.getCodeSupplement().close();
        script.select(end, end);
        dkit::pressChord(script.getHWND(), "Ctrl+Space");
        const auto start = std::chrono::steady_clock::now();
        dkit::pressChord(script.getHWND(), "S");
        QCoreApplication::processEvents();
        letters.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        script.undo();
    }
    std::nth_element(letters.begin(), letters.begin() + static_cast<long>(letters.size() / 2), letters.end());
    const double letter = letters[letters.size() / 2];
    // The member request: the declaration 1,000 lines above the caret.
    std::u16string memberText = u"var p: PlayerCharacter;\n" + scriptOf(benchSize(1000, 10), 0) + u"p.";
    const std::vector<std::u16string> lines = [&] {
        std::vector<std::u16string> out;
        size_t start = 0;
        for (size_t at = memberText.find(u'\n'); at != std::u16string::npos; at = memberText.find(u'\n', start)) {
            out.push_back(memberText.substr(start, at + 1 - start));
            start = at + 1;
        }
        out.push_back(memberText.substr(start));
        return out;
    }();
    editor::CompletionContext context;
    context.lineAt = [&lines](int i) { return lines[static_cast<size_t>(i)]; };
    context.lineCount = static_cast<int>(lines.size());
    context.line = context.lineCount - 1;
    context.column = 2;
    const double member = medianMicroseconds(21, [&] { (void)editor::requestCompletion(context); });

    // 2. The outline of 10,000 lines with 1,000 functions.
    ide.setScriptText(scriptOf(benchSize(10000, 100), 10));
    const double outline = medianMicroseconds(9, [&] { ide.getOutline().refresh(); });

    // 3. Run against the bare compile, in alternating rounds. Both sides run once before they
    // are timed: the first build of a process pays for memory the later ones reuse, and the
    // figure is the author's steady state of pressing Run again. Neither side counts the release
    // of a program: the bare compile's interpreter goes after its clock stops, and Run's old
    // program is freed by the release thread after the result is shown, which each round awaits
    // before the clock of the next compile starts.
    ide.setScriptText(twoThousand);
    using Clock = std::chrono::steady_clock;
    struct Times {
        double wall = 0;  // microseconds
        double cpu = 0;   // the process's CPU time, every thread
    };
    const auto since = [](Clock::time_point start, double cpuStart) {
        return Times{std::chrono::duration<double, std::micro>(Clock::now() - start).count(), processCpuMicroseconds() - cpuStart};
    };
    const auto bareCompile = [&] {
        std::optional<Interpreter> interpreter;
        const double cpu = processCpuMicroseconds();
        const auto start = Clock::now();
        interpreter.emplace();
        interpreter->setIncludeGlobalScript(true);
        interpreter->compileScript(twoThousand + u"\r\n");
        const Times times = since(start, cpu);
        interpreter.reset();
        return times;
    };
    // The build clock and the stop-music hook mark where the compile starts and where the result
    // has been shown: the rest of a Run is the hand-over between the threads.
    std::vector<Clock::time_point> marks;
    std::mutex marksMutex;
    ide.setBuildClock([&] {
        std::lock_guard lock(marksMutex);
        marks.push_back(Clock::now());
        return int64_t{0};
    });
    ide.setStopMusicHook([&] {
        std::lock_guard lock(marksMutex);
        marks.push_back(Clock::now());
    });
    double handOver = 0;
    const auto runUntilShown = [&] {
        marks.clear();
        const double cpu = processCpuMicroseconds();
        const auto start = Clock::now();
        ide.run();
        awaitBuild(ide);
        const Times times = since(start, cpu);
        editor::waitForBuildThreads();
        if (marks.size() == 3)
            handOver = std::chrono::duration<double, std::micro>((marks[0] - start) + (marks[2] - marks[1])).count();
        return times;
    };
    bareCompile();
    runUntilShown();
    const int kRounds = benchSize(15, 1);
    std::vector<double> bareWall, bareCpu, runWall, runCpu, handOvers;
    for (int round = 0; round < kRounds; ++round) {
        const Times bareTimes = bareCompile();
        bareWall.push_back(bareTimes.wall);
        bareCpu.push_back(bareTimes.cpu);
        const Times runTimes = runUntilShown();
        runWall.push_back(runTimes.wall);
        runCpu.push_back(runTimes.cpu);
        handOvers.push_back(handOver);
    }
    const auto median = [](std::vector<double> times) {
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double bare = median(bareWall);
    const double run = median(runWall);

    report("Ctrl+Space, 2,000 lines, every global shown", open / 1000, "ms", 10);
    report("one more letter (close, refresh, narrowed)", letter / 1000, "ms", 5);
    report("member request, declaration 1,000 lines up", member / 1000, "ms", 5);
    report("outline of 10,000 lines, 1,000 functions", outline / 1000, "ms", 30);
    std::printf("bare compile %.3f ms, Run until shown %.3f ms (hand-over %.3f ms); CPU %.3f / %.3f ms = %.3f x\n",
                bare / 1000, run / 1000, median(handOvers) / 1000, median(bareCpu) / 1000, median(runCpu) / 1000,
                median(runCpu) / median(bareCpu));
    report("Run / bare compile, 2,000 lines", run / bare, "x ", 1.2);
    report("IDE creation to first paint", creation / 1000, "ms", 150);
    return figureStatus();
}
