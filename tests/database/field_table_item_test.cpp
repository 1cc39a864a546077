// Field tables of the item records: items and item tables.
#include <gtest/gtest.h>

#include "database/item_database.h"
#include "database/item_table_list.h"
#include "field_table_check.h"

namespace {

TEST(FieldTable, ItemRecords) {
    field_table::checkFieldTable<MyrItemModel>("Item");
    field_table::checkFieldTable<ItemTableData>("ItemTable");
}

// An item's traits are a child element: the text a list writes for it, with and without
// traits, is its element's.
TEST(FieldTable, ItemTextWithTraitsIsItsElementsText) {
    for (const char16_t* text : {u"<data id=\"4\" name=\"a&amp;b\"/>",
                                 u"<data id=\"4\"><traits><trait type=\"15\" dataId=\"2\" value=\"1\"/>"
                                 u"<trait type=\"31\" dataId=\"5\" value=\"-3\"/></traits></data>"}) {
        const MyrItemModel item = readRecord<MyrItemModel>(text);
        std::u16string direct;
        ASSERT_TRUE(item.appendXmlText(direct));
        EXPECT_EQ(direct, item.toXmlElement()->writeElement());
    }
}

}  // namespace
