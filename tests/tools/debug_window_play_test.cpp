// dkit game play with the maze's debug window on the exploring fixture: Ctrl+D in the maze, the
// stock tool's steps and its T key, a flag toggled, the party recovered and the window closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

using Lines = std::vector<std::string>;

TEST(DebugWindowPlay, StockFlagsAndRecoveryFromTheMaze) {
    const auto folder = makeScratchFolder("debug-window-play");
    const std::string project = (folder / "P").string();
    ASSERT_EQ(runDkit({"maze", "fixtures", project}).status, 0);
    // The party enters the maze at frame 3; Ctrl+D is held over frames 6 and 7; then one key
    // every other frame: Stock Management, item 1 twice, T (no priced stock is 0 or 100), close;
    // Flag Management, flag 0, close; Full Recovery, its message read; the shop, left; the menu
    // cancelled.
    std::vector<std::string> args = {"game", "play", "--project", project, "--seed", "1", "--frames", "70",
                                     "--key", "3:Return", "--key", "6-7:Ctrl+D"};
    const std::vector<std::string> keys = {"Down", "Down",  "Down", "Down", "Return", "Down",   "Return", "Return",
                                           "T",    "X",     "Up",   "Return", "Return", "X",    "Up",     "Return",
                                           "Return", "Down", "Down", "Down", "Return", "X"};
    for (size_t i = 0; i < keys.size(); ++i) {
        args.push_back("--key");
        args.push_back(std::to_string(10 + 2 * i) + ":" + keys[i]);
    }
    // The menu is back a frame after the shop closed.
    args.insert(args.end(), {"--key", "60:X"});
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines expected = {
        "open debug",
        // The kit's Japanese texts: the project plays in its first language.
        "menu テレポーター|戦闘テスト|全回復|フラグ管理|在庫管理|商店|宿屋|寺院|シーン選択|キャラクター設定|"
        "メッセージテーブル|NPC|ノベルスクリプト|イベント一覧",
        "open stock",
        "stock 1 16",  // 11 + 5
        "stock 1 21",
        "close stock",
        "open flags",
        "flag 0 1",
        "close flags",
        "recover 0",
        "open shop",  // the menu comes back when the shop is left
        "close shop",
        "close debug",
    };
    Lines events = transcriptEvents(result.out, {"open", "close", "stock", "flag", "recover", "menu"}, false);
    // The menu comes back after every tool; only its first showing is checked here.
    Lines seen;
    bool menuSeen = false;
    for (const std::string& line : events) {
        const bool menu = line.rfind("menu ", 0) == 0;
        if (!menu || !menuSeen) seen.push_back(line);
        menuSeen = menuSeen || menu;
    }
    EXPECT_EQ(seen, expected) << result.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
