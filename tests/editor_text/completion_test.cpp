// Completion requests over the declared game API: the context of the caret, the variable's type
// found above it or in the header, the filter, and requests that must answer nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/completion.h"
#include "editor/text/game_api_declarations.h"
#include "foundation/text_conversion.h"

namespace {

using editor::CompletionAction;
using editor::CompletionResult;

// Runs one request on a script given as a single string. Line and column count from 0, the column
// in UTF-16 units, so in "p.ge" column 4 is the end of the line. The API is registered first
// because the request looks its names up there.
CompletionResult ask(const std::string& script, int line, int column, const std::string& header = {}) {
    editor::registerGameApiDeclarations();
    // The lines are shared with the callback below, so they live as long as any copy of it.
    auto lines = std::make_shared<std::vector<std::u16string>>(editor::splitTextLines(toWide(script)));
    editor::CompletionContext context;
    // The index is not checked here: the request has to stay within 0 and lineCount - 1.
    context.lineAt = [lines](int i) { return (*lines)[static_cast<size_t>(i)]; };
    context.lineCount = static_cast<int>(lines->size());
    context.header = toWide(header);
    context.line = line;
    context.column = column;
    return editor::requestCompletion(context);
}

struct Case {
    const char* what;
    std::string script;
    int line;
    int column;
    std::string header;
    CompletionAction action;
    std::string receiver;
    std::string prefix;
    std::vector<std::string> shown;  // or the one inserted name
};

class CompletionCases : public ::testing::TestWithParam<Case> {};

TEST_P(CompletionCases, Answers) {
    const Case& c = GetParam();
    const CompletionResult r = ask(c.script, c.line, c.column, c.header);
    ASSERT_EQ(r.action, c.action) << c.what;
    if (c.action == CompletionAction::Nothing) return;
    if (c.action == CompletionAction::Insert) {
        // An insertion carries one name, wrapped in a vector to compare with the row's list.
        // Receiver and prefix are not compared for it, so those rows leave them empty.
        EXPECT_EQ(std::vector<std::string>{r.insertName}, c.shown) << c.what;
        return;
    }
    EXPECT_EQ(r.receiver, c.receiver) << c.what;
    EXPECT_EQ(r.prefix, c.prefix) << c.what;
    EXPECT_EQ(r.shown, c.shown) << c.what;
}

// The filter looks for the prefix anywhere in a name, not just at its start: "ge" also finds
// changeClass, forgetSkill and setAge.
const std::vector<std::string> kGetters = {"changeClass", "forgetSkill", "getAge", "getHP",
                                           "getLevel",    "getName",     "setAge"};

// Several matches give a list and a single one is inserted at once: "getA" leaves only getAge.
// NpcDatabase.xy is the exception, where the single member goes in although it doesn't contain
// "xy". A column of 99 on "Math.r" is treated as 6, the line's end. The declarations that stop
// after the colon or after new must give no type, instead of reading on past the end.
INSTANTIATE_TEST_SUITE_P(
    Contexts, CompletionCases,
    ::testing::Values(
        Case{"declared type", "var p: PlayerCharacter;\nvar s = 1;\np.ge", 2, 4, "", CompletionAction::List,
             "PlayerCharacter", "ge", kGetters},
        Case{"assigned with new", "p = new PlayerCharacter();\np.ge", 1, 4, "", CompletionAction::List,
             "PlayerCharacter", "ge", kGetters},
        Case{"type from the header", "pc.getA", 0, 7, "var pc: PlayerCharacter; ", CompletionAction::Insert, "",
             "", {"getAge"}},
        Case{"a string literal", "var s = \"text\";\ns.char", 1, 6, "", CompletionAction::List, "String", "char",
             {"charAt", "charCodeAt"}},
        Case{"static members", "Math.r", 0, 6, "", CompletionAction::List, "Math", "r",
             {"floor", "random", "randomInt", "round", "sqrt", "toDegrees"}},
        Case{"hidden members left out", "Player.getP", 0, 11, "", CompletionAction::Insert, "", "",
             {"getPlayerCharacters"}},
        Case{"one static member inserted whatever the prefix", "NpcDatabase.xy", 0, 14, "",
             CompletionAction::Insert, "", "", {"setRead"}},
        Case{"global names and classes", "Npc", 0, 3, "", CompletionAction::Insert, "", "", {"NpcDatabase"}},
        Case{"no name contains the prefix", "Math.zzz", 0, 8, "", CompletionAction::Nothing, "", "", {}},
        Case{"a declaration ending after the colon", "var q:\nq.", 1, 2, "", CompletionAction::Nothing, "", "",
             {}},
        Case{"a declaration ending after new", "q = new\nq.", 1, 2, "", CompletionAction::Nothing, "", "", {}},
        Case{"a variable declared nowhere", "q.", 0, 2, "", CompletionAction::Nothing, "", "", {}},
        Case{"an unterminated string before the caret", "x(\"abc.", 0, 7, "", CompletionAction::Nothing, "",
             "", {}},
        Case{"a caret past the line's end", "Math.r", 0, 99, "", CompletionAction::List, "Math", "r",
             {"floor", "random", "randomInt", "round", "sqrt", "toDegrees"}}));

TEST(Completion, GlobalRequestListsSortedGlobalsThenClassesAndSelectionBlocksIt) {
    const CompletionResult r = ask("", 0, 0);
    ASSERT_EQ(r.action, CompletionAction::List);
    EXPECT_TRUE(r.prefix.empty());
    // An empty prefix filters nothing out, so both lists have the same length and differ in order
    // alone.
    EXPECT_EQ(r.shown.size(), r.candidates.size());
    // The candidates keep the registry's order: globals by name, then classes.
    const auto talk = std::find(r.candidates.begin(), r.candidates.end(), "talk");
    const auto player = std::find(r.candidates.begin(), r.candidates.end(), "Player");
    ASSERT_NE(talk, r.candidates.end());
    ASSERT_NE(player, r.candidates.end());
    // This is the registry's order, not the alphabet's: the strings' own comparison puts capitals
    // first, so in the sorted list "Player" comes before "talk".
    EXPECT_LT(talk, player);
    EXPECT_TRUE(std::is_sorted(r.shown.begin(), r.shown.end()));

    // Built by hand because ask() has no way to set a selection. Math has members to list, as the
    // rows above show, so Nothing here comes from the selection.
    editor::CompletionContext context;
    context.lineAt = [](int) { return std::u16string(u"Math."); };
    context.lineCount = 1;
    context.column = 5;
    context.selectionEmpty = false;
    EXPECT_EQ(editor::requestCompletion(context).action, CompletionAction::Nothing);
}

TEST(Completion, RangeCoversTheIdentifierAroundTheCaretInsideTheLine) {
    struct Row {
        std::u16string line;
        int column, start, end;
    };
    // The end is exclusive and may lie past the caret: in "p.geXYZ(1);" a caret at 4 gives 2 to 7,
    // all of geXYZ. Columns outside the line are clamped first, 40 to 4 and -3 to 0. Right after a
    // dot the range is empty, at the caret.
    for (const Row& row : {Row{u"p.geXYZ(1);", 4, 2, 7}, Row{u"p.ge", 4, 2, 4}, Row{u"p.ge", 40, 2, 4},
                           Row{u"a b", -3, 0, 1}, Row{u"", 2, 0, 0}, Row{u"x.", 2, 2, 2}}) {
        const editor::ColumnRange range = editor::completionRange(row.line, row.column);
        EXPECT_EQ(range.start, row.start) << toMultiByte(row.line);
        EXPECT_EQ(range.end, row.end) << toMultiByte(row.line);
    }
}

}  // namespace
