// The check-box, ability and skill adapters over the database singletons, the tile check box's
// drawing, and the chooser fillers.
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/class_database.h"
#include "database/enemy_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "editor/database/choice_fillers.h"
#include "editor/database/database_adapters.h"
#include "editor/database/text_check_box.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/combo_box.h"

namespace list_components_test {
namespace {

using namespace editor;

// Fills the class, state, skill and enemy singletons with small named records and checks what the
// editor's adapters and the enemy chooser make of them. Several tests change a list after an
// adapter or box was built on it, to see that missing records and new names are handled.
// fillNames() replaces the whole list, so a test can call it again for a fresh start, and the
// fixture empties the four lists afterwards because they outlive the test. The tile check box
// needs no database; its test reads pixels from the drawn control.
template <class List, class Model>
void fillNames(const std::vector<std::u16string>& names) {
    List& list = List::getInstance();
    list.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        auto record = std::make_unique<Model>();
        // Models with a setId get their index as ID. The test depends on the template type, so a
        // model without setId still compiles and skips the call.
        if constexpr (requires { record->setId(0); }) record->setId(static_cast<int>(i));
        record->setName(names[i]);
        list.insert(std::move(record), list.size());
    }
}

struct ListsTest : ::testing::Test {
    void TearDown() override {
        MyrCharClassList::getInstance().clear();
        StateDatabase::getInstance().clear();
        SkillDatabase::getInstance().clear();
        MyrEnemyList::getInstance().clear();
    }
};

TEST_F(ListsTest, CheckBoxAdaptersFollowTheirDatabase) {
    MyrCharClassList::getInstance().clear();
    EXPECT_EQ(ClassDatabaseAdapter().getCount(), 0);

    fillNames<StateDatabase, StateModel>({u"Sleep", u"Poison", u"Stone"});
    QWidget parent;
    toolkit::CheckBoxListView view;
    ASSERT_TRUE(view.create(&parent));
    view.setAdapter(new StateDatabaseAdapter());
    ASSERT_EQ(view.getBoxCount(), 3);
    EXPECT_EQ(view.getBox(1)->getName(), "Poison");
    // The record is renamed behind the view; refreshCaptions() has to fetch the name again without
    // a new adapter.
    StateDatabase::getInstance().get(1)->setName(u"Venom");
    view.refreshCaptions();
    EXPECT_EQ(view.getBox(1)->getName(), "Venom");

    fillNames<MyrCharClassList, MyrCharClassData>({u"Fighter", u"Thief"});
    MyrCharClassList::getInstance().get(0)->setShortName(u"Fig");
    ClassDatabaseAdapter classes(1);
    // The adapter was built over two classes, so index 1 now points past the list and must give
    // placeholder texts.
    MyrCharClassList::getInstance().remove(1);
    EXPECT_EQ(classes.getItemText(0), "Fig");
    EXPECT_EQ(classes.getItemText(1), "???");
    EXPECT_EQ(classes.getToolTipText(0), "Fighter");
    EXPECT_EQ(classes.getToolTipText(1), "Null");
    // The box limit: boxes the record's mask cannot hold are offered disabled.
    EXPECT_TRUE(classes.isEnabled(0));
    // With a limit of 1 only index 0 is below it, whether or not a record exists at index 1.
    EXPECT_FALSE(classes.isEnabled(1));
    fillNames<MyrCharClassList, MyrCharClassData>({u"A", u"B"});
    view.setAdapter(new ClassDatabaseAdapter(1));
    EXPECT_TRUE(view.getBox(0)->isEnabled());
    EXPECT_FALSE(view.getBox(1)->isEnabled());
}

// Counts its living objects, which makes a deletion inside the adapter visible from outside.
struct Counted : toolkit::UpDownTextField {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

TEST_F(ListsTest, SkillRowsAndOwnedItems) {
    // Eight names make 7 the last valid index and 8 the first one past the end.
    fillNames<SkillDatabase, SkillModel>({u"Strike", u"a", u"b", u"c", u"d", u"e", u"f", u"Heal"});
    SkillListAdapter skills;
    EXPECT_EQ(skills.getCount(), 8);
    EXPECT_EQ(skills.getItemText(7), "007: Heal");
    EXPECT_EQ(skills.getItemText(8), "Null");
    EXPECT_EQ(skills.get(8), nullptr);

    // Items removed or cleared are deleted.
    ParameterListAdapter fields;
    // The adapter takes ownership of the raw pointers: after one removal 9 of 10 are alive, after
    // clear() none.
    for (int i = 0; i < 10; ++i) fields.add(new Counted());
    fields.remove(0);
    EXPECT_EQ(Counted::alive, 9);
    fields.clear();
    EXPECT_EQ(Counted::alive, 0);
}

QRgb pixel(toolkit::Component& control, int x, int y) {
    return control.getHWND()->grab().toImage().pixel(x, y);
}

TEST(TextCheckBox, TileDrawing) {
    QWidget parent;
    parent.resize(200, 100);
    TextCheckBox wide;
    ASSERT_TRUE(wide.create(&parent, "A caption much wider than the tile", 0, 0, 40, 20));
    TextCheckBox narrow;
    ASSERT_TRUE(narrow.create(&parent, "ab", 0, 30, 80, 20));
    parent.show();
    // A wide caption starts at the left edge, a narrow one stands in the middle.
    auto firstInk = [](toolkit::Component& box) {
        const QImage image = box.getHWND()->grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            // Scans the middle row from the left for the first dark pixel, which is where the
            // caption begins; -1 means there is none.
            if (qGray(image.pixel(x, image.height() / 2)) < 100) return x;
        }
        return -1;
    };
    EXPECT_LT(firstInk(wide), 4);
    // The tile is 80 wide, so two centred letters begin a little left of 40.
    EXPECT_GT(firstInk(narrow), 25);

