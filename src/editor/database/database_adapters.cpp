/*
 * Supplies the views for the database pages' lists. The check-box adapters make one box per record
 * in their constructors, but a box gets its window only when getView is first called with a parent
 * that has one. Captions and tooltips come from the current lists by position.
 */
#include "editor/database/database_adapters.h"

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/database_choices.h"
#include "database/state_database.h"
#include "foundation/text_conversion.h"

namespace editor {

toolkit::Component* BaseDatabaseAdapter::getView(int index, toolkit::Component*, toolkit::Component* parent) {
    if (index < 0 || index >= getCount()) return nullptr;
    TextCheckBox* box = items[static_cast<size_t>(index)];
    // Without a parent window the box is returned bare, and a later call can still make its
    // window. Caption, tooltip and enabled state are set only here, so a record renamed afterwards
    // keeps its old caption.
    if (!box->getHWND() && parent && parent->getHWND()) {
        box->create(parent->getHWND(), getItemText(index), 0, 0, 120, 20);
        box->setToolTip(getToolTipText(index), 500);
        box->setEnabled(isEnabled(index));
    }
    return box;
}

// The boxes start without windows and belong to the adapter once added.
void BaseDatabaseAdapter::addBoxes(int count) {
    for (int i = 0; i < count; ++i) add(new TextCheckBox());
}

AttributeDatabaseAdapter::AttributeDatabaseAdapter(int boxLimit) : BaseDatabaseAdapter(boxLimit) {
    addBoxes(static_cast<int>(MyrAttributeList::getInstance().size()));
}

std::string AttributeDatabaseAdapter::getItemText(int index) const { return getAttributeNameAt(index); }

StateDatabaseAdapter::StateDatabaseAdapter(int boxLimit) : BaseDatabaseAdapter(boxLimit) {
    addBoxes(static_cast<int>(StateDatabase::getInstance().size()));
}

std::string StateDatabaseAdapter::getItemText(int index) const { return getStateNameAt(index); }

ClassDatabaseAdapter::ClassDatabaseAdapter(int boxLimit) : BaseDatabaseAdapter(boxLimit) {
    addBoxes(static_cast<int>(MyrCharClassList::getInstance().size()));
}

std::string ClassDatabaseAdapter::getItemText(int index) const {
    const MyrCharClassData* record = MyrCharClassList::getInstance().get(index);
    // The number of boxes is fixed at construction, so a list that has shrunk since can leave a
    // box without a record.
    return record ? toMultiByte(record->getShortName()) : "???";
}

std::string ClassDatabaseAdapter::getToolTipText(int index) const { return getClassNameAt(index); }

toolkit::Component* ParameterListAdapter::getView(int index, toolkit::Component*, toolkit::Component* parent) {
    if (index < 0 || index >= getCount()) return nullptr;
    toolkit::UpDownTextField* field = items[static_cast<size_t>(index)];
    if (!parent || !parent->getHWND()) return field;
    if (!field->getHWND()) {
        field->create(parent->getHWND());
    } else if (field->getHWND()->parentWidget() != parent->getHWND()) {
        field->getHWND()->setParent(parent->getHWND());
        // Qt hides a widget when setParent moves it, so it has to be shown again.
        field->getHWND()->show();
    }
    return field;
}

std::string SkillListAdapter::getItemText(int index) const { return getSkillRowText(index); }

}  // namespace editor
