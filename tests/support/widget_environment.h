// One QApplication for a whole test program, offscreen, with the toolkit started. Programs that
// compare pictures also pin the reference fonts before the application exists, turn native
// dialogs off and use Fusion with its standard palette, so that every machine draws alike.
#pragma once

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/toolkit_start.h"

namespace test_support {

// Pins the fonts; answers an error text when it cannot.
using FontPinner = std::function<std::optional<std::string>()>;

class WidgetEnvironment : public ::testing::Environment {
public:
    // With a font pinner the application gets the fixed look described above.
    WidgetEnvironment(std::string programName, FontPinner pinFonts = {})
        : name(std::move(programName)), pinFonts(std::move(pinFonts)) {}

    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (pinFonts) {
            if (auto error = pinFonts()) FAIL() << *error;
            QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        }
        argv[0] = name.data();
        if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
        if (pinFonts) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        toolkit::start();
    }
    void TearDown() override { application.reset(); }

private:
    std::string name;
    FontPinner pinFonts;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

// Registers the environment of a test program; call once, at namespace scope of one file.
inline ::testing::Environment* addWidgetEnvironment(std::string programName, FontPinner pinFonts = {}) {
    return ::testing::AddGlobalTestEnvironment(
        new WidgetEnvironment(std::move(programName), std::move(pinFonts)));
}

}  // namespace test_support
