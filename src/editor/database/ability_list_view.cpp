/*
 * Builds a captioned frame around a grid and puts six numeric fields in it, each reached by index.
 * build creates and places the window, fills an adapter with fields and passes it to setAdapter,
 * which gives it to the grid and lays it out. setValue, getValue and getField look the field up
 * through the grid's adapter on each call, so no second list of fields has to be kept in step.
 * setRange has to come before build, because the limits are handed to the fields only there.
 */
#include "editor/database/ability_list_view.h"

#include "editor/database/database_adapters.h"
#include "foundation/field_formats.h"
#include "foundation/short_parameter_name.h"
#include "foundation/text_conversion.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

namespace {

constexpr int kCaptionHeight = 18;

// The cast yields null when the grid has no adapter or one of another type, so a lookup before
// build ends in null just like an index outside the list.
toolkit::UpDownTextField* fieldAt(const toolkit::GridView& grid, int i) {
    auto* adapter = dynamic_cast<ParameterListAdapter*>(grid.getAdapter());
    if (!adapter || i < 0 || i >= adapter->getCount()) return nullptr;
    return adapter->getItem(i);
}

}  // namespace

ParameterGridView::ParameterGridView() { grid.setSpacing(2); }
ParameterGridView::~ParameterGridView() = default;

void ParameterGridView::setEnabled(bool enable) {
    toolkit::GroupComponent::setEnabled(enable);
    grid.setEnabled(enable);
}

bool ParameterGridView::onCreate() {
    toolkit::GroupComponent::onCreate();
    setForegroundColor(0xFF3214);
    grid.create(m_hWnd);
    return false;
}

toolkit::LRESULT ParameterGridView::forwardSize(toolkit::WPARAM, toolkit::LPARAM) {
    // With a caption the grid gives up the top 18 pixels: a height of 100 leaves it 82. Without
    // one it takes the full height.
    const int top = getTextWide().empty() ? 0 : kCaptionHeight;
    if (grid.getHWND()) grid.setBounds(0, top, getWidth(), getHeight() - top);
    return 0;
}

void ParameterGridView::paint(Graphics& g) {
    g.setFont(font);
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, getWidth(), getHeight());
    const std::u16string caption = getTextWide();
    if (caption.empty()) return;
    g.drawLine(0, kCaptionHeight / 2, getWidth(), kCaptionHeight / 2, foregroundColor);
    const int width = g.getStringWidth(caption);
    const int x = (getWidth() - width) / 2;
    g.setFillColor(backgroundColor);
    // Clears the rule behind the text with 2 pixels to spare on each side: a width of 100 and a
    // caption of 40 give x = 30, so the gap runs from 28 to 72.
    g.fillRect(x - 2, 0, width + 4, kCaptionHeight);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.drawString(caption, x, (kCaptionHeight - g.getFontHeight()) / 2);
}

void ParameterGridView::setAdapter(toolkit::Adapter* adapter) {
    grid.setAdapter(adapter);
    // The grid gets the adapter in any case, but the views are asked for only when there is a grid
    // window to hold them.
    if (!grid.getHWND() || !adapter) return;
    for (int i = 0; i < adapter->getCount(); ++i) adapter->getView(i, nullptr, &grid);
    grid.layout();
}

void AbilityListView::setRange(int low, int high) {
    minimum = low;
    maximum = high;
}

bool AbilityListView::createPane(toolkit::HWND parent, int x, int y, int width, int height) {
    return build(parent, "", x, y, width, height);
}

bool AbilityListView::build(toolkit::HWND parent, const std::string& caption, int x, int y, int width,
                            int height) {
    if (!create(parent)) return false;
    localize(caption);
    setBounds(x, y, width, height);
    forwardSize(0, 0);  // a hidden window hears of its size only once shown
    auto* adapter = new ParameterListAdapter();
    for (int i = 0; i < kCount; ++i) {
        auto* field = new toolkit::UpDownTextField();
        // Two fields and the grid's spacing of 2 fit in one row: a width of 200 gives 98 + 2 + 98
        // = 198.
        field->createPane(grid.getHWND(), 0, 0, width / 2 - 2, 18);
        field->setRange(minimum, maximum);
        field->setToolTip(toMultiByte(getParameterName(i)), 500);
        field->localize(toMultiByte(getShortParameterName(i)));
        adapter->add(field);
    }
    setAdapter(adapter);
    return true;
}

void AbilityListView::setValue(int i, int value) {
    toolkit::UpDownTextField* field = fieldAt(grid, i);
    if (!field) return;
    field->setValue(value);
}

toolkit::UpDownTextField* AbilityListView::getField(int i) const { return fieldAt(grid, i); }

int AbilityListView::getValue(int i) const {
    const toolkit::UpDownTextField* field = fieldAt(grid, i);
    if (!field) return 0;
    return field->getIntValue();
}

}  // namespace editor
