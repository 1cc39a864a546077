// The script engine at run time against its absolute targets: a formula evaluated after its
// first compile, one full collection over 10,000 live objects, the hand-over round trip of a
// script waiting in waitFrame, one frame of 50 waiting scripts, and the resident memory of a
// script looping for an hour of frames on the virtual clock. Times are medians of wall time;
// each line prints the figure, its target and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "figure_report.h"
#include "median_time.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "script/formula_calculator.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "script/sq_class_def.h"

namespace {

struct BenchHero {
    int32_t level = 7;
    int32_t getLevel() const { return level; }
};

int status = 0;

void report(const char* measure, double value, double target, const char* unit) {
    reportFigure(measure, value, target, unit);
}

void formula() {
    static auto* hero = new SQClassDef<BenchHero>("BenchHero");
    hero->addMethod(&BenchHero::getLevel, "getLevel");
    registerScriptClass(hero);
    BenchHero instance;
    CalculatorManager calculator;
    const std::vector<FormulaArg> args{{u"", u"BenchHero", &instance}};
    if (calculator.evaluate(u"a.getLevel() * 2", args) != 14) {
        std::printf("formula: wrong result\n");
        status = 1;
        return;
    }
    const double us = medianMicroseconds(20000, [&] { calculator.evaluate(u"a.getLevel() * 2", args); });
    report("formula \"a.getLevel() * 2\", one argument", us, 5.0, "us");
}

void collection() {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    // Per round a table holding an array that holds an array, in a Dictionary kept by the list:
    // four objects per round.
    vm.compileScript(uR"(
        var keep = new Array(); var i = 0;
        while (i < 2500) {
            var t = new Object(); t.list = [i, [i]];
            var d = new Dictionary(); d.set("t", t); keep.push(d);
            i++;
        }
    )");
    vm.runToEnd();
    vm.collectGarbage();
    if (vm.getObjectCount() < 10000) {
        std::printf("collection: only %zu live objects\n", vm.getObjectCount());
        status = 1;
        return;
    }
    const double us = medianMicroseconds(200, [&] { vm.collectGarbage(); });
    char measure[64];
    std::snprintf(measure, sizeof measure, "one collection, %zu live objects", vm.getObjectCount());
    report(measure, us / 1000.0, 2.0, "ms");
}

std::unique_ptr<Interpreter> startWaitingScript(const std::u16string& text) {
    auto vm = std::make_unique<Interpreter>();
    vm->setIncludeGlobalScript(false);
    vm->compileScript(text);
    vm->start();
    vm->waitForSuspension();
    return vm;
}

void handOver() {
    const std::u16string text = u"while (true) { var n = 1; waitFrame(0); }";
    auto one = startWaitingScript(text);
    report("hand-over round trip of a script in waitFrame", medianMicroseconds(20000, [&] { one->resumeAndWait(); }),
           30.0, "us");
    std::vector<std::unique_ptr<Interpreter>> fifty;
    for (int i = 0; i < 50; ++i) fifty.push_back(startWaitingScript(text));
    const double us = medianMicroseconds(500, [&] {
        for (auto& vm : fifty) vm->resumeAndWait();
    });
    report("50 waiting scripts resumed in one frame", us / 1000.0, 2.0, "ms");
    one->stop();
    for (auto& vm : fifty) vm->stop();
}

size_t residentBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

void soak() {
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    auto vm = startWaitingScript(uR"(
        function main() {
            var i = 0;
            while (true) {
                var k = [i, "x" + i]; var d = new Dictionary(); d.set("k", k);
                i++;
                waitFrame();
            }
        }
        main();
    )");
    const int kFrames = benchSize(216000, 2);
    const int settled = benchSize(1000, 1);
    size_t after1000 = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        clock->advance(16);
        vm->resumeAndWait();
        if (frame == settled) after1000 = residentBytes();
    }
    const size_t end = residentBytes();
    vm->stop();
    platform::setCurrentClock(nullptr);
    const double growth = end > after1000 ? static_cast<double>(end - after1000) / (1024.0 * 1024.0) : 0.0;
    report("soak, 216,000 frames: RSS growth after 1,000", growth, 1.0, "MB");
}

}  // namespace

int main() {
    platform::MainThread::setCurrentThreadAsMain();
    initScriptLibrary();
    registerGlobalWaits();
    formula();
    collection();
    handOver();
    soak();
    return status | figureStatus();
}
