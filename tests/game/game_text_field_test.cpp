#include <gtest/gtest.h>

#include <deque>

#include "foundation/string_table.h"
#include "game/windows/game_text_field.h"
#include "game/windows/play_events.h"
#include "game/windows/text_input_dialog_host.h"
#include "game/windows/window_types.h"
#include "game_test_support.h"

namespace {

using game::GameTextField;
using Input = ScriptInputState;

using game_test::kCancel;
using game_test::kOk;

// Answers the dialogs from a list (cancelling when it is empty) and records what they were asked.
class ScriptedDialogs : public game::TextInputDialogHost {
public:
    std::optional<std::u16string> ask(const std::u16string& prompt, const std::u16string& initial, int maxLength) override {
        asked.push_back(prompt + u"|" + initial + u"|" + std::u16string(1, static_cast<char16_t>(u'0' + maxLength % 10)));
        if (answers.empty()) return std::nullopt;
        std::u16string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::u16string> answers;
    std::vector<std::u16string> asked;
};

class Events : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        lines.push_back(std::string(word) + " " + game::escapePlayPayload(payload));
    }
    std::vector<std::string> lines;
};

class TextFieldTest : public game_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dialogs = std::make_shared<ScriptedDialogs>();
        game::setTextInputDialogHost(dialogs);
        field = std::make_unique<GameTextField>();
        field->setVisible(true);
        field->setFocused(true);
    }
    void TearDown() override {
        field.reset();
        game::setTextInputDialogHost(nullptr);
        WindowTest::TearDown();
    }
    // Presses each key in a frame of its own.
    void type(std::initializer_list<int> sequence) {
        for (int vk : sequence) {
            nextFrame({vk});
            field->update();
        }
    }
    void typeRepeated(int vk, int count) {
        for (int i = 0; i < count; ++i) type({vk});
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<GameTextField> field;
};

TEST_F(TextFieldTest, IsCentredAtItsSizeFramedAndIsTheStandardWindowOfItsType) {
    EXPECT_EQ(field->getX(), 70);
    EXPECT_EQ(field->getY(), 124);
    EXPECT_EQ(field->getWidth(), 500);
    EXPECT_EQ(field->getHeight(), 232);
    // Its frame is drawn for that size (the field had none: over a list, the rows ran under it).
    Graphics* frame = field->getFrameSurface();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 500);
    EXPECT_EQ(frame->getHeight(), 232);
    game::GameWindow parent;
    game::GameWindow* made = parent.getComponent(game::kTextFieldId);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<GameTextField*>(made), nullptr);
    EXPECT_FALSE(made->isVisible());
}

TEST_F(TextFieldTest, CharacterSets) {
    struct Case {
        int mode;
        bool shifted;
        int column, row;
        std::u16string cell;
    };
    const Case cases[] = {
        {0, false, 0, 0, u"あ"}, {1, false, 0, 0, u"ア"}, {2, false, 0, 0, u"A"},  {2, true, 0, 0, u"a"},
        {0, true, 3, 3, u"ω"},   {1, true, 3, 3, u"ヴ"},  {1, false, 9, 4, u"ー"}, {1, false, 6, 4, u"ヰ"},
        {2, false, 6, 2, u" "},  {2, true, 9, 4, u"ω"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTextField::characterSet(c.mode, c.shifted).size(), 50u);
        EXPECT_EQ(GameTextField::characterSet(c.mode, c.shifted)[static_cast<size_t>(c.column + 10 * c.row)], c.cell[0])
            << c.mode << c.shifted << " " << c.column << "," << c.row;
    }
    // The special column follows the shift and the key dialog switch.
    EXPECT_EQ(field->cellText(10, 0), u"KEY");
    EXPECT_EQ(field->cellText(10, 1), u"Aa");
    field->pressCell(u"Aa");
    EXPECT_EQ(field->cellText(10, 1), u"aA");
    field->setKeyDialogAllowed(false);
    EXPECT_EQ(field->cellText(10, 0), u"");
}

TEST_F(TextFieldTest, TheCursorWraps) {
    struct Case {
        bool keyDialog;
        std::vector<int> moves;
        int column, row;
    };
    const Case cases[] = {
        {true, {Input::kVkLeft}, 10, 0},
        {true, {Input::kVkUp}, 0, 4},
        {true, {Input::kVkLeft, Input::kVkRight}, 0, 0},
        {true, {Input::kVkDown, Input::kVkLeft}, 10, 1},
        {false, {Input::kVkLeft}, 10, 4},
        {false, {Input::kVkDown, Input::kVkLeft, Input::kVkUp}, 0, 0},
        {false, {Input::kVkRight, Input::kVkRight, Input::kVkRight, Input::kVkRight, Input::kVkRight,
                 Input::kVkRight, Input::kVkRight, Input::kVkRight, Input::kVkRight, Input::kVkRight},
         0, 0},
    };
    for (const Case& c : cases) {
        field->resetInput();
        field->setKeyDialogAllowed(c.keyDialog);
        for (int vk : c.moves) type({vk});
        EXPECT_EQ(field->getColumn(), c.column) << c.keyDialog << " after " << c.moves.size();
        EXPECT_EQ(field->getRow(), c.row) << c.keyDialog << " after " << c.moves.size();
    }
    field->setKeyDialogAllowed(true);
    // Column 5 and column 10 each begin after one more group gap.
    field->resetInput();
    const int first = field->getCursor().x;
    type({Input::kVkLeft});
    EXPECT_EQ(field->getCursor().x - first, 10 * 36 + 2 * 16);
}

