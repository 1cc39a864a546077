// Text drawing needs a QGuiApplication; one is made for the whole test program (offscreen).
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Tests are headless whatever the environment holds.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) application = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[16] = "test_media";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
