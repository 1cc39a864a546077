// The event dialog on an in-memory floor: what it shows, what OK writes for new and edited
// events (an edited event keeps what the author did not operate), the name rule, the flag
// manager's "...", the script box's menu and its layout.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/frame/editor_extensions.h"
#include "editor/map/event_dialog.h"
#include "editor/map/event_labels.h"
#include "editor_map/event_fixture.h"
#include "platform/utf.h"
#include "toolkit/messages.h"

namespace {

using editor::EventDialog;

// Runs the event dialog against the fixture's four events and three flags, and checks both what
// its controls show and what OK stores. Each dialog test builds a dialog for a new event (null) or
// an existing one, then hands runDialog a function that operates the controls while the dialog is
// up. That function calls onOk itself and closes the dialog when it is accepted, and the stored
// event is checked after runDialog returns. The last test checks the mapping between list indexes
// and stored values without a dialog.
class EventDialogTest : public EventFixture {
protected:
    // Picks the item as the author would: the list's selection-change command reaches the dialog.
    static void pick(EventDialog& dialog, toolkit::ComboBox& list, int index) {
        // The index is set first, because the command names just the list and the dialog has to
        // read the new choice from it.
        list.setSelectedIndex(index);
        dialog.onCommand(list.getHWND(), 0, toolkit::CBN_SELCHANGE);
    }
    static void tick(EventDialog& dialog, toolkit::CheckBox& box, bool on) {
        box.setState(on ? 1 : 0);
        dialog.onCommand(box.getHWND(), 0, 0);
    }
};

// A null event means a new one, here at column 12, row 12 and of type 2, which the title shows as
// Talk.
TEST_F(EventDialogTest, ANewEventTakesTheControls) {
    EventDialog dialog(events, nullptr, 12, 12, 2);
    std::vector<std::string> shown;
    ASSERT_TRUE(runDialog(dialog, [&] {
        shown = {dialog.getTitleText(), platform::utf16ToUtf8(dialog.getNameField(0).getDocumentText())};
        // The last entry of each list stands for its contents, and is read before anything is
        // operated.
        for (toolkit::ComboBox* list : {&dialog.getPriorityList(), &dialog.getDirectionList(), &dialog.getTriggerList(),
                                        &dialog.getFlagList()})
            shown.push_back(list->getItemText(list->getItemCount() - 1));
        shown.push_back(dialog.getFlagList().getHWND()->isEnabled() ? "flags enabled" : "flags disabled");
        shown.push_back(dialog.getMoveList().getHWND()->isVisible() ? "move shown" : "move hidden");
        dialog.getNameField(1).setText(std::u16string_view(u"Zweit"));
        dialog.getScriptEditor().setScriptText(u"talk();");
        pick(dialog, dialog.getPriorityList(), 2);
        pick(dialog, dialog.getDirectionList(), 4);
        pick(dialog, dialog.getTriggerList(), 2);
        tick(dialog, dialog.getHitboxCheckBox(), true);
        // The flag list starts out disabled, so the condition is ticked before a flag is picked,
        // as an author would have to do.
        tick(dialog, dialog.getConditionCheckBox(), true);
        pick(dialog, dialog.getFlagList(), 1);
        // onOk only reports whether the input was accepted; the close with OkId is a separate
        // step.
        if (dialog.onOk()) dialog.close(toolkit::Dialog::OkId);
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"Create: 12, 12 Talk", "No000", "Ceiling", "West", "Action Button",
                                               "005 : Boss", "flags disabled", "move hidden"}));
    ASSERT_EQ(events.getEventCount(), 5);
    const GameEvent& made = *events.getEvent(4);
    EXPECT_EQ(made.getName(0), u"No000");
    EXPECT_EQ(made.getName(1), u"Zweit");
    EXPECT_EQ(made.getScript(), u"talk();");
    // Stored values are not list indexes: priority entry 2 is stored as 1, direction entry 4 as 8,
    // and flag entry 1 as the flag's id 2. Trigger entry 2 happens to be stored as 2. The move
    // list was hidden, and the movement is 0.
    EXPECT_EQ((std::vector<int>{made.getColumn(), made.getRow(), made.getType(), made.getPriority(),
                                made.getDirection(), made.getTrigger(), made.getMove(), made.getHitbox(),
                                made.getConditions()}),
              (std::vector<int>{12, 12, 2, 1, 8, 2, 0, 1, 2}));
    EXPECT_TRUE(messages.empty());
}

// Unticking the box clears the condition whatever flag is selected.
TEST_F(EventDialogTest, AClearConditionBoxStoresNoCondition) {
    EventDialog dialog(events, events.getEvent(1), 5, 5, 2);
    ASSERT_TRUE(runDialog(dialog, [&] {
        // Another flag is picked before the box is cleared, so the result has to be -1 (no
        // condition) and neither the old flag nor the new one.
        pick(dialog, dialog.getFlagList(), 2);
        tick(dialog, dialog.getConditionCheckBox(), false);
        if (dialog.onOk()) dialog.close(toolkit::Dialog::OkId);
    }));
    EXPECT_EQ(events.getEvent(1)->getConditions(), -1);
}

// An edited event keeps the values its lists cannot show, and its movement.
TEST_F(EventDialogTest, EditingKeepsWhatTheAuthorDidNotOperate) {
    // This event already has priority 5 and condition 9, which match no list entry and no flag.
    // Movement 1 and trigger 7 are added before the dialog is built.
    GameEvent& old = *events.getEvent(2);
    old.setMove(1);
    old.setTrigger(7);
    EventDialog dialog(events, &old, 6, 6, 2);
    std::vector<std::string> shown;
    ASSERT_TRUE(runDialog(dialog, [&] {
        toolkit::ComboBox& flags = dialog.getFlagList();
        // The unknown flag 9 gets an entry of its own, making 3 + 1 = 4 items, while the unknown
        // priority simply leaves nothing selected (-1).
        shown = {dialog.getTitleText(), flags.getItemText(flags.getSelectedIndex()),
                 std::to_string(flags.getItemCount()), std::to_string(dialog.getPriorityList().getSelectedIndex()),
                 dialog.getConditionCheckBox().getState() ? "ticked" : "clear"};
        dialog.getNameField(0).setText(std::u16string_view(u"Older"));
        if (dialog.onOk()) dialog.close(toolkit::Dialog::OkId);
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"Edit: Old, 6, 6 Talk", "009 : (no such flag)", "4", "-1", "ticked"}));
    EXPECT_EQ(old.getName(0), u"Older");
    // Only the name was operated, so these five values must come through OK unchanged, including
    // those the lists could not show.
    EXPECT_EQ((std::vector<int>{old.getPriority(), old.getConditions(), old.getTrigger(), old.getDirection(),
                                old.getMove()}),
              (std::vector<int>{5, 9, 7, 8, 1}));
    // Editing changes the event in place, so the count stays at four.
    EXPECT_EQ(events.getEventCount(), 4);
}

TEST_F(EventDialogTest, OkChecksTheNameAndStaysOpen) {
    struct Case {
        GameEvent* event;
        std::u16string name;
        const char* message;  // empty: accepted
    };
    GameEvent* sign = events.getEvent(1);
    // The apostrophe makes this a name that a new event would be refused, which the last case
    // relies on.
    sign->setName(0, u"Sign's");
    const Case cases[] = {
        {nullptr, u"Gate", "There is an event with the same name"},
        {nullptr, u"", "Please enter the name"},
        {nullptr, u"a'b", "Contains invalid characters"},
        {sign, u"Gate", "There is an event with the same name"},
        // Keeping its own name passes, even with a character a new name may not hold.
        {sign, u"Sign's", ""},
    };
    for (const Case& c : cases) {
        // The fixture collects messages across dialogs, so the list is emptied to compare each
        // case with exactly one message or none.
        messages.clear();
        EventDialog dialog(events, c.event, 9, 9, 2);
        bool accepted = false;
        runDialog(dialog, [&] {
            dialog.getNameField(0).setText(std::u16string_view(c.name));
            accepted = dialog.onOk();
        });
        const std::string name = platform::utf16ToUtf8(c.name);
        EXPECT_EQ(accepted, *c.message == '\0') << name;
        EXPECT_EQ(messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << name;
    }
    // None of the refused new events may have been added.
    EXPECT_EQ(events.getEventCount(), 4);
}

// "..." runs the flag manager over the dialog; the list is filled again and keeps the flag it
// showed.
TEST_F(EventDialogTest, TheFlagButtonRefillsTheListAndKeepsTheFlag) {
    EventDialog dialog(events, events.getEvent(1), 5, 5, 2);
    toolkit::HWND owner = nullptr;
    auto& opener = editor::editorExtensions().flagManagerOpener;
    // The opener is shared by the whole program and captures a local variable by reference, so it
    // must be reset before this test returns.
    opener = [&owner](toolkit::HWND window) {
        owner = window;
        FlagDatabase& flags = FlagDatabase::getInstance();
        // The change is made while the dialog is open: the first flag goes and flag 7 takes its
        // place, so a list that was not filled again would still show the old entry.
        flags.remove(0);
        auto flag = std::make_unique<FlagModel>();
        flag->setId(7);
        flag->setName(u"New");
        flags.insert(std::move(flag), 0);
    };
    std::vector<std::string> items;
    runDialog(dialog, [&] {
        QTest::mouseClick(dialog.getFlagButton().getHWND(), Qt::LeftButton, {}, QPoint(8, 8));
        toolkit::ComboBox& flags = dialog.getFlagList();
        for (int i = 0; i < flags.getItemCount(); ++i) items.push_back(flags.getItemText(i));
        // The selected text is appended after the rows, so the last expected string is the
        // selection: flag 2, the event's condition.
        items.push_back(flags.getItemText(flags.getSelectedIndex()));
        EXPECT_EQ(owner, dialog.getHWND());
    });
    opener = nullptr;
    // The comparison inside the function would be skipped if it never ran; this check shows that
    // the opener was really called.
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"007 : New", "002 : Door open", "005 : Boss", "002 : Door open"}));
}

