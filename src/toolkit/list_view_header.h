#pragma once
// The list view's header (class "SysHeader32"): a QHeaderView over the row model's columns that
// draws a sort arrow on every column whose format holds HDF_SORTUP or HDF_SORTDOWN, and answers
// HDM_GETITEMCOUNT, HDM_GETITEM / HDM_SETITEM and HDM_GETITEMRECT through the object bound to it.
#include <QHeaderView>
#include <memory>

#include "toolkit/winapi_window.h"

namespace toolkit {

class ListViewRows;

class ListViewHeader : public QHeaderView {
public:
    ListViewHeader(ListViewRows& rows, QWidget* parent);
    ~ListViewHeader() override;

    // The header messages; a null record or a missing column answers 0 and changes nothing.
    LRESULT procedure(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    class Binding;
    ListViewRows& rows;
    std::unique_ptr<Binding> binding;
};

}  // namespace toolkit
