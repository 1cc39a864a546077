// The declared game API: game scripts compile in the editor, unknown names still fail, hidden
// members stay out of listings and a second registration changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "editor/text/completion.h"
#include "editor/text/game_api_declarations.h"
#include "foundation/text_conversion.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"
#include "script/registry_dump.h"

namespace {

// Declares variables that the scripts below use without declaring them, such as pc in the first
// one. A script may declare pc again itself, as the third does.
const char16_t* const kHeader = u"var pc: PlayerCharacter; var a: Battler; var b: Battler; ";

// The compile report, or empty when the text compiled.
std::string compile(const std::u16string& text) {
    // Can run before each compile because repeating the registration changes nothing, as the last
    // test checks.
    editor::registerGameApiDeclarations();
    Interpreter interpreter;
    // Leaves the global script out, so that the result depends only on the text and the header.
    interpreter.setIncludeGlobalScript(false);
    interpreter.setSourceName(u"t.txt");
    try {
        // The script is compiled but not run, so calls such as wait(10) have no effect here.
        interpreter.compileScript(text, kHeader);
    } catch (const CompileException& e) {
        return e.reportUtf8();
    }
    return {};
}

TEST(GameApiDeclarations, GameScriptsCompileAndUnknownNamesFail) {
    for (const char16_t* good :
         {u"Player.goForward();\nvar n = pc.getName();\n", u"talk(\"Guide\");\nwait(10);\n",
          u"var pc: PlayerCharacter;\nvar r = pc.stateRate(\"Poison\");\npc.removeItemAt(1);\n",
          u"Effect.cloud();\nSystem.runScript(\"trace(1);\");\nSpeak(\"x\");\n",
          u"var r = BattleManager.RESULT_NONE();\nvar e: Enemy;\ne.gainMp(1, 2, 3);\n",
          u"System.sleep(0);\nvar l = Math.floor(1.5);\n"})
        EXPECT_EQ(compile(good), "") << toMultiByte(good);

    // Both errors must be in one report: compiling goes on after the first. Lines count from the
    // script's own start, and a call on a variable is reported with its type, PlayerCharacter.fly,
    // while one on a class gives only the method.
    const std::string report = compile(u"Player.goForward();\nPlayer.jump();\nvar q: PlayerCharacter;\nq.fly();\n");
    EXPECT_NE(report.find("t.txt\"(2): jump is not declared method"), std::string::npos) << report;
    EXPECT_NE(report.find("t.txt\"(4): PlayerCharacter.fly is not declared method"), std::string::npos)
        << report;
}

TEST(GameApiDeclarations, HiddenMembersStayOutOfListingsAndASecondCallChangesNothing) {
    editor::registerGameApiDeclarations();
    // True asks for the static members, false for those of an instance.
    const auto statics = editor::completionMembers("Player", true);
    EXPECT_EQ(std::count(statics.begin(), statics.end(), "getPlayerCharacters"), 1);
    EXPECT_EQ(std::count(statics.begin(), statics.end(), "getPlayerCharacter"), 0);
    // An exact count, so declaring another visible member of PlayerCharacter means changing this
    // number.
    EXPECT_EQ(editor::completionMembers("PlayerCharacter", false).size(), 28u);

    const std::string before = dumpRegistry();
    editor::registerGameApiDeclarations();
    EXPECT_EQ(dumpRegistry(), before);
    // runScript is added to the System class that the script library already has, so sleep must
    // still be there beside it.
    EXPECT_NE(before.find("class System\n"), std::string::npos);
    EXPECT_NE(before.find("  runScript static"), std::string::npos);
    EXPECT_NE(before.find("  sleep static"), std::string::npos);  // the library's own member kept
}

}  // namespace
