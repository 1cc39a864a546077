/*
 * Gives every test its own project folder and points the process-wide lists, folders and script
 * library at it. SetUp writes the project first and sets the folders before it loads the item and
 * treasure box lists. TearDown stops the scripts, puts the folders and the archive mode back, and
 * deletes the project last.
 */
#pragma once
// The fixture 2D project (written from the file formats' tables) in a scratch folder, with the
// pictures, the data lists and the scripts pointed at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/event_floor_list.h"
#include "database/item_database.h"
#include "database/tile_setting_list.h"
#include "database/treasure_box_list.h"
#include "foundation/game_data_io.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "map/frame_clock.h"
#include "map/map2d.h"
#include "map2d_fixtures.h"
#include "media/picture_io.h"
#include "media/script_threads.h"
#include "platform/recording_notifier.h"
#include "script/script_library.h"

class Map2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::filesystem::path(tmp ? tmp : "/tmp") /
                 ("map2d_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left files under the same name.
        std::filesystem::remove_all(folder);
        std::string error;
        // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(map2d_fixtures::writeProject(folder, error)) << error;
        picture_io::setProjectFolder(folder);
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        setScriptProjectFolder(folder);
        TileSettingList::getInstance().clear();
        MyrFloorList::getInstance().clear();
        MyrItemList::getInstance().clear();
        MyrItemList::getInstance().load("Item.dat", 0);
        TreasureBoxList::getInstance().clear();
        TreasureBoxList::getInstance().load("TreasureBoxList.xml", 0);
        RuntimeSettings::getInstance().setArchiveMode(false);
        initScriptLibrary();
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traced.push_back(toMultiByte(text));
        });
    }
    void TearDown() override {
        // Scripts stop first, while the sink and the project folder still exist.
        ScriptThreadList::getInstance().stopAll();
        setTraceSink(nullptr);
        setScriptInputState(nullptr);
        RuntimeSettings::getInstance().setArchiveMode(false);
        TileSettingList::getInstance().clear();
        MyrFloorList::getInstance().clear();
        GameDataIO::getInstance().resetDataFolder();
        picture_io::setProjectFolder(std::filesystem::current_path());
        std::filesystem::remove_all(folder);
    }
    std::vector<std::string> traces() {
        std::lock_guard lock(mutex);
        // Hands over the lines gathered since the last call and leaves the list empty, so a later
        // check sees only new ones.
        return std::exchange(traced, {});
    }
    // Updates the map once with a frame of that many milliseconds.
    static void updateFor(Map2D& map, int milliseconds) {
        FrameClock::getInstance().setElapsed(milliseconds);
        map.update();
    }

    std::filesystem::path folder;
    platform::ScopedRecordingNotifier notifier;
    std::mutex mutex;
    std::vector<std::string> traced;
};
