/*
 * Serves a combo's rows to Qt views straight from the adapter, with a row count that stays fixed
 * between resets.
 */
#include "toolkit/combo_list_model.h"

#include <exception>
#include <algorithm>
#include <string>

#include "foundation/file_logger.h"
#include "toolkit/adapter.h"

namespace toolkit {

AdapterListModel::AdapterListModel(QObject* parent) : QAbstractListModel(parent) {}

void AdapterListModel::setAdapter(const Adapter* value) {
    beginResetModel();
    adapter = value;
    rows = 0;
    endResetModel();
}

void AdapterListModel::resetRows(int count) {
    beginResetModel();
    // Without an adapter there are no rows, whatever the count.
    rows = adapter ? std::max(count, 0) : 0;
    endResetModel();
}

// A valid parent asks for the children of a row, and a flat list has none.
int AdapterListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

QVariant AdapterListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int row = index.row();
    if (!adapter || row < 0 || row >= rows) return QString();
    // The view calls this from inside Qt, which exceptions must not pass through, so a failing
    // adapter costs one text.
    try {
        if (row >= adapter->getCount()) return QString();
        const std::string text = adapter->getItemText(row);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const std::exception& error) {
        logError("combo box list: the adapter failed to give item %d: %s", row, error.what());
        return QString();
    }
}

}  // namespace toolkit
