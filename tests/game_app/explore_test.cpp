// The save manager's play-time clock and the player's party checks and floor rules, on a floor
// written to a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "database/character.h"
#include "database/party.h"
#include "foundation/random.h"
#include "game/app/player.h"
#include "game/app/save_manager.h"
#include "game/windows/game_audio.h"
#include "game/windows/scene.h"
#include "map/myr_map.h"
#include "platform/clock.h"

namespace {

using game::app::Player;

class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override { previous = platform::setCurrentClock(clock); }
    void TearDown() override { platform::setCurrentClock(previous); }
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(1000);
    std::shared_ptr<platform::Clock> previous;
};

// A manager without a file: only the clock matters here.
class ClockOnly : public game::app::SaveManager {
public:
    void reset() override {}
    bool load(int) override { return false; }
    bool save(int) override { return false; }
};

}  // namespace

// The title stops the clock and keeps what was played: the game goes on from the title (after the
// ending) without a load, and the time it dropped made the next save write less than the last.
TEST_F(ClockFixture, PlayTimeRunsOutsideTheTitleAndNeverGoesBack) {
    ClockOnly manager;
    manager.setPlayTimeBase(5000);
    clock->advance(400);
    EXPECT_EQ(manager.getPlayTime(), 5000);  // never started
    manager.notify(nullptr, 0, game::kSceneTown, 0);
    clock->advance(90000);
    EXPECT_EQ(manager.getPlayTime(), 95000);
    manager.notify(nullptr, 0, game::kSceneMaze, 0);  // keeps running across scenes
    clock->advance(10);
    EXPECT_EQ(manager.getPlayTime(), 95010);
    manager.notify(nullptr, 0, game::kSceneTitle, 0);
    clock->advance(700);
    EXPECT_EQ(manager.getPlayTime(), 95010);
    manager.notify(nullptr, 0, game::kSceneTown, 0);
    clock->advance(20);
    EXPECT_EQ(manager.getPlayTime(), 95030);
    manager.notify(nullptr, 0, game::kSceneTitle, 0);  // a second stop keeps it too
    manager.notify(nullptr, 0, game::kSceneTitle, 0);
    EXPECT_EQ(manager.getPlayTime(), 95030);
}

TEST_F(ClockFixture, PlayTimeGoesPastTheLimitsOfThe32BitTick) {
    ClockOnly manager;
    manager.setPlayTimeBase(int64_t{3} << 31);
    manager.notify(nullptr, 0, game::kSceneTown, 0);
    // Five readings 1,000,000,000 ms apart carry the total past 2^32 ms while the tick wraps.
    for (int i = 0; i < 5; ++i) {
        clock->advance(1000000000u);
        manager.tick();
    }
    EXPECT_EQ(manager.getPlayTime(), (int64_t{3} << 31) + 5000000000);
}

class PlayerFloor : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("explore_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        MyrMap floor;
        floor.setWidth(20);
        floor.setHeight(20);
        floor.setEncounterSteps(3);
        floor.setPath((folder / "F").string());
        ASSERT_TRUE(floor.save()) << floor.getLastError();
        MyrMap quiet;
        quiet.setWidth(5);
        quiet.setHeight(5);
        quiet.setEncounterSteps(0);
        quiet.setPath((folder / "Q").string());
        ASSERT_TRUE(quiet.save()) << quiet.getLastError();
        Player::getInstance().reset();
    }
    void TearDown() override {
        Player::getInstance().reset();
        std::filesystem::remove_all(folder);
    }
    std::u16string path(const char* base) { return std::filesystem::path(folder / base).u16string(); }
    std::filesystem::path folder;
};

TEST_F(PlayerFloor, EncounterThresholdsFollowTheFloor) {
    Player& player = Player::getInstance();
    ASSERT_TRUE(player.setLocation(path("F.map"), 1, 1, 2));
    setRandomState({1, 2, 3, 4});
    for (int i = 0; i < 200; ++i) {
        const int steps = player.getEncounterSteps();
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, 5);
    }
    ASSERT_TRUE(player.setLocation(path("Q.map"), 1, 1, 0));
    EXPECT_EQ(player.getEncounterSteps(), -1);
    EXPECT_EQ(player.getFacing(), 2);  // direction 0 keeps the facing
}

