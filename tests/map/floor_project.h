#pragma once
// The fixture dungeon project (tools/dkit/floor_fixtures) written once per test process into
// a temporary folder of its own (CTest runs the cases as parallel processes) and made the current project for a test: project folder, data folder,
// catalogue and kind list, with a recording notifier for the messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "database/event_floor_list.h"
#include "floor_fixtures.h"
#include "foundation/game_data_io.h"
#include "map/game_resource_manager.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "platform/recording_notifier.h"

// One folder per test process (CTest runs test cases in parallel processes), removed at exit.
inline const std::filesystem::path& floorProjectFolder() {
    struct Project {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("floor_project_" + std::to_string(::getpid()));
        Project() {
            std::filesystem::remove_all(path);
            if (!floor_fixtures::writeProject(path)) ADD_FAILURE() << "fixture project not written";
        }
        ~Project() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Project project;
    return project.path;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool writeTextFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// The UTF-16LE log file as ASCII.
inline std::string readLogText(const std::filesystem::path& path) {
    const std::string bytes = readBytes(path);
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
}

class FloorProjectTest : public testing::Test {
protected:
    void SetUp() override {
        const auto& folder = floorProjectFolder();
        picture_io::setProjectFolder(folder);
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        floor_fixtures::fillFloorKinds(MyrFloorList::getInstance());
        GameResourceManager::getInstance().load();
    }
    void TearDown() override {
        ImageManager::getInstance().clear();
        GameResourceManager::getInstance().readDocument(nullptr);
        MyrFloorList::getInstance().clear();
        GameDataIO::getInstance().resetDataFolder();
        picture_io::setProjectFolder(std::filesystem::current_path());
    }

    platform::ScopedRecordingNotifier notifier;
};
