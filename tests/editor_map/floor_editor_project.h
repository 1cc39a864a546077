#pragma once
// The floor editor's fixture project (dkit editor floor-fixtures), written once per test
// process; every test gets a fresh copy of its map folder and a fresh working folder, and runs
// step scripts on a controller whose transcript it collects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/map/core/edit_steps.h"
#include "editor/map/core/floor_edit_controller.h"
#include "platform/notifier.h"

// A file's whole contents, byte for byte (empty when it cannot be read).
std::string readAll(const std::filesystem::path& path);

struct CellBytes {
    int x;
    int y;
    FloorCell cell;
};

class FloorEditorTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the map (as dkit does: client 700 x 420) on a new controller and runs the steps;
    // false when the open failed. The transcript collects the lines, the notifier's messages as
    // "message TEXT". With `fresh` the map folder and the working folder are first made anew.
    bool run(const std::string& open, const std::vector<std::string>& steps, bool fresh = true);
    // A fresh copy of the fixture map folder and an empty working folder.
    void resetFolders();
    // Runs more steps on the open controller.
    void more(const std::vector<std::string>& steps);

    static const std::filesystem::path& project();
    std::filesystem::path mapFolder() const { return root / "Project"; }
    std::filesystem::path fixtureFile(const std::string& name) const { return project() / "Project" / name; }
    std::string projectBytes(const std::string& name) const;
    std::string fixtureBytes(const std::string& name) const;
    // The companion as narrow text (UTF-16 LE without its byte-order mark, ASCII only).
    std::string projectXml(const std::string& name) const;
    std::string fixtureXml(const std::string& name) const;
    // The cells of Project/NAME.map equal the listed ones (every other cell zero), size W x H.
    void expectCells(const std::string& name, int width, int height, const std::vector<CellBytes>& cells) const;
    // Lines of the transcript that are not messages.
    std::vector<std::string> linesWithout(const std::string& prefix) const;

    std::filesystem::path root;
    std::filesystem::path tempFolder;
    std::unique_ptr<editor::FloorEditController> controller;
    std::vector<std::string> transcript;
    std::unique_ptr<editor::TranscriptView> view;
    std::unique_ptr<editor::EditStepRunner> runner;
    std::shared_ptr<platform::Notifier> previousNotifier;
};