TEST_F(TextFieldTest, TypingKeepsTheHalfWidthLimit) {
    typeRepeated(kOk, 9);  // hiragana あ: two units each
    EXPECT_EQ(field->getText(), u"ああああああああ");
    field->resetInput();
    type({18, 18});  // Alt twice: Latin letters
    ASSERT_EQ(field->getCharMode(), 2);
    typeRepeated(kOk, 17);
    EXPECT_EQ(field->getText(), u"AAAAAAAAAAAAAAAA");
    type({kCancel, 8});
    EXPECT_EQ(field->getText(), u"AAAAAAAAAAAAAA");
    field->setText(u"");
    type({kCancel});  // deleting from nothing does nothing
    EXPECT_EQ(field->getText(), u"");
}

TEST_F(TextFieldTest, EndFinishesAndReportsTheText) {
    Events events;
    game::setPlayEventSink(&events);
    field->setFocused(false);
    field->setTitle(u"Name");
    field->setFocused(true);
    type({18, 18, kOk, 35});
    game::setPlayEventSink(nullptr);
    EXPECT_TRUE(field->isFinished());
    EXPECT_TRUE(field->isClosed());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"input Name", "input-end A"}));
    // The End cell does the same.
    field->resetInput();
    field->setFocused(true);
    type({Input::kVkUp, Input::kVkLeft, kOk});
    EXPECT_TRUE(field->isFinished());
}

TEST_F(TextFieldTest, TheInputDialog) {
    field->setTitle(u"Name");
    field->setText(u"AB");
    dialogs->answers = {u"ＡＰＰＬＥ", u"ABCDEFGHIJKLMNOPQRST"};
    type({Input::kVkLeft, kOk});
    EXPECT_EQ(field->getText(), u"ＡＰＰＬＥ");
    EXPECT_EQ(dialogs->asked, (std::vector<std::u16string>{u"Name|AB|6"}));
    // Within 200 ms of the dialog closing neither a second dialog nor the cancel key acts.
    type({kOk, kCancel});
    EXPECT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(field->getText(), u"ＡＰＰＬＥ");
    nextFrame({}, 200);
    type({kOk});
    // The dialog counts characters; the field keeps its half-width limit (the first sixteen).
    EXPECT_EQ(field->getText(), u"ABCDEFGHIJKLMNOP");
    nextFrame({}, 200);
    type({kOk});  // no answer left: cancelled, the text stays
    EXPECT_EQ(field->getText(), u"ABCDEFGHIJKLMNOP");
    nextFrame({}, 200);
    type({kCancel});
    EXPECT_EQ(field->getText(), u"ABCDEFGHIJKLMNO");
    EXPECT_EQ(game::cutToHalfWidthLength(u"ab\U0001F600c", 3), u"ab");
}

// A localized field translates its prompt, a key, but never what the player typed: a name or
// answer that happens to be a key ("Yes") or holds a variable ("[name]") stays as typed, and
// nothing typed is asked of the table (it was, and reported as a missing text).
TEST_F(TextFieldTest, ALocalizedFieldTranslatesItsPromptButNotTheTypedText) {
    StringTable& table = StringTable::getInstance();
    table.clear();
    table.set(u"Enter new name", u"新しい名前を入力");
    table.set(u"Yes", u"はい");
    table.set(u"[name]", u"ガルド");
    field->setLocalized(true);
    field->setTitle(u"Enter new name");
    EXPECT_EQ(field->getTitle(), u"新しい名前を入力");
    for (const char16_t* typed : {u"Yes", u"[name]", u"Zed"}) {
        field->setText(typed);
        EXPECT_EQ(field->getText(), typed);
    }
    game_test::CountingGraphics g;
    field->paint(g);
    EXPECT_TRUE(table.getMissingKeys().empty());
    table.clear();
}

TEST_F(TextFieldTest, ThePaintDrawsPromptCellsAndCaret) {
    game_test::CountingGraphics g;
    field->setTitle(u"Name");
    field->paint(g);
    // prompt, text, 54 cells (the KEY cell is an icon)
    EXPECT_EQ(g.strings, 2 + 54);
    field->setVisible(false);
    g.strings = 0;
    field->paint(g);
    EXPECT_EQ(g.strings, 0);
}

}  // namespace
