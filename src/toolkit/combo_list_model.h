#pragma once
// The native list of a light combo box: a list model over the combo's adapter. Nothing is
// copied; a reset only sets the row count to the adapter's count at that moment, and each
// text is read from the adapter when the view asks. A row at or past the adapter's current
// count reads as an empty text, and an exception out of the adapter as an empty text and one
// log line.
#include <QAbstractListModel>

namespace toolkit {

class Adapter;

class AdapterListModel : public QAbstractListModel {
public:
    explicit AdapterListModel(QObject* parent);

    // Takes the adapter (not owned) and shows no rows until the next reset.
    void setAdapter(const Adapter* adapter);
    // Shows rows 0 .. count - 1 of the adapter.
    void resetRows(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Adapter* adapter = nullptr;
    int rows = 0;
};

}  // namespace toolkit
