// The camp menu: its commands, leaving it, the effects box, the party it fills when empty,
// reordering through the party table, casting, and quitting to town.
#include "game/menus/command_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "database/skill_database.h"
#include "foundation/string_table.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/scene.h"
#include "game/windows/window_types.h"
#include "menus_fixture.h"

namespace {

using game::CommandWindow;
using Input = ScriptInputState;

// Installs a DefaultFieldServices for each test, so that what the camp asks of the field, such as
// the party it hands over or a change of scene, can be read back.
class CommandWindowTest : public menus_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        services = std::make_shared<game::DefaultFieldServices>();
        game::setFieldServices(services);
    }
    // Undoes SetUp before the base fixture goes. The scene state is reset too, because the
    // quitting test leaves the town pending and the next test would start with it.
    void TearDown() override {
        game::setFieldServices(nullptr);
        game::sceneState().reset();
        MenuTest::TearDown();
    }
    static std::vector<std::u16string> commands(CommandWindow& camp) {
        std::vector<std::u16string> texts;
        for (game::GameWindow* item : camp.commandMenu->getComponents()) texts.push_back(item->getRawText());
        return texts;
    }
    // Chooses the command with that item id.
    void choose(CommandWindow& camp, int command) {
        // Menu items carry their command id as type id, so the search does not depend on which
        // commands are shown. If no item matches, the focus stays put and the key confirms the
        // item already focused.
        for (int i = 0; i < camp.commandMenu->getItemCount(); ++i)
            if (camp.commandMenu->getComponents()[size_t(i)]->getTypeId() == command) camp.commandMenu->focusItem(i);
        step(camp, {'Z'});
    }

    // Shared with the installed services, so the tests look at the same object the camp calls.
    std::shared_ptr<game::DefaultFieldServices> services;
};

TEST_F(CommandWindowTest, CommandsByWhatThePartyKnowsAndCancelCloses) {
    game::PartyStatusWindow::getInstance();
    {
        // The inner block destroys this camp before the close event is checked and before a second
        // one is built.
        CommandWindow camp(&party());
        EXPECT_EQ(commands(camp), (std::vector<std::u16string>{u"Spell", u"Inspect", u"Equip", u"Reorder", u"QuitAdventure"}));
        EXPECT_TRUE(sawEvent("open CommandWindow"));
        EXPECT_EQ(services->getParty(), &party());
        step(camp, {'X'});
        EXPECT_TRUE(camp.isClosed());
    }
    EXPECT_TRUE(sawEvent("close CommandWindow"));
    // Nothing castable outside battle: no Spell; the others keep their order.
    for (int id : {1, 2, 3, 5}) character(0).setSkillLearned(id, false);
    // A new camp is needed to see the changed skills, as its command list is read right after
    // construction.
    CommandWindow camp(&party());
    EXPECT_EQ(commands(camp), (std::vector<std::u16string>{u"Inspect", u"Equip", u"Reorder", u"QuitAdventure"}));
}

TEST_F(CommandWindowTest, EffectNamesAndTheirBox) {
    StringTable::getInstance().set(u"LIGHT", u"LIGHT");
    // With this type the one active skill yields two names in the last case, its own, Bless, and
    // LEVITATION, with the light listed between them.
    SkillDatabase::getInstance().getById(2)->setSpecialType(7);
    struct Case {
        int light;
        bool levitating;
        std::vector<std::u16string> names;
    };
    // A light of 12 shows its number, while 255 and 300 show the bare name.
    const Case cases[] = {{0, false, {}},
                          {12, false, {u"LIGHT:12"}},
                          {255, false, {u"LIGHT"}},
                          {300, true, {u"Bless", u"LIGHT", u"LEVITATION"}}};
    for (const Case& c : cases) {
        party().reset();  // no light, no active skills
        if (c.levitating) party().addActiveSkill(2);
        // For strength 0 the party gets no light source at all, rather than one of strength 0.
        if (c.light > 0) {
            auto light = std::make_unique<PartyLight>();
            light->strength = c.light;
            party().setLightSource(std::move(light));
        }
        EXPECT_EQ(party().getActiveEffectNames(), c.names) << c.light;
        game::PartyStatusWindow::getInstance();
        CommandWindow camp(&party());
        EXPECT_EQ(camp.effectsBox->isVisible(), !c.names.empty());
    }
}

TEST_F(CommandWindowTest, AnEmptyPartyTakesACharacterOfNoParty) {
    for (int slot = 0; slot < MyrParty::kSlots; ++slot) party().setCharacterId(slot, -1);
    // Characters 0 and 1 belong to a party, so the search passes them by and puts character 2 in
    // slot 0; the others keep their party.
    character(0).setParty(1);
    character(1).setParty(1);
    character(2).setParty(-1);
    game::PartyStatusWindow::getInstance();
    CommandWindow camp(&party());
    EXPECT_EQ(party().getCharacterId(0), 2);
    EXPECT_EQ(party().getMemberCount(), 1);
    EXPECT_EQ(character(0).getPartyIndex(), 1);
    EXPECT_EQ(camp.chooser->getItemCount(), 1);
}

