// Field tables of the rule records: states, attributes and skills.
#include <gtest/gtest.h>

#include "database/attribute_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "field_table_check.h"

namespace {

TEST(FieldTable, RuleRecords) {
    field_table::checkFieldTable<StateModel>("State");
    field_table::checkFieldTable<MyrAttributeData>("Attribute");
    field_table::checkFieldTable<SkillModel>("Skill");
}

}  // namespace
