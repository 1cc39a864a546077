/*
 * Renders a table and its bound tool bar on a window that also acts as the table's custom-draw
 * parent. The table reports its drawing stages to CustomDrawParent::windowProc through WM_NOTIFY,
 * and the replies colour one row. The window comes up first, then the table, then the tool bar
 * that refers to it; selection and focus are set before the buttons are updated and the parts
 * grabbed.
 */
#include "gallery_table.h"

#include <QPainter>
#include <QWidget>

#include "gallery_support.h"
#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table.h"
#include "toolkit/table_toolbar.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// The table's parent: colours row 4 through custom draw.
class CustomDrawParent : public SectionWindow {
public:
    CustomDrawParent() : SectionWindow("GalleryTableSection") {}
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lParam)->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            // Item stages are sent to a parent that asks for them with this reply; without it the
            // branch below would not be reached and the row would keep its usual colours.
            if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            if (draw->dwDrawStage == CDDS_ITEMPREPAINT && draw->dwItemSpec == 4) {
                draw->clrText = 0x202020;
                draw->clrTextBk = kCustomRowColour;
                return CDRF_NEWFONT;
            }
            return CDRF_DODEFAULT;
        }
        return SectionWindow::windowProc(window, message, wParam, lParam);
    }
};

void fillTable(Table& table, bool text) {
    const char* titles[] = {"Name", "Value", "Note"};
    const int widths[] = {150, 110, 140};
    for (int c = 0; c < 3; ++c) table.addColumn(text ? titles[c] : "", widths[c]);
    const char* rows[][3] = {{"Goblin", "12", "cave"},      {"Slime", "4", ""},
                             {"スライム", "5", "日本語"},   {"Bat", "7", "night & day"},
                             {"Dragon", "999", "custom draw"}, {"Knight", "80", ""}};
    for (const auto& row : rows) {
        // -1 appends, and the returned index addresses the remaining cells. With text off the rows
        // are still inserted, with empty cells, so the row count stays the same.
        const int index = table.insertItem(text ? row[0] : "", -1);
        for (int c = 1; c < 3; ++c) table.setItemText(text ? row[c] : "", index, c);
    }
}

}  // namespace

std::optional<std::string> renderTableSection(const Options& options, QImage& out) {
    CustomDrawParent window;
    if (!window.createWindow()) return std::string("the table section's window could not be made");
    QWidget* top = window.getHWND();
    top->resize(kTableSectionWidth, kTableSectionHeight);
    showActive(top);

    Table table;
    if (!table.create(top, false)) return std::string("the table could not be made");
    table.setBounds(10, 10, 420, 230);
    fillTable(table, !options.noText);
    table.setExtendedStyle(table.getExtendedStyle() | LVS_EX_CHECKBOXES);
    // One bit per row: 0x5 is binary 101, so rows 0 and 2 are ticked.
    table.setCheckedMask(0x5);
    setHeaderSortArrow(reinterpret_cast<HWND>(sendMessage(table.getHWND(), LVM_GETHEADER)), 1, HDF_SORTUP);

    TableToolbar toolbar;
    if (!toolbar.createPane(top, 10, 250, 120, 24)) return std::string("the table tool bar could not be made");
    toolbar.setItemTable(&table);

    if (options.dark) window.applyTheme();
    table.setFocus();
    table.selectRow(1);
    LVITEM focus;
    // The message adds row 2 to the selection and moves the focus there, leaving row 1 selected;
    // the mask names the bits that may change.
    focus.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    focus.state = LVIS_SELECTED | LVIS_FOCUSED;
    sendMessage(table.getHWND(), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&focus));
    toolbar.updateButtons();
    waitUntil([&table] { return table.getHWND()->hasFocus(); });
    flushEvents();

    // Each part over the ground: where the tool bar paints nothing, the ground shows.
    out = groundImage(kTableSectionWidth, kTableSectionHeight, options.dark);
    QPainter painter(&out);
    for (const BaseWindow* part : {static_cast<const BaseWindow*>(&table), static_cast<const BaseWindow*>(&toolbar)}) {
        QWidget* widget = part->getHWND();
        // The premultiplied format keeps the alpha channel, so unpainted pixels stay transparent
        // when drawn over the ground.
        painter.drawImage(widget->pos(), widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    painter.end();
    top->hide();
    return std::nullopt;
}

}  // namespace toolkit_gallery
