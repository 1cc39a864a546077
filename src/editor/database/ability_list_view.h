#pragma once
// ParameterGridView: a captioned frame holding a grid of an adapter's views. AbilityListView:
// six number fields (STR ... LUK) on it, two to a row, in the value range its page sets.
// getValue answers what the field shows: a stored value outside the page's range shows as the
// nearest value of the range and is stored so.
#include <string>

#include "toolkit/component.h"
#include "toolkit/grid_view.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class ParameterGridView : public toolkit::GroupComponent {
public:
    ParameterGridView();
    ~ParameterGridView() override;

    void setEnabled(bool enable) override;
    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void paint(Graphics& g) override;
    // The grid takes the adapter (deleting its previous one) and shows its views.
    virtual void setAdapter(toolkit::Adapter* adapter);

    toolkit::GridView& getGrid() { return grid; }

protected:
    toolkit::GridView grid;
};

class AbilityListView : public ParameterGridView {
public:
    static constexpr int kCount = 6;

    void setRange(int minimum, int maximum);
    bool createPane(toolkit::HWND parent, int x, int y, int width, int height) override;
    bool build(toolkit::HWND parent, const std::string& caption, int x, int y, int width, int height);
    void setValue(int i, int value);
    int getValue(int i) const;
    // Field i (0..5) of the grid; null before the build or outside it.
    toolkit::UpDownTextField* getField(int i) const;

    int getMinimum() const { return minimum; }
    int getMaximum() const { return maximum; }

private:
    int minimum = 3;
    int maximum = 99;
};

}  // namespace editor
