#pragma once
// The game program on the tests' X display with a window manager: a scratch folder with the
// project and the settings file, the game started on them as a player's shell starts it, and
// stopped with the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "support/x11_session.h"

class GameOnDisplayFixture : public testing::Test {
protected:
    explicit GameOnDisplayFixture(const std::string& scratchName) : scratch(makeScratchFolder(scratchName)) {}

    // Subclasses put the project in place after this.
    void SetUp() override { ASSERT_TRUE(x11::Session::shared()) << x11::Session::missing(); }
    void TearDown() override {
        if (game) game->stop();
        std::filesystem::remove_all(scratch);
    }

    void start() {
        const char* bin = std::getenv("KIT_BIN_DIR");
        game = std::make_unique<x11::Program>(std::vector<std::string>{
            std::string(bin ? bin : "build/bin") + "/game", "--settings", settings.string(), "--project", project.string()});
    }

    std::filesystem::path scratch;
    std::filesystem::path project = scratch / "project";
    std::filesystem::path settings = scratch / "Game.ini";
    std::unique_ptr<x11::Program> game;
};
