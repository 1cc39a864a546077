// dkit toolkit field and number from outside: scripted typing, pasting and committing into a
// real offscreen text field, and stepping, typing, wheeling and dragging a numeric field.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

// The summary line counts bytes as two per full-width character and one per half-width kana, not
// as UTF-8. With a limit of 5, pasting three hiragana (6 bytes) keeps two of them, 4 bytes, and
// beeps once. A commit is refused whole: 4 bytes held plus 2 for the kanji is over 5. Typing skips
// a refused character with a beep and goes on, while a paste with --file-name-safe stops at the
// slash without one.
TEST(DkitToolkitField, PrintsWhatTheFieldHolds) {
    struct Case {
        std::vector<std::string> args;
        // A change is counted per accepted key but once per paste or set. In the Tab case a, b,
        // the line break, c, d, e and f make 7 changes, and CR LF counts as two of the 8 bytes.
        std::string out;
    } cases[] = {
        {{"--file-name-safe", "type:a/b"}, "ab\nbytes 2 lines 1 beeps 1 changes 2\n"},
        {{"--file-name-safe", "paste:a/b"}, "a\nbytes 1 lines 1 beeps 0 changes 1\n"},
        {{"--max-length", "5", "type:ｱｲｳｴｵ"}, "ｱｲｳｴｵ\nbytes 5 lines 1 beeps 0 changes 5\n"},
        {{"--max-length", "5", "paste:あいう"}, "あい\nbytes 4 lines 1 beeps 1 changes 1\n"},
        {{"--max-length", "5", "set:abcd", "commit:\\u6F22"}, "abcd\nbytes 4 lines 1 beeps 1 changes 1\n"},
        {{"--xml-safe", "set:a<b", "select-all", "type:x\"y"}, "xy\nbytes 2 lines 1 beeps 1 changes 3\n"},
        // Tab taken as Enter in a two-line description; the second Tab is refused silently.
        {{"--multi-line", "--max-lines", "2", "--key-map", "9=13", "type:ab\\tcd\\tef"},
         "ab\\r\\ncdef\nbytes 8 lines 2 beeps 0 changes 7\n"},
        {{"--multi-line", "set:a\\nb\\rc\\\\"}, "a\\r\\nb\\r\\nc\\\\\nbytes 8 lines 3 beeps 0 changes 1\n"},
        {{"--read-only", "set:abc", "type:x", "paste:y", "commit:z"}, "abc\nbytes 3 lines 1 beeps 0 changes 1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"toolkit", "field"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.args.back() << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
    // An empty list means no action at all, which is a usage error just like an unknown action, a
    // bad escape or an option without its value.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"--max-length"}, {"--max-length", "x", "type:a"}, {"--key-map", "9", "type:a"},
             {"type:\\q"}, {"type:\\u12"}, {"jump:a"}}) {
        std::vector<std::string> args{"toolkit", "field"};
        args.insert(args.end(), bad.begin(), bad.end());
        // back() on an empty vector is undefined, so the first case prints an empty label instead.
        EXPECT_EQ(runDkit(args).status, 2) << (bad.empty() ? "" : bad.back());
    }
}

// One line is printed per action, even when the value does not move. Without --range the value is
// held to 0 to 100, so 250 becomes 100 and -3 becomes 0. A step that would leave the range is
// dropped rather than clamped: 2 plus the ctrl-up step of 10 passes 5 and stays 2. In the drag
// case 10.5 has integer value 10, so five pixels give 11, 12, 13, 14 and 15.
TEST(DkitToolkitNumber, PrintsTheFieldAfterEachAction) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"type:250"}, "\"100\" value 100 int 100 vscroll 100\n"},
        {{"set:150", "set:-3", "set:100.0005"},
         "\"100\" value 100 int 100 vscroll 100\n\"0\" value 0 int 0 vscroll 0\n\"100\" value 100 int 100 vscroll 100\n"},
        {{"--step", "0.5", "set:2.5", "up"}, "\"2.5\" value 2.5 int 2 vscroll 2\n\"3.0\" value 3 int 3 vscroll 3\n"},
        {{"set:50", "ctrl-up", "down"}, "\"50\" value 50 int 50 vscroll 50\n\"60\" value 60 int 60 vscroll 60\n"
                                        "\"59\" value 59 int 59 vscroll 59\n"},
        {{"--range", "0", "5", "set:2", "ctrl-up"}, "\"2\" value 2 int 2 vscroll 2\n\"2\" value 2 int 2 vscroll 2\n"},
        {{"--blank-at-minimum", "set:1", "down"}, "\"1\" value 1 int 1 vscroll 1\n\"\" value 0 int 0 vscroll 0\n"},
        {{"set:50", "wheel:2", "wheel:-1"},
         "\"50\" value 50 int 50 vscroll 50\n\"52\" value 52 int 52 vscroll 52\n\"51\" value 51 int 51 vscroll 51\n"},
        // The press steps once (10.5), then each pixel sets the integer value plus one.
        {{"--step", "0.5", "set:10", "drag:-5"}, "\"10.0\" value 10 int 10 vscroll 10\n\"15.0\" value 15 int 15 vscroll 15\n"},
        {{"--range", "-0.1", "32", "set:40"}, "\"32\" value 32 int 32 vscroll 32\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"toolkit", "number"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.args.back() << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
    // Unlike a number out of range, which is clamped with status 0, text that is not a number is a
    // usage error.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"--range", "0"}, {"--range", "a", "5", "up"}, {"--step", "x", "up"}, {"set:abc"},
             {"wheel:x"}, {"sideways"}}) {
        std::vector<std::string> args{"toolkit", "number"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(runDkit(args).status, 2) << (bad.empty() ? "" : bad.back());
    }
}

}  // namespace
