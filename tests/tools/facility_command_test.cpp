// dkit facility over the town fixture: selling prices with and without the formula script,
// bonus points, donations and the NPC's message choice, and the refused arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

using Args = std::vector<std::string>;

const std::string kTown = fixturePath("game/town").string();

// Runs the commands and compares the whole output with one line and its line break, so an extra
// line or a warning on standard output fails too. The arguments are joined into a label because
// the cases share one loop.
void expectLines(const std::vector<std::pair<Args, std::string>>& cases) {
    for (const auto& [args, line] : cases) {
        const DkitResult result = runDkit(args);
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        EXPECT_EQ(result.status, 0) << shown << result.err;
        EXPECT_EQ(result.out, line + "\n") << shown;
    }
}

TEST(FacilityCommand, SellingPriceFollowsTheFormulaOrTheFixedRule) {
    // The town's own Formula.txt decides here, and an unidentified item brings 1 where an
    // identified one brings 28.
    expectLines({
        {{"facility", "selling-price", "--project", kTown, "1"}, "28"},
        {{"facility", "selling-price", "--project", kTown, "1", "--unidentified"}, "1"},
    });
    // A copy, since the script is removed and rewritten below and the checked-in town must stay as
    // it is.
    const std::filesystem::path folder = makeScratchFolder("facility-no-formula");
    std::filesystem::copy(kTown, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / "Scripts" / "Formula.txt");
    const std::string project = folder.string();
    // Without the script the fixed rule answers: 50 for item 1, and half of it, 25, when
    // unidentified. The option is given before the number here and after it above, so both orders
    // are covered.
    expectLines({
        {{"facility", "selling-price", "--project", project, "1"}, "50"},
        {{"facility", "selling-price", "--project", project, "--unidentified", "1"}, "25"},
        {{"facility", "selling-price", "--project", project, "6"}, "0"},
    });
    // A negative answer pays nothing, no number (NaN) gives the fixed rule, a huge one the most.
    writeBytes(folder / "Scripts" / "Formula.txt",
               "function Shop_sellingPrice(id, price, stock, unidentified) {\n"
               "\tif (id == 1) return 0 - 5;\n\tif (id == 4) return Math.sqrt(0 - 1);\n\treturn 1000000 * 1000;\n}\n");
    // Item 1 gets 0 - 5 = -5, which becomes 0. Item 4 gets the root of -1 and falls back to 100.
    // Item 5 reaches the last return, 1000000 * 1000 = 1000000000, and is cut to 99999999.
    expectLines({
        {{"facility", "selling-price", "--project", project, "1"}, "0"},
        {{"facility", "selling-price", "--project", project, "4"}, "100"},
        {{"facility", "selling-price", "--project", project, "5"}, "99999999"},
    });
    // An item number that cannot be priced is a failure of the run, status 1, not a usage error.
    const DkitResult missing = runDkit({"facility", "selling-price", "--project", project, "99"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: "), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(FacilityCommand, BonusPointsDonationsAndMessages) {
    const Args npc = {"facility", "npc-message", "--project", kTown, "--npc", "0"};
    // Copies the shared arguments and appends the case's own, so npc stays unchanged from one case
    // to the next.
    auto withNpc = [&](Args more) {
        Args args = npc;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The second bonus number is added to a base set by the first: 32207 gives 7 + 0 and 7 + 3 =
    // 10, while 32208 already has the base 17. At 35515 it is 57 + 2 = 59. With 35516 and 35520
    // the answer is 60, and the 3 adds nothing to it.
    expectLines({
        {{"facility", "bonus-points", "32207", "0"}, "7"},
        {{"facility", "bonus-points", "32207", "3"}, "10"},
        {{"facility", "bonus-points", "32208", "0"}, "17"},
        {{"facility", "bonus-points", "35515", "2"}, "59"},
        {{"facility", "bonus-points", "35516", "0"}, "60"},
        {{"facility", "bonus-points", "35520", "3"}, "60"},
        {{"facility", "donation", "--project", kTown, "3"}, "180 listed"},
        {{"facility", "donation", "--project", kTown, "0"}, "0 not-listed"},
        // The choice rules are the NPC record's (tests/database); here the command's wiring.
        {withNpc({"--type", "1", "--read", "2,3"}), "2"},
        {withNpc({"--type", "4"}), "none"},
        {withNpc({"--gold", "150", "--read", "4,5"}), "5"},
        {withNpc({"--item", "2"}), "6"},
    });
}

TEST(FacilityCommand, RefusesBadArguments) {
    // Each is one step outside what is accepted: a first number too high or below zero, a second
    // above 3, a missing project, a type together with gold, a list with a letter in it, and a
    // donation without its number.
    const std::vector<Args> usage = {
        {"facility", "bonus-points", "35535", "0"},
        {"facility", "bonus-points", "-1", "0"},
        {"facility", "bonus-points", "5", "4"},
        {"facility", "selling-price", "1"},
        {"facility", "npc-message", "--project", kTown, "--npc", "0", "--type", "1", "--gold", "3"},
        {"facility", "npc-message", "--project", kTown, "--npc", "0", "--read", "2,x", "--type", "1"},
        {"facility", "donation", "--project", kTown},
    };
    for (const Args& args : usage) EXPECT_EQ(runDkit(args).status, 2) << args[1] << " " << args.back();
    // These two are well formed but ask for something the town cannot answer, hence 1 instead of
    // 2.
    EXPECT_EQ(runDkit({"facility", "donation", "--project", kTown, "6"}).status, 1);
    EXPECT_EQ(runDkit({"facility", "npc-message", "--project", kTown, "--npc", "3", "--type", "1"}).status, 1);
}

}  // namespace
