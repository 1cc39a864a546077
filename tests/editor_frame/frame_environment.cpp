// One QApplication for the whole test program: fonts pinned, offscreen, native dialogs off,
// Fusion with its standard palette, and the toolkit started.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"

namespace {

class FrameEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (auto error = toolkit_gallery::pinFonts()) FAIL() << *error;
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        toolkit::start();
    }
    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[20] = "test_editor_frame";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

}  // namespace
