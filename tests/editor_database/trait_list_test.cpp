// The trait table: its row texts and storage rules without a window, and the view's editors,
// pair matching and sorting as an offscreen window.
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "editor/database/trait_list_view.h"
#include "editor/database/trait_rows.h"
#include "toolkit/messages.h"

namespace trait_list_test {
namespace {

using namespace editor;

// Checks how traits, each a type, a data id and a value, turn into table rows and back. Small name
// lists go into the singleton databases before each test, and the row texts take their names from
// there. The first test calls the row functions directly. The others fill an offscreen view
// through setTraits or through its editors, then read the order and values back as one string with
// describe. When a test changes the kind, it passes the change on itself by calling onCommand
// after setSelectedIndex.
template <class List, class Model>
void fillNames(const std::vector<std::pair<int, std::u16string>>& records) {
    List& list = List::getInstance();
    list.clear();
    for (const auto& entry : records) {
        auto record = std::make_unique<Model>();
        if constexpr (requires { record->setId(entry.first); }) record->setId(entry.first);
        record->setName(entry.second);
        list.insert(std::move(record), list.size());
    }
}

// The names are chosen so that lookups can miss: attribute 2 has an empty name, and Elf has id 4
// but sits at position 1, so looking races up by position would give a different answer.
struct TraitTest : ::testing::Test {
    void SetUp() override {
        fillNames<MyrAttributeList, MyrAttributeData>({{0, u"Fire"}, {1, u"Ice"}, {2, u""}});
        fillNames<StateDatabase, StateModel>({{0, u"Dead"}, {1, u"Poison"}});
        fillNames<MyrCharRace, MyrCharRaceData>({{0, u"Human"}, {4, u"Elf"}});
    }
    // The lists are singletons, so records left here would still be there for later tests in the
    // same process.
    void TearDown() override {
        MyrAttributeList::getInstance().clear();
        StateDatabase::getInstance().clear();
        MyrCharRace::getInstance().clear();
    }
};

// Keeps list order, so one comparison covers order and numbers together: type 11, data id 0, value
// 90 gives "(11,0,90)".
std::string describe(const TraitModelList& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        const TraitModel& t = list.at(i);
        text += "(" + std::to_string(t.getType()) + "," + std::to_string(t.getDataId()) + "," +
                std::to_string(t.getValue()) + ")";
    }
    return text;
}

TEST_F(TraitTest, RowTexts) {
    struct Case {
        TraitModel trait;
        const char* kind;
        const char* detail;
    };
    const Case cases[] = {
        {{11, 0, 150}, "Attribute Efficiency", "150%: Fire"},
        {{11, 2, 50}, "Attribute Efficiency", "50%: 002"},  // an empty name gives the id
        {{31, 1, 1}, "Attribute Attack", "Ice"},
        {{15, 1, 30}, "State Resistivity", "30%: Poison"},
        {{32, 9, 30}, "Status Attack", "30%: Null"},        // no such state
        {{16, 4, 200}, "Race Efficiency", "200%: Elf"},     // races by id
        {{36, 1, 10}, "Race Attack", "10%: 001"},           // no race has id 1
        {{20, 7, 5}, "Undefined Type", "007"},
    };
    for (const Case& c : cases) {
        const auto cells = getTraitRowCells(c.trait);
        EXPECT_EQ(cells[TraitKindColumn], c.kind) << c.detail;
        EXPECT_EQ(cells[TraitDetailColumn], c.detail);
        // The hidden type, data id and value cells must be enough to rebuild the trait, because
        // the detail text can lose data: "Ice" for type 31 does not tell the value.
        const TraitModel back = parseTraitRow(cells[TraitTypeColumn], cells[TraitDataIdColumn], cells[TraitValueColumn]);
        EXPECT_EQ(back.getType(), c.trait.getType());
        EXPECT_EQ(back.getDataId(), c.trait.getDataId());
        EXPECT_EQ(back.getValue(), c.trait.getValue());
    }
    // An unknown type falls back to position 0, the same position as type 11, so the position
    // alone cannot tell the two apart. In the other direction, position 6 has no type and gives
    // -1.
    EXPECT_EQ(getTraitKindPosition(20), 0);
    EXPECT_EQ(getTraitKindType(6), -1);
    EXPECT_EQ(getTraitValueRange(31).maximum, 1);
    EXPECT_EQ(getTraitValueRange(32).maximum, 100);
    EXPECT_EQ(getTraitValueRange(16).maximum, 1000);
    // Entries carry the race's id: Elf comes last at position 1, yet its data id is 4.
    EXPECT_EQ(getTraitDataEntries(36).back().dataId, 4);
}

// The parent is declared before the view, so the view is destroyed first, while its parent still
// exists. The check in the constructor is an EXPECT because GoogleTest's ASSERT macros cannot be
// used in constructors.
class Shown {
public:
    Shown() {
        EXPECT_TRUE(view.create(&parent));
        view.setBounds(0, 0, 300, 200);
    }
    QWidget parent;
    TraitListView view;
};

TEST_F(TraitTest, OneRowPerPairAndUnknownTypesKept) {
    Shown shown;
    TraitModelList withRepeat;  // type 20 made in memory: the readers turn unknown types into 11
    // The first and third traits share the pair (11,0). The later value wins but the earlier place
    // is kept, so 150 becomes 90 in row 0 and type 20 stays in row 1.
    for (const TraitModel& t : {TraitModel{11, 0, 150}, TraitModel{20, 3, 7}, TraitModel{11, 0, 90}}) {
        withRepeat.add(t);
    }
    shown.view.setTraits(withRepeat);
    toolkit::Table& table = shown.view.getTable();
    ASSERT_EQ(table.getRowCount(), 2);
    EXPECT_EQ(table.getItemText(0, TraitNumberColumn), "1");
    EXPECT_EQ(table.getItemText(1, TraitKindColumn), "Undefined Type");
    EXPECT_EQ(table.getItemText(1, TraitDetailColumn), "003");
    EXPECT_EQ(describe(shown.view.getTraits()), "(11,0,90)(20,3,7)");

    // Selecting the unknown row shows kind 0 and keeps the row as it was.
    table.selectRow(1);
    // Kind 0 stands for type 11. If selecting a row wrote the editors back, (20,3,7) would turn
    // into a trait of type 11.
    EXPECT_EQ(shown.view.getKindChoice().getSelectedIndex(), 0);
    EXPECT_EQ(describe(shown.view.getTraits()), "(11,0,90)(20,3,7)");
}

TEST_F(TraitTest, AddingAListedPairReplacesItsValue) {
    Shown shown;
    TraitListView& view = shown.view;
    view.getKindChoice().setSelectedIndex(3);  // Attribute Attack
    view.onCommand(view.getKindChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    // All three attributes are offered, the one with the empty name included.
    EXPECT_EQ(view.getDataChoice().getItemCount(), 3);
    view.getValueField().setValue(40);  // the range is 1..1
    // 40 is brought down to 1 by the range. The second call finds (31,0) already listed and adds
    // no row.
    view.addEntry();
    view.addEntry();
    EXPECT_EQ(describe(view.getTraits()), "(31,0,1)");

    view.getKindChoice().setSelectedIndex(0);
    view.onCommand(view.getKindChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    // No selection change is sent for the data choice here; addEntry takes the pair from the
    // choices as they stand. Index 1 is Ice, so 120 makes a new row (11,1) and 130 then replaces
    // its value.
    view.getDataChoice().setSelectedIndex(1);
    view.getValueField().setValue(120);
    view.addEntry();
    view.getValueField().setValue(130);
    view.addEntry();
    EXPECT_EQ(describe(view.getTraits()), "(31,0,1)(11,1,130)");
    EXPECT_EQ(view.getTable().getSelectedIndex(), 1);

    // Choosing a listed pair in the choices selects its row and loads its value.
    view.getKindChoice().setSelectedIndex(3);
    view.onCommand(view.getKindChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    // After the kind change the data choice stands on its first entry, giving the pair (31,0),
    // which is row 0.
    EXPECT_EQ(view.getTable().getSelectedIndex(), 0);
    EXPECT_EQ(view.getValueField().getIntValue(), 1);
    view.getKindChoice().setSelectedIndex(0);
    view.onCommand(view.getKindChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    view.getDataChoice().setSelectedIndex(1);
    // The kind change alone gives (11,0), which is not listed; only the data change reaches (11,1)
    // in row 1.
    view.onCommand(view.getDataChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    EXPECT_EQ(view.getTable().getSelectedIndex(), 1);
    EXPECT_EQ(view.getValueField().getIntValue(), 130);
}

TEST_F(TraitTest, DetailSortsByValueStably) {
    Shown shown;
    TraitModelList list;
    for (const TraitModel& t : {TraitModel{11, 0, 10}, TraitModel{11, 1, 2}, TraitModel{15, 0, 7}, TraitModel{15, 1, 2}}) {
        list.add(t);
    }
    shown.view.setTraits(list);
    shown.view.sortByColumn(TraitDetailColumn);
    // Values compare as numbers, 2, 2, 7, 10; as text "10%" would come before "2%". The two traits
    // with value 2 keep the order they were added in.
    EXPECT_EQ(describe(shown.view.getTraits()), "(11,1,2)(15,1,2)(15,0,7)(11,0,10)");
    // The number column follows the new order: (11,0,10) was row 1 and is now numbered 4.
    EXPECT_EQ(shown.view.getTable().getItemText(3, TraitNumberColumn), "4");
    shown.view.sortByColumn(TraitNumberColumn);  // by type
    // Within one type the order left by the previous sort stays, so (11,1,2) remains ahead of
    // (11,0,10); the data id is not a second sort key.
    EXPECT_EQ(describe(shown.view.getTraits()), "(11,1,2)(11,0,10)(15,1,2)(15,0,7)");
}

}  // namespace
}  // namespace trait_list_test
