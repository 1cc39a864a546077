#pragma once
// GridView: places the views an adapter supplies in rows that wrap at the grid's width, with
// `spacing` pixels between views and between rows. The grid owns its adapter.
#include <memory>

#include "toolkit/adapter.h"
#include "toolkit/component.h"

namespace toolkit {

class GridView : public Component {
public:
    GridView();
    ~GridView() override;

    // Deletes the current adapter and takes the new one (null: none); lays out again.
    virtual void setAdapter(Adapter* newAdapter);
    Adapter* getAdapter() const { return adapter.get(); }
    void setSpacing(int value) { spacing = value; }
    int getSpacing() const { return spacing; }
    // The layout: left to right from (0, 0); a view that does not fit the width starts the
    // next row (a view at x 0 never wraps), below the tallest view of the row it left.
    void layout();

    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;

private:
    int spacing = 0;
    std::unique_ptr<Adapter> adapter;
};

}  // namespace toolkit
