#pragma once
// The game API under test: a recording host over the active party, the script library and the
// game registration, fixture lists, and scripts run to their end on the calling thread.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/party.h"
#include "db_test_support.h"
#include "foundation/text_conversion.h"
#include "game/script/game_api_host.h"
#include "script/interpreter.h"

namespace game {

// Headless host that writes every call as a line ("setLocation B2.map 3 4 1", "scene 7"...),
// answers saves and loads, and reports the active party as the player's.
class RecordingGameApiHost : public HeadlessGameApiHost {
public:
    std::vector<std::string> calls;
    int encounterEnemy = -1;
    int level = 0;
    // openBattle answers this window (owned by the test) when set.
    GameWindow* battleWindow = nullptr;
    std::u16string battleResult = u"1:VICTORY";

    void requestScene(int id) override;
    MyrParty* playerParty() override { return getActiveParty(); }
    bool setLocation(const std::u16string& file, int x, int y, int direction) override;
    void setFacing(int direction) override;
    void refreshView() override { calls.push_back("view"); }
    void refreshMapEvents() override { calls.push_back("events"); }
    void stepBack() override { calls.push_back("move stepBack"); }
    void turnLeft() override { calls.push_back("move turnLeft"); }
    void turnRight() override { calls.push_back("move turnRight"); }
    void goForward() override { calls.push_back("move goForward"); }
    int mazeLevel() override { return level; }
    int pickEncounterEnemy(int, int) override { return encounterEnemy; }
    void wipeOutParty() override { calls.push_back("wipeOut"); }
    void createSaveManager() override { calls.push_back("createSaveManager"); }
    bool hasSaveManager() override { return true; }
    bool save(int slot) override;
    bool load(int slot) override;
    void refreshPartyStatus() override { calls.push_back("partyStatus refresh"); }
    // The party status window the test hands over (null: none); its pick as the test sets it.
    GameWindow* partyWindow = nullptr;
    PartyPick pick;
    GameWindow* partyStatusWindow() override { return partyWindow; }
    PartyPick partyPick() override { return pick; }
    void resetPartySelection() override { calls.push_back("partyStatus reset"); }
    GameWindow* openBattle(int enemyId, bool escapeAllowed) override;
    std::u16string finishBattle(GameWindow* window) override;
    void runSceneFunction(const std::string& name, Interpreter&) override { calls.push_back("function " + name); }

    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class GameApiTest : public DataFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the text to its end on this thread; the trace lines it wrote.
    std::vector<std::string> run(const std::u16string& text);
    // One trace line of the value of the expression.
    std::string eval(const std::u16string& expression);

    std::shared_ptr<RecordingGameApiHost> host = std::make_shared<RecordingGameApiHost>();
    std::mutex mutex;
    std::vector<std::string> traced;
};

}  // namespace game
