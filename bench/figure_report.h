#pragma once
// The shared reporter of the benchmark programs: every figure is printed against its target with
// the same layout, and a figure above its target, or one that was not measured, sets the program's
// exit status, which main returns (figureStatus()). Not in the smoke run, whose figures are
// sanitized ones: there only a step that did not work (failStep) sets it. Also the lists the
// programs fill from XML text.
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/xml_parser.h"
#include "smoke_mode.h"

// 0 while every figure met its target and every step worked, else 1: what main returns.
inline int& figureStatus() {
    static int status = 0;
    return status;
}

// A figure that missed its target (or was not measured): fails the program outside the smoke run.
inline void missFigure() {
    if (!benchSmoke) figureStatus() = 1;
}

// A step of the set-up or of the measured work that did not do what it should (a save that failed,
// a walk that did not move): fails the program, in the smoke run too.
inline void failStep(const char* what) {
    std::printf("%s: FAILED\n", what);
    figureStatus() = 1;
}

// A figure that may be 0 (a count, a growth of memory) held against the most it may be.
inline void reportFigure(const char* measure, double value, double target, const char* unit) {
    const bool met = value >= 0 && value <= target;  // false for NaN
    if (!met) missFigure();
    if (target > 0) {
        std::printf("%-52s %10.3f %-3s target %9.3f %-3s ratio %.3f%s\n", measure, value, unit, target, unit,
                    value / target, met ? "" : "  MISSED");
    } else {  // none allowed
        std::printf("%-52s %10.3f %-3s target %9.3f %s%s\n", measure, value, unit, target, unit, met ? "" : "  MISSED");
    }
}

// A time or a ratio, which is never 0 when it was measured: 0 (a benchmark that did not run, a
// reference that took no time) misses as "not measured".
inline void reportTime(const char* measure, double value, double target, const char* unit) {
    if (value > 0 && std::isfinite(value)) return reportFigure(measure, value, target, unit);
    missFigure();
    std::printf("%-52s not measured (target %.3f %s)  MISSED\n", measure, target, unit);
}

// A figure that must reach `minimum` (a speed-up one way of doing the work must keep over another).
inline void reportAtLeast(const char* measure, double value, double minimum, const char* unit) {
    const bool met = value >= minimum;  // false for NaN
    if (!met) missFigure();
    std::printf("%-52s %10.3f %-3s target >= %6.3f %-3s ratio %.3f%s\n", measure, value, unit, minimum, unit,
                value / minimum, met ? "" : "  MISSED");
}

// `value` over `reference`, measured in the same run, held against the largest ratio allowed.
inline void reportRatio(const char* measure, double value, double reference, double target) {
    reportTime(measure, value > 0 && reference > 0 ? value / reference : 0.0, target, "x");
}

// Fills a list singleton from an ASCII XML text.
template <class List>
void fillListFromXml(const std::string& text) {
    XMLParser parser;
    if (parser.parse(std::u16string(text.begin(), text.end()))) List::getInstance().readXml(parser.getRootElement(), 0);
}
