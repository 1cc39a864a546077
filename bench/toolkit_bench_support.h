#pragma once
// What the toolkit benchmark programs share: the offscreen application they run in.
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

