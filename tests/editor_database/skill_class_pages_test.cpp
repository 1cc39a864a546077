// The Skills and Classes pages as offscreen dialogs over lists filled here: browsing stores
// every record back unchanged, the author's picks are stored, and the learning table adds,
// updates, refuses and sorts as the author expects.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "editor/database/class_page.h"
#include "editor/database/skill_page.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/messages.h"
#include "toolkit/property_sheet.h"

namespace skill_class_pages_test {
namespace {

using namespace editor;

template <class List, class Model>
Model& add(int id, const std::u16string& name) {
    List& list = List::getInstance();
    auto record = std::make_unique<Model>();
    if constexpr (requires { record->setId(id); }) record->setId(id);
    record->setName(name);
    Model& added = *record;
    list.insert(std::move(record), list.size());
    return added;
}

// What the author does: a pick in a choice (the notification a pick sends) or typing a number.
void pick(toolkit::ComboBox& box, int position) {
    box.setSelectedIndex(position);
    toolkit::sendMessage(toolkit::getParentWindow(box.getHWND()), toolkit::WM_COMMAND,
                         toolkit::makeWParam(toolkit::getDlgCtrlId(box.getHWND()), toolkit::CBN_SELCHANGE),
                         reinterpret_cast<toolkit::LPARAM>(box.getHWND()));
}
void type(toolkit::UpDownTextField& field, const std::string& value) {
    field.getInner().selectAll();
    field.getInner().insertText(value);
}
void selectOnly(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}
template <class List>
std::u16string texts() {
    std::u16string all;
    for (const std::u16string& text : List::getInstance().recordTexts()) all += text;
    return all;
}

struct SkillClassPagesTest : ::testing::Test {
    void SetUp() override {
        clearAll();
        add<SkillDatabase, SkillModel>(0, u"None").setAbilityIndex(0);
        SkillModel& fire = add<SkillDatabase, SkillModel>(1, u"Fireball");
        fire.setType(2);
        fire.setMpCost(3);
        fire.setRange(1);
        fire.setRank(2);
        fire.setFlagId(12);
        fire.setResistanceFormula(2);
        for (int id = 2; id <= 5; ++id) add<SkillDatabase, SkillModel>(id, u"S" + std::u16string(1, char16_t('0' + id)));
        SkillModel& odd = add<SkillDatabase, SkillModel>(6, u"Odd");
        odd.setType(9);
        odd.setRange(3);
        odd.setUsablePlace(2);
        odd.setRank(9);
        odd.setSuccessRate(150);
        odd.setAbilityIndex(10);
        add<SkillDatabase, SkillModel>(300, u"Big");
        add<StateDatabase, StateModel>(0, u"Dead");
        add<MyrAttributeList, MyrAttributeData>(0, u"Fire");
        add<FormulaDatabase, FormulaData>(1, u"AC normal");
        add<FormulaDatabase, FormulaData>(2, u"Resist");
        MyrCharClassData& fighter = add<MyrCharClassList, MyrCharClassData>(0, u"Fighter");
        fighter.setLevelUpMP(150);
        fighter.setAbilityFlags(10);
        fighter.setAttackCountFormula(9);
        const uint32_t curve[] = {100, 250, 450, 700, 1000, 1350, 1750, 2200, 2700, 3250, 3850, 4500, 5200};
        for (int i = 0; i < 25; ++i) fighter.setLevelUpExp(i, i < 13 ? curve[i] : 6000u + 1000u * uint32_t(i));
        for (int i = 0; i < 3; ++i) fighter.setSkillEntry(i, uint8_t(i + 1), uint8_t(10 - 3 * i));
        MyrCharClassData& mage = add<MyrCharClassList, MyrCharClassData>(1, u"Mage");
        mage.setSkillEntry(0, 1, 2);
        mage.setSkillEntry(1, 7, 4);  // no skill 7
        mage.setSkillEntry(2, 3, 6);
        mage.setSkillEntry(4, 5, 5);  // after the 0 that ends the list
    }
    void TearDown() override { clearAll(); }
    static void clearAll() {
        SkillDatabase::getInstance().clear();
        StateDatabase::getInstance().clear();
        MyrAttributeList::getInstance().clear();
        FormulaDatabase::getInstance().clear();
        MyrCharClassList::getInstance().clear();
    }
};

TEST_F(SkillClassPagesTest, SkillBrowsingKeepsEveryRecordAndPicksAreStored) {
    const std::u16string before = texts<SkillDatabase>();
    MyrCharSkillDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    for (int row : {1, 6, 7, 2, 0}) selectOnly(page.getItemTable(), row);
    EXPECT_EQ(texts<SkillDatabase>(), before);

    selectOnly(page.getItemTable(), 6);
    EXPECT_EQ(page.getTypeChoice().getSelectedIndex(), -1);  // type 9 names nothing in the list
    pick(page.getTypeChoice(), 1);
    selectOnly(page.getItemTable(), 1);
    const SkillModel& odd = *SkillDatabase::getInstance().get(6);
    EXPECT_EQ(odd.getType(), 1);
    EXPECT_EQ(odd.getRank(), 9);
    EXPECT_EQ(odd.getSuccessRate(), 150);
    EXPECT_EQ(odd.getAbilityIndex(), 10);

    // "Run" turns the costs and target off and hides the formula pane; its store forces them.
    pick(page.getSpecialTypeChoice(), 2);
    EXPECT_FALSE(page.getMpCostField().getHWND()->isEnabled());
    EXPECT_FALSE(page.getResistanceFormulaPane().getHWND()->isVisible());
    selectOnly(page.getItemTable(), 2);
    const SkillModel& fire = *SkillDatabase::getInstance().get(1);
    EXPECT_EQ(fire.getSpecialType(), 2);
    EXPECT_EQ(fire.getMpCost(), 0);
    EXPECT_EQ(fire.getRange(), 6);
    EXPECT_EQ(fire.getAbilityIndex(), 0);
    EXPECT_EQ(fire.getFlagId(), 12);
    page.close(0);
}

TEST_F(SkillClassPagesTest, DescriptionKeepsReturnAndEscapeWhileTyping) {
    MyrCharSkillDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    page.getHWND()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.getHWND()));
    selectOnly(page.getItemTable(), 1);
    // The sheet's key offer (PSN_TRANSLATEACCELERATOR): a page that answers it sends the key
    // unchanged to the focused control instead of the sheet's Return-as-Tab and Escape.
    const auto takesKey = [&](int key) {
        toolkit::PageKeyMessage offer;
        offer.header = toolkit::NotifyHeader{nullptr, 0, toolkit::PSN_TRANSLATEACCELERATOR};
        offer.key = static_cast<toolkit::WPARAM>(key);
        return page.onNotify(0, reinterpret_cast<toolkit::LPARAM>(&offer)) != 0;
    };
    page.getNameField().setFocus();
    EXPECT_FALSE(takesKey(toolkit::VK_RETURN));
    page.getDescriptionWindow().getTextArea().setFocus();
    ASSERT_TRUE(page.getDescriptionWindow().isTextFocused());
    for (int key : {toolkit::VK_RETURN, toolkit::VK_ESCAPE, toolkit::VK_TAB}) EXPECT_TRUE(takesKey(key)) << key;
    EXPECT_FALSE(takesKey('A'));
    // The skill record keeps 58 characters of the description: the window takes no more, typed
    // or inserted as the drive's --set does, and counts against that.
    QTest::keyClicks(page.getDescriptionWindow().getTextArea().getHWND(), QString(30, u'x'));
    page.getDescriptionWindow().getTextArea().insertText(std::string(30, 'x'));
    EXPECT_EQ(page.getDescriptionWindow().getName(), std::string(58, 'x'));
    EXPECT_EQ(page.getDescriptionWindow().getCaption(), "Description 58/58 ");
    page.close(0);
}

