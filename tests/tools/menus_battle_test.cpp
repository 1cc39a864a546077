// The two windows the battle borrows from the player's menus, seen through dkit game battle over
// the menus' fixture project: the spell window's points table and the priest's first-level list
// (a spell for outside battle listed but disabled), and the item window's usable items only.
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

// The transcript's lines of the menus' words, without their frame numbers.
std::string menuLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, lines;
    while (std::getline(in, line)) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string rest = line.substr(blank + 1);
        for (const char* word : {"open ", "close ", "grid ", "rows "})
            if (rest.rfind(word, 0) == 0) lines += rest + "\n";
    }
    return lines;
}

TEST(MenusInBattle, SpellAndItemWindowsShowTheirRows) {
    const struct {
        const char* keys;
        const char* expected;
    } cases[] = {{"=呪文", "spell-window.txt"}, {"=アイテム", "item-window.txt"}};  // the commands as shown (the kit's Japanese texts)
    for (const auto& c : cases) {
        const DkitResult result = runDkit({"game", "battle", "--project", fixturePath("menus/project").string(), "--group", "0",
                                           "--measure", "fixed:10", "--seed", "1", "--keys", c.keys, "--then", "none",
                                           "--max-frames", "200"});
        EXPECT_EQ(result.status, 4) << result.err;  // stopped at the frame limit, still choosing
        EXPECT_EQ(menuLines(result.out), readBytes(fixturePath("menus/expected") / c.expected)) << result.out;
    }
}

}  // namespace
