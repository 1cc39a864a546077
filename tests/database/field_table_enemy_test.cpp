// Field tables of the enemy records: enemies, their actions and enemy tables.
#include <gtest/gtest.h>

#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "field_table_check.h"

namespace {

TEST(FieldTable, EnemyRecords) {
    field_table::checkFieldTable<MyrEnemyData>("Enemy");
    field_table::checkFieldTable<EnemyActionData>("Action");
    field_table::checkFieldTable<EnemyTableModel>("EnemyTable");
}

}  // namespace