struct ClassPageTest : SkillClassPagesTest {
    MyrCharClassDialog page;
    ClassLearningSkillTable* table = nullptr;
    void SetUp() override {
        SkillClassPagesTest::SetUp();
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
        table = &page.getLearningSkillTable();
    }
    void TearDown() override {
        page.close(0);
        SkillClassPagesTest::TearDown();
    }
    std::string row(int i) {
        std::string text;
        for (int c = 0; c < 6; ++c) text += table->getTable().getItemText(i, c) + (c < 5 ? "|" : "");
        return text;
    }
    std::string column(int c) {
        std::string text;
        for (int i = 0; i < table->getTable().getRowCount(); ++i) text += table->getTable().getItemText(i, c) + ",";
        return text;
    }
};

TEST_F(ClassPageTest, BrowsingKeepsTheRecordsAndEditsAreStored) {
    const std::u16string before = texts<MyrCharClassList>();
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(row(1), "2|4|007|7||");
    selectOnly(page.getItemTable(), 0);
    EXPECT_EQ(texts<MyrCharClassList>(), before);

    type(page.getExpField(1), "200");
    selectOnly(page.getItemTable(), 1);
    const MyrCharClassData& fighter = *MyrCharClassList::getInstance().get(0);
    EXPECT_EQ(fighter.getLevelUpExp(1), 300u);
    EXPECT_EQ(fighter.getLevelUpExp(13), 5950u);
    EXPECT_EQ(fighter.getLevelUpMP(), 150);
    EXPECT_EQ(fighter.getAbilityFlags(), 10);
}

