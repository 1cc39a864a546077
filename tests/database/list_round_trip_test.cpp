// Generated class and item lists, with every field varied, come back byte for byte after a
// load and a save (the benchmark checks the same on its 10 MB files).
#include <gtest/gtest.h>

#include "db_test_support.h"
#include "generated_list_files.h"

#include "database/class_database.h"
#include "database/item_database.h"

class ListRoundTripTest : public DataFolderTest {
protected:
    template <class List>
    void expectRoundTrip(const std::string& file, const std::string& bytes, int count) {
        writeFile(file, bytes);
        List list;
        ASSERT_TRUE(list.load(file, 0));
        EXPECT_EQ(list.size(), count);
        ASSERT_TRUE(list.save());
        // Not EXPECT_EQ: a failure would print two 100 kB strings.
        EXPECT_TRUE(readFile(file) == bytes) << file << " changed on load and save";
    }
};

TEST_F(ListRoundTripTest, GeneratedClassesAndItemsSaveToTheSameBytes) {
    expectRoundTrip<MyrCharClassList>("Classes.xml", generated_lists::classesFile(100), 100);
    expectRoundTrip<MyrItemList>("Items.xml", generated_lists::itemsFile(100), 100);
}
