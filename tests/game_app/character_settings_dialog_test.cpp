// The character settings dialog offscreen over a two-member party: the member switch applies
// to the member left, the close box applies nothing, OK applies the fields and skills, and a
// class, race or alignment the lists do not hold is kept.
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "db_test_support.h"
#include "game/app/character_settings_dialog.h"
#include "toolkit/messages.h"

namespace {

using game::app::CharacterSettingsDialog;

// The database lists are singletons, so SetUp fills them with small tables and TearDown empties
// them for the next test. The party belongs to the fixture and refers to its two members by
// character id.
class CharacterSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillList<MyrCharRace>(u"<Races><data id=\"0\" name=\"Human\"/><data id=\"1\" name=\"Beast\"/></Races>");
        fillList<MyrCharClassList>(u"<Classes><data id=\"0\" name=\"Fighter\"/><data id=\"1\" name=\"Mage\"/></Classes>");
        fillList<SkillDatabase>(
            u"<Skills><data id=\"0\" name=\"Any\"/><data id=\"1\" name=\"Mend\"/><data id=\"2\" name=\"Heal\"/></Skills>");
        // Ilsa's class 7 and alignment 5 are in no list.
        fillList<MyrCharacterList>(
            u"<CharacterList><Character name=\"Gorm\" class=\"0\" race=\"0\" gold=\"500\" HP=\"20\" maxHP=\"20\" party=\"0\"/>"
            u"<Character name=\"Ilsa\" class=\"7\" race=\"1\" alignment=\"5\" gold=\"100\" HP=\"20\" maxHP=\"20\" "
            u"party=\"0\"/></CharacterList>");
        party.setCharacterId(0, 0);
        party.setCharacterId(1, 1);
        // Gorm starts with skill 1 learned, so the skill table has one checked row to begin with
        // and the OK test can clear it.
        MyrCharacterList::getInstance().get(0)->setSkillLearned(1, true);
    }
    void TearDown() override {
        MyrCharacterList::getInstance().clear();
        MyrCharClassList::getInstance().clear();
        MyrCharRace::getInstance().clear();
        SkillDatabase::getInstance().clear();
    }
    MyrCharacter& member(int id) { return *MyrCharacterList::getInstance().get(id); }
    // Selects the slot first and then sends the command by hand, the order in which a real box
    // reports a choice. When the dialog handles the command, the box already shows the new member.
    // Another code lets a test send a notification that is not a change of selection.
    void selectMember(CharacterSettingsDialog& dialog, int slot, int code = toolkit::CBN_SELCHANGE) {
        dialog.getMemberBox().setSelectedIndex(slot);
        dialog.onCommand(dialog.getMemberBox().getHWND(), CharacterSettingsDialog::kMemberBoxId, code);
    }
    MyrParty party;
};

TEST_F(CharacterSettingsDialogTest, SwitchingMembersAppliesTheEditsAndTheCloseBoxDropsThem) {
    CharacterSettingsDialog dialog(&party);
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    ASSERT_EQ(dialog.getMemberBox().getItemCount(), 2);
    EXPECT_EQ(dialog.getField(1).getIntValue(), 500);

    dialog.getField(1).setValue(1234);
    selectMember(dialog, 0, toolkit::CBN_DROPDOWN);  // not a change of member: nothing applied
    EXPECT_EQ(member(0).getGold(), 500);
    // The box already points to Ilsa here, so the dialog has to remember whom it was editing: 1234
    // goes to Gorm, and only then is the field loaded with Ilsa's 100.
    selectMember(dialog, 1);
    EXPECT_EQ(member(0).getGold(), 1234);
    EXPECT_EQ(dialog.getEdited(), &member(1));
    EXPECT_EQ(dialog.getField(1).getIntValue(), 100);
    EXPECT_EQ(dialog.getClassBox().getSelectedIndex(), -1);  // class 7 is not listed
    EXPECT_EQ(dialog.getRaceBox().getSelectedIndex(), 1);
    EXPECT_EQ(dialog.getAlignmentBox().getSelectedIndex(), -1);

    // The edit is still only in the field when the dialog closes without onOk, so Ilsa keeps 100.
    // Gorm's 1234 was applied at the switch, and the close does not concern it.
    dialog.getField(1).setValue(5);
    dialog.close(0);
    EXPECT_EQ(member(1).getGold(), 100);
}

TEST_F(CharacterSettingsDialogTest, OkAppliesFieldsAndSkillsAndKeepsValuesNoBoxShows) {
    CharacterSettingsDialog dialog(&party);
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    toolkit::TableComponent& skills = dialog.getSkillTable();
    // One row per skill of the database, with the row number equal to the id here. Row 1 is
    // checked because SetUp taught Gorm that skill.
    ASSERT_EQ(skills.getRowCount(), 3);
    EXPECT_TRUE(skills.isChecked(1));
    skills.setChecked(1, false);
    skills.setChecked(2, true);
    dialog.getClassBox().setSelectedIndex(1);
    // Switching the member is enough to apply the skill checks and the class to Gorm; OK has not
    // been pressed yet. Unchecking takes skill 1 away again, so the table is applied in both
    // directions.
    selectMember(dialog, 1);
    EXPECT_FALSE(member(0).isSkillLearned(1));
    EXPECT_TRUE(member(0).isSkillLearned(2));
    EXPECT_EQ(member(0).getClassId(), 1);

    // Ilsa has 20 of 20 HP. With a maximum of 5 her HP has to drop to 5 as well, or she would hold
    // more than her maximum.
    dialog.getField(2).setValue(5);      // Max HP below HP lowers HP
    // 200000000 is above the limit, so the gold ends at 99999999.
    dialog.getField(1).setValue(2e8);    // clamped to the field's range
    ASSERT_TRUE(dialog.onOk());
    dialog.close(toolkit::Dialog::OkId);
    EXPECT_EQ(member(1).getMaxHP(), 5);
    EXPECT_EQ(member(1).getHP(), 5);
    EXPECT_EQ(member(1).getGold(), 99999999);
    // The class and alignment boxes have no selection for 7 and 5. OK must take index -1 as "leave
    // it", since writing it would destroy the stored values. The race is listed, so its box simply
    // gives back 1.
    EXPECT_EQ(member(1).getClassId(), 7);
    EXPECT_EQ(member(1).getAlignment(), 5);
    EXPECT_EQ(member(1).getRaceId(), 1);
}

}  // namespace