TEST_F(CommandWindowTest, ReorderSwapsMembersThroughThePartyTable) {
    game::PartyStatusWindow::getInstance();
    CommandWindow camp(&party());
    choose(camp, CommandWindow::kReorder);
    EXPECT_TRUE(camp.partyWindow->isFocused());
    // The first confirm only marks row 0 and leaves the swap pending; the second, one row down,
    // exchanges slots 0 and 1. The cancel then leaves the table, and one more frame brings the
    // camp back to its menu.
    step(camp, {'Z'});
    EXPECT_TRUE(camp.partyWindow->swapPending);
    step(camp, {Input::kVkDown});
    step(camp, {'Z'});
    step(camp, {'X'});
    step(camp);
    EXPECT_EQ(camp.getMode(), CommandWindow::kMenu);
    EXPECT_EQ(party().getCharacterId(0), 1);
    EXPECT_EQ(party().getCharacterId(1), 0);
    EXPECT_EQ(camp.chooser->getComponents()[0]->getRawText(), u"Gorm");
}

TEST_F(CommandWindowTest, SpellOpensTheFieldMagicWindowAndComesBack) {
    game::PartyStatusWindow::getInstance();
    CommandWindow camp(&party());
    choose(camp, CommandWindow::kSpell);
    step(camp);
    EXPECT_TRUE(sawEvent("open FieldMagicWindow"));
    EXPECT_FALSE(camp.commandMenu->isVisible());
    // The cancel goes to the magic window; the frames after it let the camp notice the closing and
    // show its menu again.
    step(camp, {'X'});
    step(camp);
    step(camp);
    EXPECT_TRUE(sawEvent("close FieldMagicWindow"));
    EXPECT_EQ(camp.getMode(), CommandWindow::kMenu);
    EXPECT_TRUE(camp.commandMenu->isVisible());
}

TEST_F(CommandWindowTest, QuittingAsksForTheTownOnceThenCloses) {
    game::PartyStatusWindow::getInstance();
    CommandWindow camp(&party());
    choose(camp, CommandWindow::kQuit);
    // Choosing the command and carrying it out take separate frames. This one requests the town
    // and clears the active party, but the camp stays open.
    step(camp);
    EXPECT_EQ(services->getRequestedScene(), game::kSceneTown);
    EXPECT_EQ(game::sceneState().getPendingSceneId(), game::kSceneTown);
    EXPECT_EQ(getActiveParty(), nullptr);
    EXPECT_FALSE(camp.isClosed());
    // Opened by a script the scene change does not end: closed on the next frame, asked once.
    step(camp);
    step(camp);
    EXPECT_TRUE(camp.isClosed());
    EXPECT_EQ(services->getRequestCount(), 1);
}

TEST_F(CommandWindowTest, InspectShowsTheChoosersMemberAndMovesOnAfterTheSheet) {
    game::PartyStatusWindow::getInstance();
    CommandWindow camp(&party());
    choose(camp, CommandWindow::kInspect);
    step(camp);  // the sheet is made
    step(camp);  // the chooser previews its first row
    // Looks the sheet up again on each call, so no pointer is kept across the frames in which the
    // camp makes or removes it. The cast relies on the id belonging to a PlayerStatusWindow.
    auto sheet = [&] { return static_cast<game::PlayerStatusWindow*>(camp.getContainer().getComponent(game::kPlayerStatusWindowId)); };
    EXPECT_FALSE(camp.commandMenu->isVisible());
    EXPECT_EQ(sheet()->getCharacter(), &character(0));
    // Moving the cursor is enough to change the previewed member, one frame later; the return key
    // is what gives the sheet the focus.
    step(camp, {Input::kVkDown});
    step(camp);
    EXPECT_EQ(sheet()->getCharacter(), &character(1));
    step(camp, {Input::kVkReturn});
    step(camp);
    EXPECT_TRUE(sheet()->isFocused());
    EXPECT_TRUE(sawEvent("open PlayerStatusWindow"));
    step(camp, {'X'});  // out of the sheet: the chooser moves on to Tam
    step(camp);
    EXPECT_TRUE(camp.chooser->isFocused());
    // The cursor was on row 1 when the sheet was entered, so leaving the sheet advances it to row
    // 2 and the preview follows.
    EXPECT_EQ(camp.chooser->getFocusedIndex(), 2);
    EXPECT_EQ(sheet()->getCharacter(), &character(2));
    step(camp, {'X'});  // out of the chooser: the sheet goes, the menu comes back
    step(camp);
    EXPECT_EQ(camp.getMode(), CommandWindow::kMenu);
    EXPECT_TRUE(camp.commandMenu->isVisible());
    // Checks the children one by one, since sheet() is meant for when the sheet exists.
    for (game::GameWindow* child : camp.getContainer().getComponents())
        EXPECT_NE(child->getTypeId(), game::kPlayerStatusWindowId);
}

}  // namespace