TEST_F(ClassPageTest, LearningTableAddsUpdatesAndRefuses) {
    platform::ScopedRecordingNotifier notes;
    selectOnly(page.getItemTable(), 0);  // Fighter: skills 1, 2, 3 at levels 10, 7, 4
    toolkit::ComboBox& skills = table->getChoice();
    // A listed skill: the plus button is off and its row is selected.
    pick(skills, 2);
    EXPECT_FALSE(table->getToolbar().getPlusButton().getHWND()->isEnabled());
    EXPECT_EQ(table->getTable().getSelectedIndex(), 1);
    // Skill 0 and skill 300 cannot be stored: plus off, and addEntry refuses with a message.
    for (int position : {0, 7}) {
        pick(skills, position);
        EXPECT_FALSE(table->getToolbar().getPlusButton().getHWND()->isEnabled()) << position;
        table->addEntry();
    }
    EXPECT_EQ(notes->takeCalls().size(), 2u);
    EXPECT_EQ(table->getTable().getRowCount(), 3);
    // A new skill goes after the selected row; the rows renumber.
    selectOnly(table->getTable(), 0);
    pick(skills, 5);
    type(table->getNumberField(), "9");
    table->addEntry();
    EXPECT_EQ(column(3), "1,5,2,3,");
    EXPECT_EQ(column(0), "1,2,3,4,");
    // A listed skill updates its level in place.
    pick(skills, 3);
    type(table->getNumberField(), "12");
    table->addEntry();
    EXPECT_EQ(column(1), "9,9,7,12,");  // the typed level went to the selected row 0 too
    // The level field sets every selected row.
    table->getTable().clearSelection();
    for (int r : {0, 1, 3}) table->getTable().selectRow(r);
    type(table->getNumberField(), "2");
    EXPECT_EQ(column(1), "2,2,7,2,");
    // Sorting by level is stable.
    table->sortByColumn(ClassLearningSkillTable::LevelColumn);
    EXPECT_EQ(column(3), "1,5,3,2,");
    selectOnly(page.getItemTable(), 1);
    const MyrCharClassData& fighter = *MyrCharClassList::getInstance().get(0);
    EXPECT_EQ(fighter.getSkillId(1), 5);
    EXPECT_EQ(fighter.getSkillLevel(3), 7);
    EXPECT_EQ(fighter.getSkillId(4), 0);
}

TEST_F(ClassPageTest, LearningTableHoldsAHundredRows) {
    platform::ScopedRecordingNotifier notes;
    SkillDatabase& skills = SkillDatabase::getInstance();
    for (int id = 7; skills.size() < 110; ++id) {
        if (id != 300) add<SkillDatabase, SkillModel>(id, u"X");
    }
    page.onSetActive();
    selectOnly(page.getItemTable(), 1);  // Mage: three rows
    table->getTable().clearSelection();
    for (int position = 1; position < 110 && table->getTable().getRowCount() < 100; ++position) {
        pick(table->getChoice(), position);
        table->getTable().clearSelection();
        if (table->getToolbar().getPlusButton().getHWND()->isEnabled()) table->addEntry();
    }
    ASSERT_EQ(table->getTable().getRowCount(), 100);
    pick(table->getChoice(), 109);
    EXPECT_FALSE(table->getToolbar().getPlusButton().getHWND()->isEnabled());
    EXPECT_TRUE(notes->takeCalls().empty());
    table->addEntry();
    const auto calls = notes->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Cannot register more");
    EXPECT_EQ(table->getTable().getRowCount(), 100);
}

}  // namespace

namespace {

// A learned skill whose marker has a colour paints its row in that colour; a selected row
// blends it with the selection colour.
TEST_F(ClassPageTest, LearningRowsTakeTheirSkillsMarkerColour) {
    auto marker = std::make_unique<MarkerModel>();
    marker->setId(1);
    marker->setBackgroundColor(0x0000FF);
    MarkerDatabase::getInstance().clear();
    MarkerDatabase::getInstance().insert(std::move(marker), 0);
    SkillDatabase::getInstance().get(3)->setMarker(1);
    selectOnly(page.getItemTable(), 0);
    const auto background = [&](int row) {
        toolkit::NMLVCUSTOMDRAW draw;
        draw.dwDrawStage = toolkit::CDDS_ITEMPREPAINT;
        draw.dwItemSpec = static_cast<uintptr_t>(row);
        draw.clrTextBk = 0xFFFFFF;
        const toolkit::LRESULT answer = table->onCustomDraw(draw);
        return (answer & toolkit::CDRF_NEWFONT) ? draw.clrTextBk : 0xFFFFFFu;
    };
    ASSERT_EQ(column(3), "1,2,3,");
    EXPECT_EQ(background(2), 0x0000FFu);
    EXPECT_EQ(background(1), 0xFFFFFFu);
    selectOnly(table->getTable(), 2);
    EXPECT_NE(background(2), 0x0000FFu);  // blended with the selection
    EXPECT_NE(background(2), 0xFFFFFFu);
    MarkerDatabase::getInstance().clear();
}

}  // namespace

namespace {

// The page's filter pane: its type criterion marks the skills of that type.
TEST_F(SkillClassPagesTest, FilterPaneMarksTheSkillsItNames) {
    MyrCharSkillDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    auto* pane = dynamic_cast<SkillFilterWindow*>(page.getSidePane());
    ASSERT_NE(pane, nullptr);
    pane->getChoice(0).setSelectedIndex(3);  // type 2
    EXPECT_TRUE(page.matchesFilter(*pane, *SkillDatabase::getInstance().get(1)));
    EXPECT_FALSE(page.matchesFilter(*pane, *SkillDatabase::getInstance().get(2)));
    page.close(0);
}

}  // namespace
}  // namespace skill_class_pages_test
