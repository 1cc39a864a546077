#pragma once
// The adapters the database pages hand their lists: one TextCheckBox per attribute, state or
// class record; the six ability fields of AbilityListView; and the skills as "%03d: " rows for
// combo boxes. The check-box adapters count the records when made and own their boxes; a box
// limit (the width of the record's mask) disables the boxes the record cannot store.
#include <stdexcept>
#include <string>

#include "database/skill_database.h"
#include "editor/database/text_check_box.h"
#include "toolkit/adapter.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class BaseDatabaseAdapter : public toolkit::ArrayAdapter<TextCheckBox> {
public:
    // boxLimit < 0: every box enabled.
    explicit BaseDatabaseAdapter(int boxLimit = -1) : boxLimit(boxLimit) {}

    // The box, its window made in the parent (tooltip set) the first time it is asked for.
    toolkit::Component* getView(int index, toolkit::Component* reusable, toolkit::Component* parent) override;
    bool isEnabled(int index) const override { return boxLimit < 0 || index < boxLimit; }
    std::string getItemText(int index) const override = 0;
    virtual std::string getToolTipText(int index) const { return getItemText(index); }

protected:
    void addBoxes(int count);

private:
    int boxLimit;
};

class AttributeDatabaseAdapter : public BaseDatabaseAdapter {
public:
    explicit AttributeDatabaseAdapter(int boxLimit = -1);
    std::string getItemText(int index) const override;
};

class StateDatabaseAdapter : public BaseDatabaseAdapter {
public:
    explicit StateDatabaseAdapter(int boxLimit = -1);
    std::string getItemText(int index) const override;
};

// Captions are the classes' short names ("???" past the list); tooltips their names ("Null").
class ClassDatabaseAdapter : public BaseDatabaseAdapter {
public:
    explicit ClassDatabaseAdapter(int boxLimit = -1);
    std::string getItemText(int index) const override;
    std::string getToolTipText(int index) const override;
};

class ParameterListAdapter : public toolkit::ArrayAdapter<toolkit::UpDownTextField> {
public:
    // The field, made in (or moved into) the parent's window.
    toolkit::Component* getView(int index, toolkit::Component* reusable, toolkit::Component* parent) override;
    bool isEnabled(int) const override { return true; }
};

// A view of a database singleton: reads the list on every call.
template <class Database, class Model>
class DatabseListAdapter : public toolkit::ListAdapter<Model> {
public:
    int getCount() const override { return static_cast<int>(Database::getInstance().size()); }
    Model& getItem(int index) override {
        Model* model = get(index);
        if (!model) throw std::out_of_range("DatabseListAdapter::getItem");
        return *model;
    }
    Model* get(int index) const { return Database::getInstance().get(index); }
};

// "%03d: " + the skill's name by list position; "Null" past the list.
class SkillListAdapter : public DatabseListAdapter<SkillDatabase, SkillModel> {
public:
    std::string getItemText(int index) const override;
};

}  // namespace editor
