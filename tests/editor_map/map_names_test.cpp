// The name proposed for a new map, over a set of existing map files.
#include "editor/map/map_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Asks makeUniqueMapName for proposals against a fixed set of taken names. Map05 passes 06 and 07,
// both taken, and ends at Map08 with its two digits kept.
TEST(UniqueMapName, CountsOnFromTheTrailingNumber) {
    const std::set<std::string> files{"map06", "map07", "map1000"};  // matched ignoring case
    const auto exists = [&](const std::string& name) {
        // The set holds lower-case names, so Map06 has to be folded before the lookup can find
        // map06.
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return files.count(lower) > 0;
    };
    const struct {
        const char* name;
        const char* proposal;
    } cases[] = {
        {"Map05", "Map08"}, {"map05", "map08"},     {"Town", "Town01"},      {"B9", "B10"},
        {"123", "12301"},   {"", "01"},             {"Map999", "Map1000"},   {"Map1000", "Map1001"},
        {"Map0", "Map01"},  {"M99999999999999999999", "M1000000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::makeUniqueMapName(c.name, exists), c.proposal) << c.name;
}

}  // namespace
