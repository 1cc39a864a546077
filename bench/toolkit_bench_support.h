#pragma once
// What the toolkit benchmark programs share: the offscreen application they run in, a reported
// time looked up by name, and the lines that print each figure against its target.
#include <QApplication>
#include <QStyleFactory>
#include <QtGlobal>

#include <cstdio>
#include <string>

#include "ratio_reporter.h"
#include "toolkit/toolkit_start.h"

// Set before the application exists: windows are made offscreen, with no display.
struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// The application of a benchmark program: offscreen, in the Fusion style, the toolkit started.
// Lives on main's stack for the whole run.
class ToolkitBenchApplication : private OffscreenPlatform {
public:
    ToolkitBenchApplication(int& argc, char** argv) : application(argc, argv) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        toolkit::start();
    }

private:
    QApplication application;
};

// The time reported for the first benchmark whose name starts with `name` (a name carries its
// arguments, e.g. "/iterations:5"); 0 when none ran, which fails its target.
inline double reportedTime(const RatioReporter& reporter, const std::string& name) {
    for (const auto& [reported, time] : reporter.times) {
        if (reported.rfind(name, 0) == 0) return time;
    }
    return 0.0;
}

// Prints one line per figure with its target; remembers whether every figure met its target
// (a figure of 0 or less means it was not measured and fails).
class TargetCheck {
public:
    void operator()(const char* what, double value, double limit, const char* unit) {
        std::printf("%-56s %9.3f %s (target at most %.2f %s)\n", what, value, unit, limit, unit);
        met = met && value > 0 && value <= limit;
    }
    // The program's exit code: 0 when every target was met.
    int exitCode() const { return met ? 0 : 1; }

private:
    bool met = true;
};
