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

}  // namespace