TEST_F(EventDialogTest, TheMenuOpensTheMessageTableAndTheScriptBoxFillsTheRight) {
    EventDialog dialog(events, nullptr, 1, 1, 0);
    std::vector<std::string> entries;
    QRect scriptBox;
    runDialog(dialog, [&] {
        // Queued before onIdeEvent, so that it runs while the menu is up, picks the first entry
        // and thereby closes the menu. ASSERT_NE leaves just this inner function, not the test.
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) entries.push_back(action->text().toStdString());
            if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        dialog.onIdeEvent();
        dialog.getHWND()->resize(900, 700);
        // Lets the resize reach the dialog's layout before the geometry is read.
        QCoreApplication::processEvents();
        scriptBox = dialog.getScriptEditor().getHWND()->geometry();
    });
    EXPECT_EQ(entries, (std::vector<std::string>{"Open MessageTable"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"openMessageTableDialog is not available yet."}));
    // The box starts at kScriptLeft, takes the rest of the 900 pixels, and leaves 44 pixels free
    // at the bottom: 700 - 44 = 656 high.
    EXPECT_EQ(scriptBox, QRect(EventDialog::kScriptLeft, 0, 900 - EventDialog::kScriptLeft, 700 - 44));
}

TEST(EventLabels, ListIndexesAndValuesMapBothWays) {
    using namespace editor;
    // Entries 1 to 3 stand for index - 1, so 3 gives 2; entry 0 and indexes outside the list give
    // -1. An unknown trigger index gives 0 instead.
    EXPECT_EQ((std::vector<int>{getDisplayPositionAt(0), getDisplayPositionAt(3), getDisplayPositionAt(4),
                                getDisplayPositionAt(-1)}),
              (std::vector<int>{-1, 2, -1, -1}));
    EXPECT_EQ((std::vector<int>{getTriggerTypeAt(2), getTriggerTypeAt(3)}), (std::vector<int>{2, 0}));
    EXPECT_EQ(getDisplayPositionName(5), "Undefined");
    EXPECT_EQ(getTriggerTypeName(-1), "Undefined");
    // The round trip also shows that the five direction values differ from one another.
    for (int index = 0; index < 5; ++index) EXPECT_EQ(directionToIndex(directionFromIndex(index)), index);
    // Entries 3 and 4 are the values 4 and 8. Index 5 is past the end and gives 0, and 3 and 16,
    // which are not direction values, fall back to entry 0.
    EXPECT_EQ((std::vector<int>{directionFromIndex(3), directionFromIndex(4), directionFromIndex(5),
                                directionToIndex(3), directionToIndex(16)}),
              (std::vector<int>{4, 8, 0, 0, 0}));
}

}  // namespace
