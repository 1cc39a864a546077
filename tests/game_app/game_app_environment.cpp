// One QApplication for the whole test program, offscreen, with the toolkit started.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "toolkit/toolkit_start.h"

namespace {

class GameAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
        toolkit::start();
    }
    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[16] = "test_game_app";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GameAppEnvironment);

}  // namespace
