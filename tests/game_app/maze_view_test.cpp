// The maze scene's view and what it leaves behind: a new view makes the screen effects place
// their near pieces anew; leaving the maze stops its snowfall and its ambience; a resumed
// adventure places the party with the music silent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/party.h"
#include "game/app/map_scene.h"
#include "game/app/player.h"
#include "game/windows/game_audio.h"
#include "map/myr_map.h"
#include "media/effect.h"
#include "media/picture_io.h"

namespace {

using game::app::MapPane;
using game::app::MapScene;
using game::app::Player;

// Counts the view-changed calls it gets.
class CountingEffect : public Effect {
public:
    explicit CountingEffect(int& count) : Effect(Effect::TransparentText, {}), count(count) {}
    void scatter() override { ++count; }

private:
    int& count;
};

// The sound calls of the scene, in order.
struct RecordingAudio : game::SilentGameAudio {
    void playMusic(const std::u16string& name, int) override { calls.push_back(u"bgm " + name); }
    void stopMusic() override { calls.push_back(u"stop bgm"); }
    void stopBGS() override { calls.push_back(u"stop bgs"); }
    int getMusicVolume() override { return volume; }
    void setMusicVolume(int value) override {
        volume = value;
        calls.push_back(u"volume " + std::u16string(value == 0 ? u"0" : u"80"));
    }
    int volume = 80;
    std::vector<std::u16string> calls;
};

class MazeView : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("maze_view_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        MyrMap floor;
        floor.setWidth(8);
        floor.setHeight(8);
        floor.setPath((folder / "F").string());
        ASSERT_TRUE(floor.save()) << floor.getLastError();
        picture_io::setProjectFolder(folder);
        Player::getInstance().reset();
        game::setGameAudio(audio);
    }
    void TearDown() override {
        game::setGameAudio(nullptr);
        EffectList::getInstance().clear();
        Player::getInstance().bindParty(nullptr);
        Player::getInstance().reset();
        MyrPartyList::getInstance().clear();
        MyrCharacterList::getInstance().clear();
        picture_io::setProjectFolder(std::filesystem::current_path());
        std::filesystem::remove_all(folder);
    }
    // Floors are project data: named relative to the project folder.
    static std::u16string floorPath() { return u"F.map"; }

    std::filesystem::path folder;
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

TEST_F(MazeView, EveryNewViewScattersTheEffects) {
    int scattered = 0;
    (new CountingEffect(scattered))->add();
    Player& player = Player::getInstance();
    ASSERT_TRUE(player.setLocation(floorPath(), 2, 2, 1));
    const int placed = scattered;
    EXPECT_GE(placed, 1);
    player.turnLeft();
    player.turnRight();
    player.goForward();
    EXPECT_EQ(scattered, placed + 3);
}

TEST_F(MazeView, LeavingTheMazeStopsItsSnowAndItsAmbience) {
    Player& player = Player::getInstance();
    ASSERT_NE(createEffect(Effect::Snow, {}), nullptr);
    delete new MapPane(player);
    EXPECT_EQ(findEffect(Effect::Snow), nullptr);

    audio->calls.clear();
    delete new MapScene();
    EXPECT_EQ(audio->calls, (std::vector<std::u16string>{u"stop bgs"}));
}

// A party resuming at its saved cell is placed (the floor's music and ambience set) while the
// music is silent; the volume comes back before the camp opens.
TEST_F(MazeView, AResumedAdventurePlacesThePartyWithTheMusicSilent) {
    auto member = std::make_unique<MyrCharacter>();
    member->setMaxHP(10);
    member->setHP(10);
    MyrCharacterList::getInstance().insert(std::move(member), 0);
    auto party = std::make_unique<MyrParty>();
    party->setCharacterId(0, 0);
    party->setLocation(floorPath());
    party->setPosition(3, 3);
    party->setActive(true);
    MyrPartyList::getInstance().insert(std::move(party), 0);
    audio->calls.clear();
    {
        MapScene scene;
        scene.enter();
        EXPECT_EQ(scene.getMode(), MapScene::kCamp);
        EXPECT_EQ(Player::getInstance().getMapName(), floorPath());
        EXPECT_EQ(Player::getInstance().getX(), 3);
    }
    ASSERT_GE(audio->calls.size(), 4u);
    EXPECT_EQ(audio->calls[0], u"volume 0");
    EXPECT_EQ(audio->calls[1], u"stop bgm");  // the floor has no music
    EXPECT_EQ(audio->calls[2], u"stop bgs");
    EXPECT_EQ(audio->calls[3], u"volume 80");
}

}  // namespace
