// dkit game play on a copy of the town fixture: a purchase that reaches the save, the shop's
// sale, refusal, uncurse and identification, the inn, the temple, the training grounds with a
// deletion and a new character, and the NPC encounter; the pictures against their goldens.
// A load leaves no party active, so the town script opens the tavern first: the party Gorm,
// Ilsa, Vex and Tam is formed there (nine keys) before the facility is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

using Lines = std::vector<std::string>;

// The facilities' lines and the shell's menus, messages and saves, without their frame numbers.
Lines facilityEvents(const std::string& out) {
    // Lines of other kinds are dropped, so a new kind of transcript line does not disturb these
    // tests. A kind that a test expects has to be in this list.
    return transcriptEvents(out, {"open", "close", "menu", "message", "gold", "stock", "item", "rest", "levelup", "cure",
                                  "roster", "bonus", "npc", "save"},
                            false);
}

// Add, Gorm, Ilsa, Vex (two rows down), Tam (the cursor moved up to it), leave the roster and
// the tavern.
const Lines kFormParty = {"Return", "Return", "Return", "Down", "Down", "Return", "Return", "X", "X"};

// Plays the town with a scripted list of keys and keeps the transcript, the save and the pictures
// for checking. The keys walk through menus blindly, so a change to a menu's order or to the
// fixture's party moves what the later keys hit.
class FacilityPlay : public ::testing::Test {
protected:
    // The game writes its save into the project, so a test plays on its own copy.
    void SetUp() override {
        folder = makeScratchFolder("facility_play");
        project = folder / "town";
        std::filesystem::copy(fixturePath("game/town"), project, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Keys one every 30 frames from frame 30 ("F:KEY" for a key at its own frame), and 90
    // frames past the last key.
    Lines play(const Lines& facilityKeys, const Lines& shots = {}, bool formParty = true) {
        // The fixed seed makes a run repeatable; frames alone decide when a key arrives.
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1"};
        // Without a party a single X leaves the tavern that the town opens first.
        Lines keys = formParty ? kFormParty : Lines{"X"};
        keys.insert(keys.end(), facilityKeys.begin(), facilityKeys.end());
        int frame = 0;
        for (const std::string& key : keys) {
            const size_t colon = key.find(':');
            // The nine party keys fall on frames 30 to 270, so the first facility key comes at
            // 300. A key with its own frame also moves the count: after "640:Down" a plain key
            // would come at 670.
            frame = colon == std::string::npos ? frame + 30 : std::stoi(key.substr(0, colon));
            args.insert(args.end(), {"--key", colon == std::string::npos ? std::to_string(frame) + ":" + key : key});
        }
        // The extra frames give the last key time to take effect, such as closing a facility and
        // saving.
        args.insert(args.end(), {"--frames", std::to_string(frame + 90)});
        for (const std::string& shot : shots) {
            const size_t colon = shot.find(':');
            // Splits after the colon: "345:shop-main.png" keeps "345:" and gets the scratch folder
            // put in front of the file name.
            args.insert(args.end(), {"--shot", shot.substr(0, colon + 1) + (folder / shot.substr(colon + 1)).string()});
        }
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        // Kept in full, with frame numbers, for failure messages and for comparing two runs; the
        // return value is the filtered list.
        out = result.out;
        return facilityEvents(result.out);
    }
    // The save is UTF-16. The conversion leaves plain ASCII to search in, so a character outside
    // it shows up as "?".
    std::string save() { return asciiOfUtf16(readBytes(project / "Data" / "Save.xml")); }
    // Needs a shot of the same name, with .png added, from an earlier play() in the same test.
    void comparePicture(const std::string& name) {
        const DkitResult compare = runDkit({"picture", "compare", (folder / (name + ".png")).string(),
                                            fixturePath("game/golden/menus/" + name + ".png").string(), "--tolerance", "8"});
        EXPECT_EQ(compare.status, 0) << name << ": " << compare.out << compare.err;
    }

    std::filesystem::path folder;
    std::filesystem::path project;
    std::string out;
};

// Sent at frames 300 to 450 after the party keys. A shot at 345 therefore falls after the second
// of them and one at 405 after the fourth.
const Lines kToTheSword = {"Return", "Return", "Return", "Return", "Return", "Return"};

TEST_F(FacilityPlay, APurchaseReachesTheSave) {
    Lines keys = kToTheSword;
    // The four X come at 480 to 570 and back out of the menus. The five Down keys then follow 10
    // frames apart, closer than the usual 30, so they carry their own frames.
    keys.insert(keys.end(), {"X", "X", "X", "X", "600:Down", "610:Down", "620:Down", "630:Down", "640:Down", "670:Return"});
    const Lines lines = play(keys, {"345:shop-main.png", "405:shop-wares.png"});
    // Character 0 starts with 500 and has 399 left, so the sword cost 101.
    EXPECT_TRUE(inOrder(lines, {"open shop", "menu 買う|売る|呪いを解く|鑑定|所持金を集める|戻る",
                                "message Welcome, Gorm. You have 500 G.P.",
                                "menu 武器|鎧|盾|兜|小手|装身具|薬|書物|大切な物|戻る",
                                "item 0 add 1", "gold 0 399", "stock 1 2", "message * ちょうど欲しかった物だ *",
                                "close shop", "save 0"}))
        << out;
    const std::string text = save();
    EXPECT_EQ(attributeOf(text, "Character", 0, "gold"), "399");
    // Tests the beginning alone, because the values of the other item slots follow in the same
    // attribute.
    EXPECT_TRUE(attributeOf(text, "Character", 0, "itemID").starts_with("4,1,255")) << text;
    EXPECT_TRUE(attributeOf(text, "Character", 0, "itemState").starts_with("160,0,")) << text;
    // The stock of item 1 must agree with the "stock 1 2" line above; the other pairs show that
    // the rest of the stock is saved with it.
    for (const char* stock : {"1:2", "3:0", "5:1"}) EXPECT_NE(text.find(stock), std::string::npos) << stock;
    EXPECT_NE(text.find("1:1:0"), std::string::npos);
    comparePicture("shop-main");
    comparePicture("shop-wares");
}

TEST_F(FacilityPlay, SaleRefusalUncurseAndIdentify) {
    Lines keys = kToTheSword;
    // Buys the sword first, since the sale needs something the shop takes. The next keys offer an
    // item it refuses, then go on to the curse and the identification.
    keys.insert(keys.end(), {"X", "X", "Down", "Return", "Down", "Return", "Return", "Return", "X", "Down", "Return",
                             "Return", "X", "Down", "Return", "Return"});
    const Lines lines = play(keys);
    // The sale brings 27, from 399 to 426, and puts the stock back to 3. Uncursing and identifying
    // take 100 each: 326, then 226.
    EXPECT_TRUE(inOrder(lines, {"item 0 add 1", "item 0 remove 1", "gold 0 426", "stock 1 3",
                                "message * それは要らないね *", "item 0 uncurse 4", "gold 0 326",
                                "item 0 identify 4", "gold 0 226"}))
        << out;
}

TEST_F(FacilityPlay, TheInnRestsAndRaisesALevel) {
    // The shot at 405 falls between the fourth key at 390 and the fifth at 420, while the guest is
    // being chosen.
    const Lines lines = play({"Down", "Return", "Down", "Return", "Return", "Return", "Down", "Down", "Return", "Return",
                              "Return", "X"},
                             {"405:inn-guest.png"});
    // Covers both outcomes of a night: one guest is told what is still lacking, another gains a
    // level.
    EXPECT_TRUE(inOrder(lines, {"open inn", "rest 1 13 25", "message Ilsa needs 1000 E.P. more.", "levelup 4 2",
                                "close inn"}))
        << out;
    comparePicture("inn-guest");
}

TEST_F(FacilityPlay, TheTempleCuresForADonation) {
    const Lines lines = play({"Down", "Down", "Return", "Return", "Return", "Return", "X"});
    // Gold goes from 500 to 320, so the donation is 180. The line marked with ~ is a pattern: it
    // accepts a roll from 1 to 100, while the 100 after it is fixed.
    EXPECT_TRUE(inOrder(lines, {"open temple", "menu Tam", "gold 0 320", "~cure 3 ok ([1-9]|[1-9][0-9]|100) 100 0",
                                "close temple"}))
        << out;
}

TEST_F(FacilityPlay, TheTrainingGroundsDeleteAndCreate) {
    const Lines keys = {"Down",   "Down",   "Down",   "Return", "Down",   "Down",   "Return", "Down",  "Down",
                        "Return", "Up",     "Return", "X",      "Up",     "Up",     "Return", "Return", "Left",
                        "Up",     "Return", "Return", "Return", "Down",   "Down",   "Down",   "Down",  "Down",
                        "Down",   "Right",  "Return", "Return", "Return", "X",      "Down",   "Down",  "Down",
                        "Down",   "Down",   "Return"};
    // No party is formed, so the keys start at 60. The 22nd is sent at 690 and the 23rd at 720,
    // and the shot at 705 catches the bonus step between them.
    const Lines lines = play(keys, {"705:bonus.png"}, false);
    // The bonus pattern allows a base of 7, 17 and so on up to 57 plus 0 to 3, so 10 and 17 pass
    // but 11 does not. The second number is an age from 14 to 16. The escaped bytes are the UTF-8
    // form of the new character's one-letter name.
    EXPECT_TRUE(inOrder(lines, {"open training-grounds", "roster delete 2", "open create-character",
                                "~bonus ([7-9]|10|1[7-9]|20|2[7-9]|30|3[7-9]|40|4[7-9]|50|5[7-9]|60) 1[4-6]",
                                "roster create 5 \xE3\x81\x82", "close create-character", "close training-grounds",
                                "save 0"}))
        << out;
    const std::string text = save();
    // Lia, 5 before Odo's deletion, is 4 in her party.
    EXPECT_NE(text.find("characterIDs=\"4,-1,-1,-1,-1,-1\""), std::string::npos) << text;
    // One character was deleted and one created, so the newcomer takes place 5 and place 6 stays
    // empty.
    EXPECT_EQ(attributeOf(text, "Character", 6, "name"), "");
    // The name is outside ASCII, and save() turns it into a question mark.
    EXPECT_EQ(attributeOf(text, "Character", 5, "name"), "?");
    EXPECT_EQ(attributeOf(text, "Character", 5, "class"), "0");
    EXPECT_EQ(attributeOf(text, "Character", 5, "level"), "1");
    // Aged by one year in the bonus step.
    std::smatch bonus;
    // Joined into a named string because the match keeps positions inside it; a temporary would be
    // gone before bonus is read.
    const std::string all = [&] {
        std::string joined;
        for (const std::string& line : lines) joined += line + "\n";
        return joined;
    }();
    // ASSERT, since the conversion below throws when there is no match to take the age from.
    ASSERT_TRUE(std::regex_search(all, bonus, std::regex("bonus [0-9]+ ([0-9]+)")));
    EXPECT_EQ(attributeOf(text, "Character", 5, "age"), std::to_string(std::stoi(bonus[1]) + 1));
    comparePicture("bonus");
}

TEST_F(FacilityPlay, TheNpcTalksAndIsLeftAlone) {
    Lines keys = {"Down", "Down", "Down", "Down", "Return", "Return", "Return", "Return", "Return", "Return",
                  "Return", "Return", "Return", "Return", "Down", "Down", "Down", "Down", "Down", "Down", "Return"};
    // The fifth key, Return at 420, starts the encounter, and the shot at 435 comes before the
    // next key at 450.
    const Lines lines = play(keys, {"435:npc-approach.png"});
    // The greeting and the two talks arrive in this order. The last six Down keys then take the
    // cursor from the first of the seven menu entries to the last, which leaves the NPC.
    EXPECT_TRUE(inOrder(lines, {"open npc 0", "message 遭遇", "message 誰かが近づいてくる", "npc say 1",
                                "message Greetings, traveller.",
                                "menu 話す|金を渡す|物を渡す|買い物|売る|所持金を集める|立ち去る", "npc say 2",
                                "message First talk.", "npc say 3", "message Second talk.", "close npc -1:LEAVE"}))
        << out;
    comparePicture("npc-approach");
}

TEST_F(FacilityPlay, TwoRunsGiveTheSameTranscript) {
    const Lines keys = {"Down", "Down", "Down", "Return", "Up", "Up", "Up", "Return", "Return", "Left", "Up", "Return",
                        "Return", "Return"};
    play(keys, {}, false);
    // Copied, because the second play() overwrites out.
    const std::string first = out;
    // The first run may have changed the save. Starting again from the fixture makes the two runs
    // begin alike, so a difference comes from the game itself.
    std::filesystem::remove_all(project);
    std::filesystem::copy(fixturePath("game/town"), project, std::filesystem::copy_options::recursive);
    play(keys, {}, false);
    // Compares the unfiltered output, so a shift of a single frame shows as well.
    EXPECT_EQ(out, first);
}

}  // namespace
