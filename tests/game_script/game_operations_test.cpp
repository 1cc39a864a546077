// The shared small operations: the katakana fold and the typed-answer match, and the maps of a
// hierarchy folder.
#include "game/script/game_operations.h"

#include <gtest/gtest.h>

#include "game/script/game_script_api.h"
#include "map/map_hierarchy.h"

namespace game {
namespace {

TEST(GameOperations, KatakanaFoldKeepsTheMarksOutsideTheLetters) {
    struct Case {
        char16_t in;
        char16_t out;
    };
    const Case cases[] = {
        {0x30A0, 0x30A0}, {0x30A1, 0x3041}, {0x30A2, 0x3042}, {0x30F6, 0x3096}, {0x30F7, 0x30F7},
        {0x30FB, 0x30FB}, {0x30FC, 0x30FC}, {0x30FD, 0x309D}, {0x30FE, 0x309E}, {0x30FF, 0x30FF},
        {0x3042, 0x3042}, {u'A', u'A'},
    };
    for (const Case& c : cases) EXPECT_EQ(foldKatakanaToHiragana(std::u16string(1, c.in)), std::u16string(1, c.out)) << int(c.in);
}

TEST(GameOperations, TypedAnswersMatchInFourForms) {
    const std::vector<std::u16string> answers = {u"りんご", u"apple"};
    EXPECT_EQ(GameScriptApi::matchAnswer(u"ＡＰＰＬＥ", answers), 1);
    EXPECT_EQ(GameScriptApi::matchAnswer(u"リンゴ", answers), 0);
    EXPECT_EQ(GameScriptApi::matchAnswer(u"pear", answers), -1);
    // The long vowel mark stays, so katakana with it matches hiragana with it.
    EXPECT_EQ(GameScriptApi::matchAnswer(u"ラーメン", {u"らーめん"}), 0);
    // Answers are compared as written.
    EXPECT_EQ(GameScriptApi::matchAnswer(u"apple", {u"APPLE"}), -1);
}

TEST(GameOperations, FolderMapsOfTheHierarchy) {
    const std::u16string lf = u"2 8192 Project\n3 8192 Castle\n0 0 B1\n0 0 B2\n0 0 B3\n1 8192 Cave\n0 0 C1\n";
    using Maps = std::vector<std::u16string>;
    EXPECT_EQ(folderMapsIn(lf, u"B2"), (Maps{u"Castle", u"B1", u"B2", u"B3"}));
    EXPECT_EQ(folderMapsIn(lf, u"C1"), (Maps{u"Cave", u"C1"}));
    EXPECT_EQ(folderMapsIn(lf, u"B9"), Maps{});
    EXPECT_EQ(folderMapsIn(lf, u"Castle"), Maps{});
    // CR LF lines; a map's own name may hold blanks. A nested folder is not one of the maps.
    const std::u16string crlf = u"1 8192 Project\r\n3 8192 Castle\r\n0 0 Hall A\r\n1 8192 Tower\r\n0 0 T1\r\n0 0 Yard\r\n";
    EXPECT_EQ(folderMapsIn(crlf, u"Yard"), (Maps{u"Castle", u"Hall A", u"Yard"}));
    EXPECT_EQ(folderMapsIn(crlf, u"T1"), (Maps{u"Tower", u"T1"}));
}

}  // namespace
}  // namespace game
