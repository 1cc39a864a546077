// What differs between the 21 record dialog instances: markers, the resize rule and the ids
// of appended records. Headless: the list operations need no window.
#include <gtest/gtest.h>

#include "record_dialog_fixture.h"

namespace record_test::record_instances_test {
namespace {

// Runs one shared set of checks over every record list the dialog is instantiated for, with the
// differences held in one row of expected values per list. The template check empties the
// singleton list, resizes it through a dialog that is not shown, then looks at ids, markers and
// limits on the list itself. The lists outlive each check, so it starts by clearing and ends with
// a resize to zero. The second test follows exact ids through a capped resize and through gaps,
// and reads names from two differently built record classes.
struct Expected {
    bool markers;
    bool ids;
    // Id of the first record appended to an empty list; it is not read for lists whose records
    // have no ids.
    int firstId;
    int cap;  // 0: the generic resize
};

template <class Database, class Model>
void checkInstance(const Expected& expected) {
    // All instances fail at the same source lines, so the tag name is what tells them apart in a
    // failure message.
    SCOPED_TRACE(toMultiByte(Database::getTagName()));
    using Dialog = editor::RecordNamesDialog<Database, Model>;
    Database& list = Database::getInstance();
    list.clear();
    Dialog dialog;
    EXPECT_EQ(Dialog::supportsMarkers(), expected.markers);

    dialog.resizeDatabase(3);
    ASSERT_EQ(list.size(), 3);
    // The id calls are compiled only where the trait says the records have ids. Each branch also
    // checks the expected flag, so the table and the trait cannot disagree unnoticed.
    if constexpr (Dialog::Traits::hasIds) {
        EXPECT_TRUE(expected.ids);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(int(list.get(i)->getId()), expected.firstId + i);
        // Appended records take the lowest free ids, in append order.
        list.get(0)->setId(expected.firstId + 1);
        list.get(1)->setId(expected.firstId + 3);
        // The ids are now firstId + 1, + 3 and + 2. Counting from 0 that is 1, 3, 2, so the fourth
        // record must get 0, not 4.
        dialog.resizeDatabase(4);
        if (expected.cap == 0) {  // the capped lists repair their ids afterwards
            EXPECT_EQ(int(list.get(3)->getId()), expected.firstId);
        }
    } else {
        EXPECT_FALSE(expected.ids);
    }

    // Markers: set and read only where the records carry them; clearing drops them there.
    dialog.setMarker(2, 4);
    EXPECT_EQ(dialog.getMarkerId(2), expected.markers ? 4 : -1);
    if constexpr (std::is_base_of_v<BaseDatabaseModel, Model>) {
        // Written straight to the record, past the dialog: where the dialog does not support
        // markers, clearing must leave the 4 alone.
        list.get(2)->setMarker(4);
        dialog.clearData(2);
        EXPECT_EQ(list.get(2)->getMarker(), expected.markers ? -1 : 4);
    }

    if (expected.cap > 0) {
        dialog.resizeDatabase(expected.cap + 5);
        EXPECT_EQ(list.size(), expected.cap);
    }
    // A negative count acts as zero, which also leaves the singleton empty.
    dialog.resizeDatabase(-3);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(RecordDialogTest, EveryInstanceHasItsMarkersResizeAndIds) {
    // The values are markers, ids, firstId, cap. The MarkerDatabase row thus means no markers, ids
    // from 1, at most 30 records.
    checkInstance<MessageTable, MessageTableData>({true, true, 0, 1000});
    checkInstance<FormulaDatabase, FormulaData>({true, true, 1, 0});
    checkInstance<NovelScriptDatabase, NovelScriptData>({true, true, 0, 0});
    checkInstance<ScriptDatabase, ScriptData>({true, true, 0, 0});
    checkInstance<MarkerDatabase, MarkerModel>({false, true, 1, 30});
    checkInstance<NPCList, NPC>({false, true, 0, 1000});
    checkInstance<VersionControlDatabase, VersionControlModel>({true, true, 1, 0});
    checkInstance<SpellTypeDatabase, SpellTypeModel>({true, true, 1, 0});
    checkInstance<WeaponTypeDatabase, WeaponTypeModel>({true, true, 1, 0});
    checkInstance<ItemTableList, ItemTableData>({false, true, 0, 0});
    checkInstance<EnemyTableDatabase, EnemyTableModel>({false, true, 0, 0});
    checkInstance<EnemyActionList, EnemyActionData>({false, true, 0, 0});
    checkInstance<SkillDatabase, SkillModel>({true, true, 0, 0});
    checkInstance<MyrCharClassList, MyrCharClassData>({false, true, 0, 0});
    checkInstance<MyrCharRace, MyrCharRaceData>({true, true, 0, 0});
    checkInstance<StateDatabase, StateModel>({false, false, 0, 0});
    checkInstance<MyrItemList, MyrItemModel>({true, true, 0, 0});
    checkInstance<MyrCharacterList, MyrCharacter>({false, false, 0, 0});
    checkInstance<MyrAttributeList, MyrAttributeData>({false, false, 0, 0});
    checkInstance<MyrEnemyList, MyrEnemyData>({true, true, 0, 0});
    checkInstance<TreasureBoxList, TreasureBoxData>({false, false, 0, 0});
}

TEST_F(RecordDialogTest, CappedResizeRenumbersAndNamesComeFromTheRightAccessor) {
    // 45 markers asked: 30, ids 1..30 each once.
    editor::RecordNamesDialog<MarkerDatabase, MarkerModel> markers;
    markers.resizeDatabase(45);
    MarkerDatabase& list = MarkerDatabase::getInstance();
    ASSERT_EQ(list.size(), 30);
    std::vector<int> ids;
    for (int i = 0; i < 30; ++i) ids.push_back(list.get(i)->getId());
    // Sorted, any duplicate or gap shows up as a value other than i + 1, whatever order the list
    // keeps.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ids[size_t(i)], i + 1);

    // Scripts 0, 2, 5 grown to five: the new ones take 1 and 3.
    fill<ScriptDatabase>({{0, u"main"}, {2, u"door"}, {5, u"chest"}});
    editor::RecordNamesDialog<ScriptDatabase, ScriptData> scripts;
    scripts.resizeDatabase(5);
    EXPECT_EQ(ScriptDatabase::getInstance().get(3)->getId(), 1);
    EXPECT_EQ(ScriptDatabase::getInstance().get(4)->getId(), 3);

    // Names through each record class's own accessor.
    NPCList::getInstance().clear();
    auto npc = std::make_unique<NPC>();
    npc->setName(0, u"Guard");
    NPCList::getInstance().insert(std::move(npc), -1);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((editor::RecordNamesDialog<NPCList, NPC>().getDataName(0)), u"Guard");
    MyrCharacterList::getInstance().clear();
    auto hero = std::make_unique<MyrCharacter>();
    hero->setName(u"Hero");
    MyrCharacterList::getInstance().insert(std::move(hero), -1);
    EXPECT_EQ((editor::RecordNamesDialog<MyrCharacterList, MyrCharacter>().getDataName(0)), u"Hero");
}

}  // namespace
}  // namespace record_test::record_instances_test