    narrow.setState(1);
    narrow.setEnabled(false);
    narrow.getHWND()->repaint();
    EXPECT_EQ(pixel(narrow, 4, 4), qRgb(0x50, 0xA0, 0xEB));

    wide.setState(0);
    parent.activateWindow();
    // Qt gives keyboard focus only inside the active window, so the focus frame cannot be tested
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    wide.getHWND()->setFocus();
    ASSERT_TRUE(wide.hasFocus());
    wide.getHWND()->repaint();
    EXPECT_EQ(pixel(wide, 20, 0), qRgb(0x90, 0xD7, 0xFF));
    // The inner focus line may fall on row 1 or row 2; either is accepted.
    EXPECT_EQ(pixel(wide, 20, 1) == qRgb(0x54, 0x78, 0xA8) || pixel(wide, 20, 2) == qRgb(0x54, 0x78, 0xA8), true);
}

TEST_F(ListsTest, EnemyChoicesKeepTheirSelection) {
    fillNames<MyrEnemyList, MyrEnemyData>({u"Rat", u"Slime", u"Bat"});
    QWidget parent;
    toolkit::ComboBox box;
    ASSERT_TRUE(box.create(&parent, 1, 0, 0, 120, 200));
    fillEnemyChoices(box);
    EXPECT_EQ(box.getItemCount(), 3);
    EXPECT_EQ(box.getSelectedIndex(), 1);  // nothing selected before
    // Enemy labels count from 1, while the skill rows above count from 0.
    EXPECT_EQ(box.getItemText(0), "001: Rat");
    box.setSelectedIndex(2);
    MyrEnemyList::getInstance().remove(2);
    // The selected index 2 no longer exists among two entries, so the filler falls back to index
    // 1.
    fillEnemyChoices(box);
    EXPECT_EQ(box.getSelectedIndex(), 1);  // the removed last entry: the new last one
}

}  // namespace
}  // namespace list_components_test
