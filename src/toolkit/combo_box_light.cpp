/*
 * Keeps a combo's rows in an adapter and lets the native list catch up late. addItem and
 * setListAdapter call markDirty, which saves the native selection in selected and raises dirty;
 * fillNativeList lowers it again. While dirty, the selection and the item texts come from selected
 * and the adapter, otherwise from ComboBox. Counts, searches and item values bypass the native
 * list in both states.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "platform/case_fold.h"
#include "toolkit/combo_box.h"
#include "toolkit/combo_list_model.h"
#include "toolkit/combo_search.h"
#include "toolkit/combo_widget.h"

namespace toolkit {

// adapter is never null: it starts with an empty default one and setListAdapter turns null away,
// so the methods below use it unchecked.
ComboBoxLight::ComboBoxLight() : adapter(std::make_unique<DefaultListAdapter>()) {}

// The window (and the list model reading the adapter) goes before the adapter.
ComboBoxLight::~ComboBoxLight() { ComboBoxLight::destroy(); }

bool ComboBoxLight::create(HWND parent, int id, int x, int y, int width, int height) {
    if (!ComboBox::create(parent, id, x, y, width, height)) return false;
    QComboBox* combo = getComboWidget();
    model = new AdapterListModel(combo);
    model->setAdapter(adapter.get());
    combo->setModel(model);
    if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
    listWindow = combo->view();
    dirty = true;
    return true;
}

void ComboBoxLight::destroy() {
    // The model lets go of the adapter before the widget is torn down; the adapter and its items
    // stay.
    if (model) model->setAdapter(nullptr);
    model = nullptr;
    ComboBox::destroy();
}

void ComboBoxLight::setListAdapter(Adapter* value) {
    if (!value || value == adapter.get()) return;
    // Must come before the model changes adapters: that resets the model to no rows, and the
    // native selection could no longer be read.
    markDirty();
    if (model) model->setAdapter(value);
    adapter.reset(value);
}

// Only the first change after a filling saves the selection; a later one would overwrite selected
// with the outdated native index.
void ComboBoxLight::markDirty() {
    if (!dirty) {
        selected = ComboBox::getSelectedIndex();
        dirty = true;
    }
}

void ComboBoxLight::fillNativeList() {
    if (!dirty) return;
    // Lowered first, so a call that comes back in during the reset returns at once.
    dirty = false;
    QComboBox* combo = getComboWidget();
    if (!combo || !model) return;
    // A model reset empties the line edit, so text typed without a selection is kept here and put
    // back below.
    const QString editText = combo->lineEdit() ? combo->lineEdit()->text() : QString();
    combo->setUpdatesEnabled(false);
    model->resetRows(adapter->getCount());
    // An index the new rows no longer reach becomes -1: selected 7 with 5 rows, for instance.
    combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
    if (combo->lineEdit() && selected < 0) combo->lineEdit()->setText(editText);
    combo->setUpdatesEnabled(true);
}

LRESULT ComboBoxLight::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keys, the wheel and the opening list work on native rows, so these must exist before
    // ComboBox handles the message.
    if (dirty && (message == WM_KEYDOWN || message == WM_MOUSEWHEEL || message == WM_CTLCOLORLISTBOX)) {
        fillNativeList();
    }
    return ComboBox::windowProc(window, message, wParam, lParam);
}

int ComboBoxLight::addItem(const std::string& text) {
    auto* items = dynamic_cast<DefaultListAdapter*>(adapter.get());
    if (!items) {
        logError("combo box: item \"%s\" refused: the list adapter takes no added items", text.c_str());
        return CB_ERR;
    }
    markDirty();
    items->add(ListItem(text, 0));
    return items->getCount() - 1;
}

int ComboBoxLight::insertItem(const std::string&, int) { return 0; }

int ComboBoxLight::deleteItem(int) { return 0; }

void ComboBoxLight::removeAllItems() {
    adapter->clear();
    if (QComboBox* combo = getComboWidget(); combo && combo->lineEdit()) combo->lineEdit()->clear();
    // Set directly, since markDirty would save the selection that is being dropped.
    selected = -1;
    dirty = true;
    if (model) model->resetRows(0);
    itemData.clear();
    dropDownWidth = 0;
    repaint();
}

int ComboBoxLight::getItemCount() { return adapter->getCount(); }

int ComboBoxLight::getSelectedIndex() { return dirty ? selected : ComboBox::getSelectedIndex(); }

void ComboBoxLight::setSelectedIndex(int index) {
    if (index < 0 || index >= getItemCount()) return;
    if (!dirty) {
        ComboBox::setSelectedIndex(index);
        return;
    }
    // Only remembered here; fillNativeList hands it to the native list.
    selected = index;
    if (QComboBox* combo = getComboWidget(); combo && combo->lineEdit()) {
        combo->lineEdit()->setText(QString::fromStdString(getItemText(index)));
    }
    repaint();
}

std::string ComboBoxLight::getItemText(int index) {
    if (dirty) {
        if (index < 0 || index >= adapter->getCount()) return {};
        return adapter->getItemText(index);
    }
    return ComboBox::getItemText(index);
}

// With 5 items and start 3 the order is 3, 4, 0, 1, 2.
int ComboBoxLight::findString(const std::string& text, int start) {
    return searchItems(adapter->getCount(), start,
                       [&](int i) { return adapter->getItemText(i).find(text) != std::string::npos; });
}

int ComboBoxLight::findStringExact(const std::string& text) {
    const std::u16string wanted = toWide(text);
    return searchItems(adapter->getCount(), 0,
                       [&](int i) { return platform::equalsFolded(toWide(adapter->getItemText(i)), wanted); });
}

bool ComboBoxLight::setItemData(int index, int32_t value) {
    itemData[index] = value;
    return true;
}

int32_t ComboBoxLight::getItemData(int index) {
    const auto found = itemData.find(index);
    return found == itemData.end() ? 0 : found->second;
}

}  // namespace toolkit