// A floor without music or ambience stops both channels instead of asking for an empty name.
TEST_F(PlayerFloor, AFloorWithoutSoundsSilencesTheChannels) {
    struct Audio : game::SilentGameAudio {
        void playMusic(const std::u16string& name, int) override { calls.push_back(u"bgm:" + name); }
        void playBGS(const std::u16string& name, int) override { calls.push_back(u"bgs:" + name); }
        void stopMusic() override { calls.push_back(u"stop bgm"); }
        void stopBGS() override { calls.push_back(u"stop bgs"); }
        std::vector<std::u16string> calls;
    };
    auto audio = std::make_shared<Audio>();
    game::setGameAudio(audio);
    EXPECT_TRUE(Player::getInstance().setLocation(path("Q.map"), 1, 1, 1));
    game::setGameAudio(nullptr);
    EXPECT_EQ(audio->calls, (std::vector<std::u16string>{u"stop bgm", u"stop bgs"}));
}

TEST_F(PlayerFloor, TheSameMapMovesWithoutReloadingAndAMissingMapKeepsTheLocation) {
    Player& player = Player::getInstance();
    MyrParty party;
    player.bindParty(&party);
    ASSERT_TRUE(player.setLocation(path("F.map"), 1, 1, 1));
    player.getFloor().setWall(WallWall, 1, 3, 3);  // a change a reload would undo
    ASSERT_TRUE(player.setLocation(path("F.map"), 3, 3, 4));
    EXPECT_EQ(player.getFloor().getWall(3, 3, 1), WallWall);
    EXPECT_EQ(party.getX(), 3);
    EXPECT_EQ(party.getDirection(), 4);
    EXPECT_FALSE(player.setLocation(path("Missing.map"), 7, 7, 0));
    EXPECT_EQ(party.getLocation(), path("F.map"));
    player.bindParty(nullptr);
}

TEST_F(PlayerFloor, WallKindsBlockOpenOrAskForAKey) {
    MyrMap& floor = Player::getInstance().getFloor();
    struct Case {
        int kind;
        int north;  // moving north: 0 open, 1 blocked, 2 door
        int south;
    };
    const Case cases[] = {
        {WallNone, 0, 0},         {WallWall, 1, 1},         {WallDoor, 2, 2},           {WallSWDoor, 1, 2},
        {WallNEDoor, 2, 1},       {WallSecretDoor, 1, 1},   {WallSWSecretDoor, 1, 1},   {WallNESecretDoor, 1, 1},
        {WallInvisible, 0, 0},    {WallSWShutter, 1, 0},    {WallNEShutter, 0, 1},      {14, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floor.isBlocking(1, c.kind), c.north) << c.kind;
        EXPECT_EQ(floor.isBlocking(4, c.kind), c.south) << c.kind;
    }
    // Half doors are doors or walls by a roll; a lit light with a certain chance always opens.
    LightSource light;
    light.lit = true;
    light.halfDoorDetectionProbability = 100;
    floor.setLightSource(light);
    EXPECT_EQ(floor.isBlocking(1, WallHalfDoor), 2);
    EXPECT_EQ(floor.isBlocking(1, WallHalfNEDoor), 2);
    EXPECT_EQ(floor.isBlocking(4, WallHalfNEDoor), 1);
    light.halfDoorDetectionProbability = 0;
    floor.setLightSource(light);
    EXPECT_EQ(floor.isBlocking(1, WallHalfDoor), 1);
    floor.setLightSource(LightSource{});
}

TEST(PlayerParty, AMemberIdWithoutACharacterIsSkipped) {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    characters.clear();
    auto living = std::make_unique<MyrCharacter>();
    living->setMaxHP(10);
    living->setHP(10);
    characters.insert(std::move(living), 0);
    MyrParty party;
    party.setCharacterId(0, 99);
    party.setCharacterId(1, 0);
    Player& player = Player::getInstance();
    player.bindParty(&party);
    EXPECT_TRUE(player.canPartyAct());
    characters.get(0)->setHP(0);
    EXPECT_FALSE(player.canPartyAct());
    player.bindParty(nullptr);
    characters.clear();
}
