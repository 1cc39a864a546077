// dkit editor markup from outside: the tag texts of the message and novel-script panes, the
// code lines and the paste filter, with the refusals and the usage errors.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

// Takes the arguments by value, because the two leading words are inserted in front of them and
// the case table must keep its own copy unchanged.
DkitResult markup(std::vector<std::string> args) {
    args.insert(args.begin(), {"editor", "markup"});
    return runDkit(args);
}

// Attributes print in the tag's own order: height, x, text, width, cond come out as text, cond, x,
// width, height. The x given to label is dropped, while its id prints empty. Attribute values are
// escaped for XML, but a selection and script code go in as they are.
TEST(DkitEditorMarkup, TagTextsCodeLinesAndPasteFilter) {
    // Texts carry the tool's own escapes inside the C++ ones, in the arguments as well as the
    // output. In the first paste case the tool reads one backslash, a space and n, and takes the
    // space out. After a doubled backslash the space stays.
    struct Case {
        std::vector<std::string> args;
        std::string text;  // as printed, escaped
    } cases[] = {
        {{"message", "waitkey"}, "\\\\!"},
        {{"message", "nextPage"}, "\\\\^"},
        {{"message", "font"}, "<font color=\"#000000\"></font>"},
        {{"message", "font", "--color", "#FF0000", "--selection", "word"}, "<font color=\"#ff0000\">word</font>"},
        {{"message", "font", "--color", "#00ff00", "--selection", "a<b & \\\\!"}, "<font color=\"#00ff00\">a<b & \\\\!</font>"},
        {{"message", "playbgm", "--src", "battle/boss.mid"}, "<playbgm src=\"battle/boss.mid\" />"},
        {{"message", "playse", "--src", "a&b \"c\".wav"}, "<playse src=\"a&amp;b &quot;c&quot;.wav\" />"},
        {{"message", "stopbgm", "--src", "town.ogg"}, "<playbgm />"},
        {{"novel", "goto", "--attr", "target=start", "--attr", "cond=@formula/IsNight"},
         "<goto target=\"start\" cond=\"@formula/IsNight\" />\\r\\n"},
        {{"novel", "msg", "--attr", "height=1.5em", "--attr", "x=10px", "--attr", "text=@message/Greeting", "--attr",
          "width=50%", "--attr", "cond=@formula/IsNight"},
         "<msg text=\"@message/Greeting\" cond=\"@formula/IsNight\" x=\"10px\" width=\"50%\" height=\"1.5em\" />\\r\\n"},
        {{"novel", "msg", "--attr", "text2=A\\nB"}, "<msg text=\"\" text2=\"A\\\\nB\" />\\r\\n"},
        {{"novel", "label", "--attr", "x=10px"}, "<label id=\"\" />\\r\\n"},
        {{"novel", "menu", "--attr", "title=Choose", "--attr", "x=8px"},
         "<menu title=\"Choose\" x=\"8px\">\\r\\n\\t<menuitem target=\"\" text=\"\" />\\r\\n</menu>\\r\\n"},
        {{"novel", "script", "--script", "Intro", "--attr", "cond=c"}, "<script cond=\"c\" src=\"Intro\" />\\r\\n"},
        {{"novel", "script", "--code", "go(1);\\r\\nif (a < b) wait(2);"},
         "<script>\\r\\ngo(1);\\r\\nif (a < b) wait(2);\\r\\n</script>\\r\\n"},
        {{"code-message", "say \"hi\""}, "MessageTable.get(\"say \\\\\"hi\\\\\"\")"},
        {{"code-message", "back\\\\slash"}, "MessageTable.get(\"back\\\\\\\\slash\")"},
        {{"code-novel", "Opening"}, "novel(\"Opening\");"},
        {{"paste", "\\\\ n"}, "\\\\n"},
        {{"paste", "\\\\\\\\ n"}, "\\\\\\\\ n"},
        {{"paste", "\\\\ \\\\ "}, "\\\\\\\\"},
    };
    for (const Case& c : cases) {
        const DkitResult result = markup(c.args);
        EXPECT_EQ(result.status, 0) << c.args[1];
        // The second argument labels a failure, so each case needs at least two.
        EXPECT_EQ(result.out, "text " + c.text + "\n") << c.args[1];
    }
}

TEST(DkitEditorMarkup, RefusalsAndUsage) {
    // Code is written into the element unescaped, so a closing script tag inside it would end the
    // element early.
    const DkitResult end = markup({"novel", "script", "--code", "s = \"</script>\";"});
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("dkit: Exception: </script> cannot be entered"), std::string::npos);
    // The same cond is accepted in the table above, where --script names the script instead of
    // giving its code.
    const DkitResult cond = markup({"novel", "script", "--code", "go(1);", "--attr", "cond=c"});
    EXPECT_EQ(cond.status, 1);
    EXPECT_NE(cond.err.find("dkit: Exception: cond cannot be given to a script written in place"), std::string::npos);
    // An unknown tag name is a usage error with status 2, unlike the refused contents above, which
    // end with 1.
    EXPECT_EQ(markup({"message", "blink"}).status, 2);
    EXPECT_EQ(markup({"novel", "msgx"}).status, 2);
}

}  // namespace
