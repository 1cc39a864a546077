// Field tables of the character records: races and classes.
#include <gtest/gtest.h>

#include "database/class_database.h"
#include "database/race_database.h"
#include "field_table_check.h"

namespace {

TEST(FieldTable, CharacterRecords) {
    field_table::checkFieldTable<MyrCharRaceData>("Race");
    field_table::checkFieldTable<MyrCharClassData>("Class");
}

}  // namespace
